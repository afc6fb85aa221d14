// HttpRequest: one GET and, once it has ended, its outcome.
//
// An HttpClient hands these out from get() and completes them from its pump(), so a caller polls
// isDone() once per frame (a routine's waitUntil reads naturally). Exactly one of three outcomes:
// a 2xx response; an HTTP error (the server answered with another status, body and headers kept);
// a network error (refused address, no connection, bad certificate, time-out, cut-off body).
// Main thread only, like the client that owns the transfer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzo::engine {

// What a server sent back: the final response after redirects.
struct HttpResponse {
    int status = 0;
    std::vector<std::uint8_t> body{};
    // In the order received; names as the server spelt them.
    std::vector<std::pair<std::string, std::string>> headers{};
};

class HttpRequest {
public:
    explicit HttpRequest(std::string url);

    // The address asked for (not where redirects led).
    const std::string& url() const { return url_; }

    bool isDone() const { return done_; }
    bool isNetworkError() const { return networkError_; }
    // A network error because the body grew past the request's limit: asking again brings the
    // same body, so it is no passing fault.
    bool isBodyTooLarge() const { return networkError_ && bodyTooLarge_; }
    // The server answered, with a status outside 200..299.
    bool isHttpError() const { return done_ && !networkError_ && (status_ < 200 || status_ > 299); }
    // The HTTP status of the answer; 0 until done and after a network error.
    int status() const { return status_; }
    // Empty on success; why it failed otherwise ("HTTP 500", "SSL certificate problem: ...").
    const std::string& errorText() const { return errorText_; }

    const std::vector<std::uint8_t>& body() const { return body_; }
    // Moves the body out (a large one need not be copied to be kept); body() is empty after.
    std::vector<std::uint8_t> takeBody() { return std::move(body_); }
    std::string_view bodyText() const;
    // A response header, by name in any case (e.g. "Retry-After"); empty when absent.
    std::optional<std::string> header(std::string_view name) const;

    // The client (or a stand-in for it in tests) ends the request with one of these, once.
    void finishWithResponse(HttpResponse response);
    void failWithNetworkError(std::string errorText);
    void failWithBodyTooLarge(std::string errorText);

private:
    std::string url_;
    bool done_ = false;
    bool networkError_ = false;
    bool bodyTooLarge_ = false;
    int status_ = 0;
    std::string errorText_;
    std::vector<std::uint8_t> body_;
    std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace quenzo::engine
