// HttpClient: GET requests that advance a little every frame, never blocking the game.
//
// The app makes one client (HttpClientCurl) from the settings and hands it to whatever fetches:
// remote configuration, messaging, cross-promotion. get() starts a request; the frame loop calls
// pump() once per frame on the main thread, which moves every transfer on and completes the
// requests that ended. A client counts each request as the engine's external work while it is
// pending, so a headless run keeps to the wall clock until it completes. Main thread only.
//
// Every request names the most body it will take and the most time it may run: a transfer
// whose body grows past its limit is stopped and ends as a network error ("body larger than N
// bytes", isBodyTooLarge()), so a server can never make the game hold more than it asked for.
// Time is bounded twice: a transfer that receives nothing for the client's stall limit fails,
// and so does one that runs past its request's total (which is generous, so that a large file
// still arrives over a slow network).
//
// Addresses are checked before anything goes on the wire: only https://, plus plain
// http://127.0.0.1 when loopback HTTP is allowed (local fixture servers). Hosts under the reserved
// .example and .invalid names (the built-in placeholders) are refused without a lookup. Any other
// address, and a redirect to one, ends as a network error.
#pragma once

#include "engine/net/HttpRequest.h"

#include <cstddef>
#include <memory>
#include <string>

namespace quenzo::engine {

// What one request may take.
struct HttpLimits {
    std::size_t maxBodyBytes = 0;
    // The whole request, redirects included.
    double totalSeconds = 60.0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Starts a GET; the request completes during a later pump(), never inside this call.
    virtual std::shared_ptr<HttpRequest> get(const std::string& url, const HttpLimits& limits) = 0;
    // Advances every transfer without blocking and completes those that ended.
    virtual void pump() = 0;
    // Requests started and not yet complete.
    virtual std::size_t inFlight() const = 0;
};

}  // namespace quenzo::engine
