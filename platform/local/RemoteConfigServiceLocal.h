// RemoteConfigServiceLocal: remote values fetched over HTTPS from the configured address.
//
// The document at the address is one JSON object of key -> text (a number or other JSON value is
// taken as its JSON text). Fetched values, active values and the fetch information are kept in
// one file of the data folder, so they survive restarts. A fetch that cannot complete (no
// network, refused or bad certificate, an HTTP error, a body that is not a JSON object) is a
// failure with reason Error and leaves the held values alone; HTTP 429 is a failure with reason
// Throttled until the moment its Retry-After names (60 s when it names none), and fetches before
// then are refused without a request. Log lines start with "[remoteconfig]".
//
// Threading: as RemoteConfigService. The dependency check runs on a worker thread of its own and
// calls its completion there; a fetch asked for from that completion is handed to the main thread
// through the engine's queue, and the completion itself is released there. The destructor joins
// the worker before anything it can reach goes away. Requests run on the engine's HttpClient,
// pumped on the main thread. The world and the HttpClient it was given, and the messaging client
// the completion subscribes to, must outlive it (as services provided before it they do).
#pragma once

#include "engine/core/HookList.h"
#include "platform/RemoteConfigService.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quenzo::engine {
class World;
class HttpClient;
class HttpRequest;
}  // namespace quenzo::engine

namespace quenzo {

class RemoteConfigServiceLocal : public RemoteConfigService {
public:
    struct Config {
        std::string address;  // the remote_config_url setting
        // The address is the built-in placeholder (no server set): a fetch fails at once, with
        // an info line rather than a refused request's warning and error.
        bool placeholder = false;
        bool allowLoopbackHttp = false;  // plain http://127.0.0.1 counts as configured
        std::filesystem::path stateFile;
        // The most a remote document may weigh (the body_limits.document setting).
        std::size_t maxBodyBytes = 256 * 1024;
        // The wall clock; tests move it to cross throttling ends.
        std::function<FetchInfo::Clock::time_point()> now = [] { return FetchInfo::Clock::now(); };
    };

    RemoteConfigServiceLocal(engine::World& world, engine::HttpClient& http, Config config);
    ~RemoteConfigServiceLocal() override;

    void checkDependencies(std::function<void(DependencyStatus)> done) override;
    void fetch(std::chrono::seconds minimumCacheAge,
               std::function<void(FetchResult)> done) override;
    void activate(std::function<void(bool changed)> done = {}) override;
    std::string value(std::string_view key) const override;
    FetchInfo fetchInfo() const override;

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    struct PendingFetch {
        std::shared_ptr<engine::HttpRequest> request;
        std::function<void(FetchResult)> done;
    };

    DependencyStatus checkAddress() const;
    void startFetch(std::chrono::seconds minimumCacheAge, std::function<void(FetchResult)> done);
    void pollRequests();
    FetchResult evaluate(const engine::HttpRequest& request);
    void fail(FetchFailureReason reason);
    void load();
    void readState(const nlohmann::json& document);
    void save() const;

    engine::World& engine_;
    engine::HttpClient& http_;
    Config config_;
    Values fetched_;
    Values active_;
    FetchInfo info_;
    std::vector<PendingFetch> pending_;
    std::thread checker_;
    // Calls posted to the main thread and the frame pump check this before touching the service.
    engine::Subscription requestPump_;
    // Calls posted to the main thread may outlive this object; they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quenzo
