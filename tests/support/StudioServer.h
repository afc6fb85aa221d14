// StudioServer: the built studio-server tool run as a child process, for network tests.
//
// A test states the files to serve, the faults and redirects, and whether the server speaks
// HTTPS with a certificate the test CA signed (the usual case), HTTPS with a certificate from a
// CA nobody trusts, or plain HTTP. The constructor returns once the server listens on its own
// free port on 127.0.0.1 (or the one asked for); the destructor stops it (SIGTERM, then waits).
#pragma once

#include "tests/support/ScratchFolder.h"

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::test {

enum class StudioTransport { TrustedHttps, UntrustedHttps, PlainHttp };

struct StudioServerSetup {
    // Path below the served folder -> content.
    std::map<std::string, std::string> files{};
    // "PATH=KIND", KIND one of 500, 429, 429-forever, close, stall, truncated, endless, slow (the
    // file after 1 s), trickle:BYTES_PER_SECOND (the file at that rate), stall-after:BYTES (that
    // many bytes of one more declared, then silence); a PATH ending in '*' takes any rest.
    std::vector<std::string> faults{};
    // "PATH=ADDRESS", answered with a 302 to ADDRESS.
    std::vector<std::string> redirects{};
    StudioTransport transport = StudioTransport::TrustedHttps;
    // The port on 127.0.0.1; 0 takes a free one.
    int port = 0;
    // Also serve the studio's promotion catalogue, icons and videos (--catalogue).
    bool catalogue = false;
};

class StudioServer {
public:
    explicit StudioServer(const StudioServerSetup& setup);
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    int port() const { return port_; }
    // Serves `content` at `path` (below the served folder) from now on: for files that name the
    // server's own address, which is known only once it listens.
    void serve(const std::string& path, const std::string& content);
    // The full address of a path on this server, e.g. url("/config.json").
    std::string url(std::string_view path) const;
    // The CA file a client must trust to accept the TrustedHttps transport.
    static const std::string& caFile();
    // What the server has answered so far, in order: "GET /path -> 200", or "GET /path -> fault
    // KIND" when a fault started on that request.
    std::vector<std::string> requests() const;

private:
    void stop();

    ScratchFolder root_;
    ScratchFolder logFolder_{"quenzo-studio-log"};
    bool https_ = true;
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
};

}  // namespace quenzo::test
