// MessagingClient: the push-messaging client: a registration token and incoming messages.
//
// The remote-configuration controller subscribes once its services are ready. Subscribing may
// happen on any thread; the callbacks run on the main thread. A subscriber to tokens is told the
// current token soon after subscribing (on a later frame), and again whenever it changes.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace quenzo {

struct MessagingMessage {
    std::string from;  // the sender
    std::string messageId;
    std::map<std::string, std::string> data;
};

class MessagingClient {
public:
    virtual ~MessagingClient() = default;

    virtual void subscribeTokenReceived(std::function<void(const std::string& token)> callback) = 0;
    virtual void subscribeMessageReceived(
        std::function<void(const MessagingMessage& message)> callback) = 0;
};

}  // namespace quenzo
