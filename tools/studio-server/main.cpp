// studio-server: the studio's servers in miniature, for local play and for tests.
//
// Serves the files of a folder (remote configuration, promotion catalogue, icons, videos) on
// 127.0.0.1, over HTTPS when given a certificate, and answers chosen paths with a fault instead:
// a server error, throttling, a dropped connection, a stall, a body cut short, a body without a
// declared length that never ends, a redirect, or the file itself after a second's wait (a slow
// server), the file trickled at a given rate, or a given number of bytes and then silence.
// A fault's path may end in '*', which stands for any rest of a path.
// With --catalogue it also serves the studio's promotion catalogue, made at start-up into a
// temporary folder: the games, their icons and their videos (see PromotionCatalogue.h); a file
// of the same path under --root wins. Faults apply to those paths as to any other. With --cors
// every answer carries the headers that let a page of another origin (the browser build) read it.
// The first line on stdout is "listening on PORT"; SIGTERM or SIGINT stops it. Each answer is
// logged on stderr as "[studio] METHOD PATH -> STATUS", each fault as "... -> fault KIND" when
// it starts.
#include "PromotionCatalogue.h"
#include "engine/core/Log.h"
#include "tools/support/TempFolder.h"

#include <httplib.h>
#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quenzo::tools {

namespace {

using engine::Log;

enum class Fault {
    ServerError,
    Throttled,
    ThrottledForever,
    Close,
    Stall,
    Truncated,
    Endless,
    Slow,
    Trickle,
    StallAfter
};

// A fault and, for the kinds that take one ("trickle:RATE", "stall-after:BYTES"), its amount.
struct FaultSpec {
    Fault kind;
    std::size_t amount = 0;
};

const std::map<std::string, Fault> faultNames = {
    {"500", Fault::ServerError},
    {"429", Fault::Throttled},
    {"close", Fault::Close},
    {"stall", Fault::Stall},
    {"truncated", Fault::Truncated},
    {"endless", Fault::Endless},
    {"429-forever", Fault::ThrottledForever},
    {"slow", Fault::Slow},
    {"trickle", Fault::Trickle},
    {"stall-after", Fault::StallAfter},
};

bool takesAmount(Fault fault) {
    return fault == Fault::Trickle || fault == Fault::StallAfter;
}

// "KIND" or "KIND:AMOUNT"; nothing when the kind is unknown or its amount is missing or bad.
std::optional<FaultSpec> parseFault(const std::string& text) {
    const std::size_t colon = text.find(':');
    const auto known = faultNames.find(text.substr(0, colon));
    if (known == faultNames.end() || takesAmount(known->second) == (colon == std::string::npos)) {
        return std::nullopt;
    }
    FaultSpec spec{known->second};
    if (colon != std::string::npos) {
        try {
            std::size_t used = 0;
            spec.amount = std::stoull(text.substr(colon + 1), &used);
            if (used != text.size() - colon - 1 || spec.amount == 0) {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return spec;
}

const std::string& faultName(Fault fault) {
    for (const auto& [name, kind] : faultNames) {
        if (kind == fault) {
            return name;
        }
    }
    static const std::string unknown = "?";
    return unknown;
}

constexpr auto stallLength = std::chrono::seconds(30);
constexpr auto slowDelay = std::chrono::seconds(1);
constexpr std::size_t truncatedPromised = 1024;
constexpr std::size_t truncatedSent = 100;

// "PATH=VALUE" split at the first '='; false when there is none or the path is not absolute.
bool splitAssignment(const std::string& text, std::string& path, std::string& value) {
    std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || text[0] != '/') {
        return false;
    }
    path = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

// httplib gives a handler no way to drop its connection, so find the socket by its peer's port
// and shut it: the client sees the connection close with no answer at all.
void dropConnection(const httplib::Request& request) {
    for (int fd = 3; fd < 4096; ++fd) {
        sockaddr_storage peer{};
        socklen_t size = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) {
            continue;
        }
        int port = -1;
        if (peer.ss_family == AF_INET) {
            port = ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
        } else if (peer.ss_family == AF_INET6) {
            port = ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port);
        }
        if (port == request.remote_port) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

class StudioServer {
public:
    StudioServer(std::unique_ptr<httplib::Server> server, std::map<std::string, FaultSpec> faults,
                 std::map<std::string, std::string> redirects)
        : server_(std::move(server)), faults_(std::move(faults)), redirects_(std::move(redirects)) {
        server_->set_keep_alive_timeout(1);
        server_->set_pre_routing_handler([this](const httplib::Request& request,
                                                httplib::Response& response) {
            return answerSpecially(request, response) ? httplib::Server::HandlerResponse::Handled
                                                      : httplib::Server::HandlerResponse::Unhandled;
        });
        server_->set_logger([](const httplib::Request& request, const httplib::Response& response) {
            Log::info("[studio] {} {} -> {}", request.method, request.path, response.status);
        });
    }

    // Folders served at "/", the first one that has a file wins.
    bool mount(const std::string& root) {
        roots_.push_back(root);
        return server_->set_mount_point("/", root);
    }

    // The port listened on, or -1.
    int bind(int port) {
        if (port == 0) {
            return server_->bind_to_any_port("127.0.0.1");
        }
        return server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }

    bool listen() { return server_->listen_after_bind(); }

    // Safe from any thread: lets stalled answers go, then stops the server once it is running.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        while (!server_->is_running() && !listenEnded_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        server_->stop();
    }

    void markListenEnded() { listenEnded_ = true; }

    bool stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

private:
    bool answerSpecially(const httplib::Request& request, httplib::Response& response) {
        if (auto redirect = redirects_.find(request.path); redirect != redirects_.end()) {
            response.set_redirect(redirect->second, 302);
            return true;
        }
        const FaultSpec* fault = faultFor(request.path);
        if (fault == nullptr) {
            return false;
        }
        // Said before the fault runs: a dropped or endless answer never reaches the logger.
        Log::info("[studio] {} {} -> fault {}", request.method, request.path,
                  faultName(fault->kind));
        if (fault->kind == Fault::Slow) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, slowDelay, [this] { return stopping_; });
            return false;
        }
        switch (fault->kind) {
            case Fault::ServerError:
                response.status = 500;
                response.set_content("server error\n", "text/plain");
                break;
            case Fault::Throttled:
                response.status = 429;
                response.set_header("Retry-After", "60");
                response.set_content("slow down\n", "text/plain");
                break;
            case Fault::ThrottledForever:
                // Far more seconds than the clock can add to now.
                response.status = 429;
                response.set_header("Retry-After", "9999999999999999");
                response.set_content("slow down\n", "text/plain");
                break;
            case Fault::Close:
                dropConnection(request);
                break;
            case Fault::Stall: {
                std::unique_lock lock(mutex_);
                released_.wait_for(lock, stallLength, [this] { return stopping_; });
                response.status = 503;
                break;
            }
            case Fault::Truncated:
                // Promise more than is sent; a provider that gives up makes httplib cut the
                // connection mid-body.
                response.set_content_provider(
                    truncatedPromised, "application/octet-stream",
                    [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        if (offset == 0) {
                            std::string part(truncatedSent, 'x');
                            sink.write(part.data(), part.size());
                        }
                        return false;
                    });
                break;
            case Fault::Endless:
                // Chunked, so no length warns the client; it goes on until the client hangs up.
                response.set_chunked_content_provider(
                    "application/json", [this](std::size_t, httplib::DataSink& sink) {
                        std::string part(64 * 1024, '[');
                        return !stopping() && sink.write(part.data(), part.size());
                    });
                break;
            case Fault::Trickle:
                trickle(request.path, fault->amount, response);
                break;
            case Fault::StallAfter:
                stallAfter(fault->amount, response);
                break;
            case Fault::Slow:
                break;
        }
        return true;
    }

    const FaultSpec* faultFor(const std::string& path) const {
        if (auto exact = faults_.find(path); exact != faults_.end()) {
            return &exact->second;
        }
        for (const auto& [pattern, fault] : faults_) {
            if (pattern.ends_with('*') && path.starts_with(pattern.substr(0, pattern.size() - 1))) {
                return &fault;
            }
        }
        return nullptr;
    }

    // The served file, `rate` bytes a second in tenths of a second, its length declared.
    void trickle(const std::string& path, std::size_t rate, httplib::Response& response) {
        std::optional<std::string> content;
        for (const std::string& root : roots_) {
            std::ifstream file(root + path, std::ios::binary);
            if (file) {
                content.emplace(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
                break;
            }
        }
        if (!content) {
            response.status = 404;
            return;
        }
        auto body = std::make_shared<std::string>(std::move(*content));
        const std::size_t step = std::max<std::size_t>(1, rate / 10);
        response.set_content_provider(
            body->size(), "application/octet-stream",
            [this, body, step](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                std::unique_lock lock(mutex_);
                if (released_.wait_for(lock, std::chrono::milliseconds(100),
                                       [this] { return stopping_; })) {
                    return false;
                }
                lock.unlock();
                const std::size_t length = std::min(step, body->size() - offset);
                return sink.write(body->data() + offset, length);
            });
    }

    // `bytes` of junk out of a declared one more, then nothing until the server stops.
    void stallAfter(std::size_t bytes, httplib::Response& response) {
        response.set_content_provider(
            bytes + 1, "application/octet-stream",
            [this, bytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset < bytes) {
                    const std::string part(std::min<std::size_t>(64 * 1024, bytes - offset), 'x');
                    return sink.write(part.data(), part.size());
                }
                std::unique_lock lock(mutex_);
                released_.wait_for(lock, stallLength, [this] { return stopping_; });
                return false;
            });
    }

    std::unique_ptr<httplib::Server> server_;
    std::map<std::string, FaultSpec> faults_;
    std::map<std::string, std::string> redirects_;
    std::vector<std::string> roots_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::atomic<bool> listenEnded_{false};
};

int run(int argc, char** argv) {
    CLI::App app{"Serves a folder as the studio's servers, with injected faults."};
    std::string root;
    int port = 0;
    std::string cert;
    std::string key;
    std::vector<std::string> faultArgs;
    std::vector<std::string> redirectArgs;
    bool catalogue = false;
    bool cors = false;
    app.add_option("--root", root, "Folder whose files are served")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--port", port, "Port on 127.0.0.1; 0 picks a free one")
        ->check(CLI::Range(0, 65535));
    app.add_option("--cert", cert, "Server certificate (PEM); plain HTTP without it")
        ->check(CLI::ExistingFile);
    app.add_option("--key", key, "Private key of the certificate (PEM)")->check(CLI::ExistingFile);
    app.add_option(
        "--fault", faultArgs,
        "PATH=KIND, KIND one of 500, 429, 429-forever, close, stall, truncated, endless, slow, "
        "trickle:BYTES_PER_SECOND, stall-after:BYTES; PATH may end in *");
    app.add_option("--redirect", redirectArgs, "PATH=ADDRESS, answered with a 302 to ADDRESS");
    app.add_flag("--catalogue", catalogue,
                 "Also serve the studio's promotion catalogue with its icons and videos");
    app.add_flag("--cors", cors,
                 "Let pages of any origin read every answer and its headers (the browser build)");
    CLI11_PARSE(app, argc, argv);

    std::map<std::string, FaultSpec> faults;
    for (const std::string& arg : faultArgs) {
        std::string path;
        std::string kind;
        std::optional<FaultSpec> spec;
        if (!splitAssignment(arg, path, kind) || !(spec = parseFault(kind))) {
            std::cerr << "studio-server: bad --fault '" << arg << "'\n";
            return 2;
        }
        faults[path] = *spec;
    }
    std::map<std::string, std::string> redirects;
    for (const std::string& arg : redirectArgs) {
        std::string path;
        std::string address;
        if (!splitAssignment(arg, path, address)) {
            std::cerr << "studio-server: bad --redirect '" << arg << "'\n";
            return 2;
        }
        redirects[path] = address;
    }
    if (cert.empty() != key.empty()) {
        std::cerr << "studio-server: --cert and --key go together\n";
        return 2;
    }

    std::unique_ptr<httplib::Server> http;
    if (cert.empty()) {
        http = std::make_unique<httplib::Server>();
    } else {
        http = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    }
    if (!http->is_valid()) {
        std::cerr << "studio-server: could not load the certificate or key\n";
        return 1;
    }
    if (cors) {
        http->set_default_headers(
            {{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Expose-Headers", "*"}});
    }
    StudioServer server(std::move(http), std::move(faults), std::move(redirects));
    if (!server.mount(root)) {
        std::cerr << "studio-server: cannot serve " << root << "\n";
        return 1;
    }

    // Signals go to one waiting thread, which may safely stop the server; a client that hangs
    // up mid-answer must not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    int listening = server.bind(port);
    if (listening < 0) {
        std::cerr << "studio-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::filesystem::path catalogueFolder;
    if (catalogue) {
        std::string error = "no temp folder";
        const std::string origin = std::string(cert.empty() ? "http" : "https") +
                                   "://127.0.0.1:" + std::to_string(listening);
        catalogueFolder = makeTempFolder("studio-catalogue");
        if (catalogueFolder.empty() || !PromotionCatalogue::write(catalogueFolder, origin, error) ||
            !server.mount(catalogueFolder.string())) {
            std::cerr << "studio-server: cannot make the promotion catalogue: " << error << "\n";
            std::error_code ignored;
            if (!catalogueFolder.empty()) {
                std::filesystem::remove_all(catalogueFolder, ignored);
            }
            return 1;
        }
    }
    std::thread stopper([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    std::cout << "listening on " << listening << std::endl;
    bool clean = server.listen();
    server.markListenEnded();
    kill(getpid(), SIGTERM);
    stopper.join();
    if (!catalogueFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(catalogueFolder, ignored);
    }
    return clean ? 0 : 1;
}

}  // namespace

}  // namespace quenzo::tools

int main(int argc, char** argv) {
    return quenzo::tools::run(argc, argv);
}
