// AnalyticsLocal: the analytics service of desktop and headless runs.
//
// Each event becomes one JSON line {"event": name, "params": [[name, value], ...]} appended to
// analytics.jsonl in the data folder, and an `analytics` trace line with the same fields. The
// file is a state file (engine::StateFile): never written through a link or into a FIFO, and
// past `rotateBytes` moved to analytics.jsonl.1 so the two stay bounded. A file that cannot be
// written is logged ("[analytics]") and the event still reaches the trace. Main thread only.
#pragma once

#include "platform/Analytics.h"

#include <cstddef>
#include <filesystem>

namespace quenzo::engine {
class Trace;
}

namespace quenzo {

class AnalyticsLocal : public Analytics {
public:
    // About ten thousand events; the service that takes them on a phone keeps no more.
    static constexpr std::size_t kRotateBytes = 1024 * 1024;

    // Each event is also a trace line in `trace`, which must outlive this.
    AnalyticsLocal(std::filesystem::path file, engine::Trace& trace,
                   std::size_t rotateBytes = kRotateBytes);

    void logEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;

private:
    std::filesystem::path file_;
    engine::Trace& trace_;
    std::size_t rotateBytes_;
};

}  // namespace quenzo
