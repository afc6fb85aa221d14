/*
 * Turns each logged event into one ordered JSON object, writes it to the trace and then appends it
 * to the file as a single line. The trace comes first, so a failed append loses only the stored
 * copy.
 */
#include "platform/local/AnalyticsLocal.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/system/StateFile.h"

namespace quenzo {

using engine::Log;

AnalyticsLocal::AnalyticsLocal(std::filesystem::path file, engine::Trace& trace,
                               std::size_t rotateBytes)
    : file_(std::move(file)), trace_(trace), rotateBytes_(rotateBytes) {}

void AnalyticsLocal::logEvent(const std::string& name,
                              const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& parameter : parameters) {
        nlohmann::ordered_json value;
        // The variant's held type picks the JSON type, so a number stays a number and a string
        // stays a string.
        std::visit([&](const auto& held) { value = held; }, parameter.value);
        // Name and value go in as a pair, so order and repeated names survive, which object keys
        // would not allow.
        params.push_back(nlohmann::ordered_json::array({parameter.name, value}));
    }
    nlohmann::ordered_json line = {{"event", name}, {"params", params}};
    trace_.write("analytics", line);

    std::string error;
    // The replace handler matters because dump would otherwise throw on text that is not valid
    // UTF-8.
    if (!engine::StateFile::append(
            file_, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n',
            rotateBytes_, error)) {
        Log::error("[analytics] the event is not stored: {}", error);
    }
}

}  // namespace quenzo
