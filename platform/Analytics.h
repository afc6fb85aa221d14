// Analytics: the analytics service, which records named events with ordered named parameters.
//
// Game code (the ad revenue reporting) logs events through the Analytics service; the local
// implementation appends them to a file in the data folder and to the trace. Main thread only.
// The service's own failures are logged by it and never reach the caller.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace quenzo {

struct AnalyticsParameter {
    std::string name;
    std::variant<double, std::string> value;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    // Records the event; the parameters keep the order given.
    virtual void logEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace quenzo
