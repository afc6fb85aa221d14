/*
 * Settles the token in the constructor, then does the rest through tasks posted to the main thread
 * queue. The subscriber list is touched only inside those tasks, so it needs no lock even though
 * the calls may come from other threads. Each task carries a weak pointer to alive_ and does
 * nothing once the client is gone.
 */
#include "platform/local/MessagingClientLocal.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/system/StateFile.h"
#include "engine/system/WholeFile.h"

#include <random>

namespace quenzo {

using engine::Log;

namespace {

// Upper-case digits are refused too, matching what newToken() produces.
bool isToken(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string newToken() {
    std::random_device entropy;
    std::string token;
    constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) {
        token.push_back(kDigits[entropy() % 16]);
    }
    return token;
}

}  // namespace

MessagingClientLocal::MessagingClientLocal(engine::MainThreadQueue& mainThread,
                                           std::filesystem::path tokenFile)
    : mainThread_(mainThread) {
    // A token is one short line; anything else in its place is no token.
    engine::OutsideFile::Read stored = engine::StateFile::read(tokenFile, 4096);
    // Without a newline, find() gives npos and substr() keeps the whole text.
    if (stored.bytes) {
        token_ = stored.bytes->substr(0, stored.bytes->find('\n'));
    }
    if (isToken(token_)) {
        return;
    }
    // A missing file is the normal first run and stays silent; an empty or malformed one is
    // reported.
    if (!token_.empty() || !stored.missing) {
        Log::warning("[messaging] {} holds no valid token; making a new one", tokenFile.string());
    }
    token_ = newToken();
    // Whatever was in the token's place (a FIFO, a link) is replaced, never written into.
    std::string error;
    // On failure the new token still serves this run, but the next start won't find it.
    if (!engine::WholeFile::write(tokenFile, token_ + '\n', error)) {
        Log::error("[messaging] cannot store the token: {}", error);
    }
}

void MessagingClientLocal::subscribeTokenReceived(
    std::function<void(const std::string& token)> callback) {
    // The token is captured by value, so the task needs nothing from the client itself.
    mainThread_.post(
        [alive = std::weak_ptr<bool>(alive_), token = token_, callback = std::move(callback)] {
            if (!alive.expired() && callback) {
                callback(token);
            }
        });
}

void MessagingClientLocal::subscribeMessageReceived(
    std::function<void(const MessagingMessage& message)> callback) {
    mainThread_.post([this, alive = std::weak_ptr<bool>(alive_), callback = std::move(callback)] {
        if (!alive.expired()) {
            messageSubscribers_.push_back(callback);
        }
    });
}

void MessagingClientLocal::deliver(MessagingMessage message) {
    mainThread_.post([this, alive = std::weak_ptr<bool>(alive_), message = std::move(message)] {
        if (alive.expired()) {
            return;
        }
        // A subscriber may subscribe again from its callback: that only posts a task, so the
        // vector doesn't change during this loop.
        for (const auto& subscriber : messageSubscribers_) {
            if (subscriber) {
                subscriber(message);
            }
        }
    });
}

}  // namespace quenzo
