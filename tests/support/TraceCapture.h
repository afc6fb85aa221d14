// TraceCapture: opens a run's trace on a scratch file for one test and reads it back.
#pragma once

#include "engine/core/Trace.h"
#include "tests/support/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quenzo::test {

class TraceCapture {
public:
    // The world's trace (or any trace) until the capture goes.
    explicit TraceCapture(engine::Trace& trace);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Every line written so far whose "type" is `type`, in order.
    std::vector<nlohmann::json> lines(const std::string& type) const;

private:
    engine::Trace& trace_;
    ScratchFolder folder_;
};

}  // namespace quenzo::test
