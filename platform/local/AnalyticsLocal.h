// AnalyticsLocal: the analytics service of desktop and headless runs.
//
// Each event becomes one JSON line {"event": name, "params": [[name, value], ...]} appended to
// analytics.jsonl in the data folder, and an `analytics` trace line with the same fields. A file
// that cannot be written is logged ("[analytics]") and the event still reaches the trace.
// Main thread only.
#pragma once

#include "platform/Analytics.h"

#include <filesystem>

namespace quenzo::engine {
class Trace;
}

namespace quenzo {

class AnalyticsLocal : public Analytics {
public:
    // Each event is also a trace line in `trace`, which must outlive this.
    AnalyticsLocal(std::filesystem::path file, engine::Trace& trace);

    void logEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;

private:
    std::filesystem::path file_;
    engine::Trace& trace_;
};

}  // namespace quenzo
