// MessagingClientLocal: the push-messaging client of desktop and headless runs.
//
// The registration token is made once (random hex) and kept in a file of the data folder, so it
// stays the same across runs. No server pushes to a desktop; deliver() hands a message to the
// subscribers as if one had arrived (tests, tools). Subscribing may happen on any thread; every
// callback runs on the main thread, on a later frame. Destroy it before the Engine it was given.
#pragma once

#include "platform/MessagingClient.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace quenzo::engine {
class MainThreadQueue;
}

namespace quenzo {

class MessagingClientLocal : public MessagingClient {
public:
    MessagingClientLocal(engine::MainThreadQueue& mainThread, std::filesystem::path tokenFile);

    void subscribeTokenReceived(std::function<void(const std::string& token)> callback) override;
    void subscribeMessageReceived(
        std::function<void(const MessagingMessage& message)> callback) override;

    // Any thread.
    void deliver(MessagingMessage message);
    const std::string& token() const { return token_; }

private:
    engine::MainThreadQueue& mainThread_;
    std::string token_;
    std::vector<std::function<void(const MessagingMessage&)>> messageSubscribers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quenzo
