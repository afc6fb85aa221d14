// HttpClientFetch: the HttpClient on the browser's fetch(), for the browser build.
//
// Made once by the app from the `allow_loopback_http` setting, like the native client; pumped
// once per frame on the main thread, where each pump reads which transfers the page has ended
// since the last. The rules are the native client's: addresses are checked before anything goes
// on the wire (https only, plain http to 127.0.0.1 when allowed, the .example and .invalid
// placeholders refused), a body past its request's limit stops the transfer ("body larger than N
// bytes", a declared length over it before any of the body arrives), a transfer fails when
// nothing arrives for the stall limit or when it runs past its request's total, and requests in
// flight when the client goes away end as network errors.
//
// What the browser decides instead: it follows redirects itself, so only the address the last
// one led to can be checked (a refused one ends the request as a network error); certificates
// are the browser's (no CA file); a server on another origin must answer with CORS headers, and
// only the headers it exposes can be read.
#pragma once

#include "engine/core/ExternalWork.h"
#include "engine/net/HttpClient.h"

#include <map>
#include <memory>
#include <string>

namespace quenzo::engine {

struct HttpClientFetchOptions {
    bool allowLoopbackHttp = false;
    // A transfer that receives nothing for this long has stalled and fails.
    double stallSeconds = 15.0;
};

class HttpClientFetch final : public HttpClient {
public:
    explicit HttpClientFetch(HttpClientFetchOptions options = {}, ExternalWork externalWork = {});
    ~HttpClientFetch() override;
    HttpClientFetch(const HttpClientFetch&) = delete;
    HttpClientFetch& operator=(const HttpClientFetch&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpLimits& limits) override;
    void pump() override;
    std::size_t inFlight() const override;

private:
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        ExternalWork::Scope work;
    };
    HttpClientFetchOptions options_;
    ExternalWork externalWork_;
    // By the page's transfer number.
    std::map<int, Transfer> transfers_;
    int nextId_ = 1;
};

}  // namespace quenzo::engine
