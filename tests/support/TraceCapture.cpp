#include "tests/support/TraceCapture.h"

#include "engine/core/Trace.h"

#include <fstream>

namespace quenzo::test {

TraceCapture::TraceCapture() : folder_("trace") {
    engine::Trace::instance().open((folder_.path() / "trace.jsonl").string());
}

TraceCapture::~TraceCapture() {
    engine::Trace::instance().close();
}

std::vector<nlohmann::json> TraceCapture::lines(const std::string& type) const {
    std::vector<nlohmann::json> found;
    std::ifstream in(folder_.path() / "trace.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.value("type", "") == type) {
            found.push_back(parsed);
        }
    }
    return found;
}

}  // namespace quenzo::test
