// HttpClientCurl: the HttpClient on libcurl's multi interface.
//
// Made once by the app from the `ca_file` and `allow_loopback_http` settings; pumped once per
// frame on the main thread. Certificates are always verified: the system's CAs are trusted, and
// the CA file, when given, is trusted as well (tests use a CA made at test time); both are read
// when the first request goes out, not when the client is made. Redirects are
// followed by the client itself, a few at most, each new address checked before it is fetched.
// Each request counts as external work from get() until it completes, so a headless run keeps
// to the wall clock meanwhile. Requests still in flight when the client goes away end as network
// errors. Nothing thrown inside libcurl's callbacks (an allocation that fails) unwinds through
// libcurl: that transfer alone fails, and the client goes on serving the others.
#pragma once

#include "engine/core/ExternalWork.h"
#include "engine/net/HttpClient.h"

#include <memory>
#include <string>

namespace quenzo::engine {

struct HttpClientOptions {
    // Extra CA bundle (PEM) to trust beside the system's; empty for none.
    std::string caFile;
    // Allow plain http://127.0.0.1 addresses, for fixture servers on this machine.
    bool allowLoopbackHttp = false;
    // A transfer that receives nothing for this long has stalled and fails.
    double stallSeconds = 15.0;
    // Each connection (DNS, TCP and TLS handshake).
    double connectTimeoutSeconds = 5.0;
    // Beyond this many redirects a request fails.
    int maxRedirects = 5;
    // The User-Agent every request carries (the app's product); empty for none.
    std::string userAgent = {};
};

class HttpClientCurl final : public HttpClient {
public:
    // `externalWork` is the engine's count (Engine::externalWork()); a client made without one
    // counts into a count of its own that nothing reads.
    explicit HttpClientCurl(HttpClientOptions options = {}, ExternalWork externalWork = {});
    ~HttpClientCurl() override;
    HttpClientCurl(const HttpClientCurl&) = delete;
    HttpClientCurl& operator=(const HttpClientCurl&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url, const HttpLimits& limits) override;
    void pump() override;
    std::size_t inFlight() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quenzo::engine
