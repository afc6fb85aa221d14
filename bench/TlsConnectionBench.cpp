// What a new TLS connection costs the main thread: one request after another to a loopback
// port that takes each connection and hangs up at once, the way a failing server makes the
// catalogue's retries open connection after connection. Time is what the client's pumps take,
// the frame's share; the CA bundle must not be parsed again for each connection.
#include "engine/net/HttpClientCurl.h"
#include "engine/net/HttpRequest.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace quenzo {
namespace {

// Accepts connections on a free loopback port and closes each at once.
class HangingUpListener {
public:
    HangingUpListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        bind(socket_, reinterpret_cast<sockaddr*>(&address), size);
        listen(socket_, 64);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stopping_) {
                const int connection = accept(socket_, nullptr, nullptr);
                if (connection >= 0) {
                    close(connection);
                }
            }
        });
    }
    ~HangingUpListener() {
        stopping_ = true;
        shutdown(socket_, SHUT_RDWR);
        close(socket_);
        thread_.join();
    }
    HangingUpListener(const HangingUpListener&) = delete;
    HangingUpListener& operator=(const HangingUpListener&) = delete;

    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

void BM_RequestOnANewTlsConnection(benchmark::State& state) {
    HangingUpListener listener;
    engine::HttpClientCurl client;
    const std::string url = "https://127.0.0.1:" + std::to_string(listener.port()) + "/";
    for (auto _ : state) {
        std::shared_ptr<engine::HttpRequest> request = client.get(url, {.maxBodyBytes = 1024});
        double pumping = 0.0;
        while (!request->isDone()) {
            const auto start = std::chrono::steady_clock::now();
            client.pump();
            pumping +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(pumping);
    }
}
BENCHMARK(BM_RequestOnANewTlsConnection)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenzo
