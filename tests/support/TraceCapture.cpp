/*
 * Points the given trace at a scratch file for the object's lifetime; each query rereads that file
 * from its start.
 */
#include "tests/support/TraceCapture.h"

#include <fstream>

namespace quenzo::test {

TraceCapture::TraceCapture(engine::Trace& trace) : trace_(trace), folder_("trace") {
    trace_.open((folder_.path() / "trace.jsonl").string());
}

TraceCapture::~TraceCapture() {
    trace_.close();
}

std::vector<nlohmann::json> TraceCapture::lines(const std::string& type) const {
    std::vector<nlohmann::json> found;
    std::ifstream in(folder_.path() / "trace.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, a line that is not valid JSON parses to a discarded value, which
        // is_object() rejects.
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.value("type", "") == type) {
            found.push_back(parsed);
        }
    }
    return found;
}

}  // namespace quenzo::test
