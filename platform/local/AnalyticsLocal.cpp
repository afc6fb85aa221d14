#include "platform/local/AnalyticsLocal.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/system/PrivateFile.h"

#include <fstream>

namespace quenzo {

using engine::Log;

AnalyticsLocal::AnalyticsLocal(std::filesystem::path file, engine::Trace& trace)
    : file_(std::move(file)), trace_(trace) {}

void AnalyticsLocal::logEvent(const std::string& name,
                              const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& parameter : parameters) {
        nlohmann::ordered_json value;
        std::visit([&](const auto& held) { value = held; }, parameter.value);
        params.push_back(nlohmann::ordered_json::array({parameter.name, value}));
    }
    nlohmann::ordered_json line = {{"event", name}, {"params", params}};
    trace_.write("analytics", line);

    engine::PrivateFile::create(file_);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
    if (!out) {
        Log::error("[analytics] cannot append to {}", file_.string());
    }
}

}  // namespace quenzo
