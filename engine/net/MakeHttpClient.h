// makeHttpClient: this build's own HTTP client, so that code above the engine picks no backend.
//
// A desktop build makes the libcurl client (HttpClientCurl), a browser build the fetch client
// (HttpClientFetch); each backend's source defines this function and the build compiles one of
// them, as it does for makePlatform(). What a backend cannot honour it leaves: a page trusts only
// the browser's certificates and cannot set the User-Agent.
#pragma once

#include "engine/core/ExternalWork.h"
#include "engine/net/HttpClient.h"

#include <memory>
#include <string>

namespace quenzo::engine {

struct HttpClientSetup {
    // An extra CA bundle (PEM) to trust beside the system's; empty for none.
    std::string caFile = {};
    // Plain http://127.0.0.1 addresses allowed, for fixture servers on this machine.
    bool allowLoopbackHttp = false;
    // The User-Agent of every request; empty for none.
    std::string userAgent = {};
};

// `externalWork` is the engine's count (Engine::externalWork()).
std::unique_ptr<HttpClient> makeHttpClient(const HttpClientSetup& setup, ExternalWork externalWork);

}  // namespace quenzo::engine
