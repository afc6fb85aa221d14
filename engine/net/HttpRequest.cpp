/*
 * Stores the outcome of one GET and answers questions about it. The three ending methods return at
 * once when done_ is already set, so the first outcome stands and a late one changes nothing.
 * bodyText() is a view into body_, so it must not be used after the body has been moved out.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace quenzo::engine {

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower needs a value in the range of unsigned char, and a byte above 0x7F may be
        // negative as a plain char.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)) {}

std::string_view HttpRequest::bodyText() const {
    return {reinterpret_cast<const char*>(body_.data()), body_.size()};
}

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    // The last one wins, as for a header a server repeated.
    for (auto it = headers_.rbegin(); it != headers_.rend(); ++it) {
        if (sameNameIgnoringCase(it->first, name)) {
            return it->second;
        }
    }
    return std::nullopt;
}

void HttpRequest::finishWithResponse(HttpResponse response) {
    if (done_) {
        return;
    }
    done_ = true;
    status_ = response.status;
    body_ = std::move(response.body);
    headers_ = std::move(response.headers);
    // isHttpError() reads done_ and status_, so both are set before this.
    if (isHttpError()) {
        errorText_ = "HTTP " + std::to_string(status_);
    }
}

void HttpRequest::failWithNetworkError(std::string errorText) {
    if (done_) {
        return;
    }
    done_ = true;
    networkError_ = true;
    errorText_ = std::move(errorText);
}

void HttpRequest::failWithBodyTooLarge(std::string errorText) {
    if (done_) {
        // Leaves bodyTooLarge_ unset on a request that ended some other way.
        return;
    }
    failWithNetworkError(std::move(errorText));
    bodyTooLarge_ = true;
}

}  // namespace quenzo::engine
