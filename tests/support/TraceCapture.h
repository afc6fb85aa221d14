// TraceCapture: opens the run's trace on a scratch file for one test and reads it back.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quenzo::test {

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Every line written so far whose "type" is `type`, in order.
    std::vector<nlohmann::json> lines(const std::string& type) const;

private:
    ScratchFolder folder_;
};

}  // namespace quenzo::test
