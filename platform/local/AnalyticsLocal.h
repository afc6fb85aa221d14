// AnalyticsLocal: the analytics service of desktop and headless runs.
//
// Each event becomes one JSON line {"event": name, "params": [[name, value], ...]} appended to
// analytics.jsonl in the data folder, and an `analytics` trace line with the same fields. A file
// that cannot be written is logged ("[analytics]") and the event still reaches the trace.
// Main thread only.
#pragma once

#include "platform/Analytics.h"

#include <filesystem>

namespace quenzo {

class AnalyticsLocal : public Analytics {
public:
    explicit AnalyticsLocal(std::filesystem::path file);

    void logEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;

private:
    std::filesystem::path file_;
};

}  // namespace quenzo
