// QuickAdSettings: the settings file of a headless end-to-end run on the simulated ad network with
// quick ads (fill 1, 0.5 s latency, 5 s length), the named release units and no network (the
// connection check asks a port nobody listens on). A test adds its own keys over these.
#pragma once

#include <nlohmann/json.hpp>

namespace quenzo::test {

inline constexpr double kQuickAdLatency = 0.5;
inline constexpr double kQuickAdLength = 5.0;

inline nlohmann::json quickAdSettings() {
    const nlohmann::json quickAd{{"fill", 1.0},
                                 {"latency_s", kQuickAdLatency},
                                 {"length_s", kQuickAdLength},
                                 {"paid_micros", 1000}};
    return {
        {"ad_show_type", "Release"},
        {"ad_units",
         {{"interstitial", "unit-interstitial"},
          {"app_open", "unit-app-open"},
          {"rewarded", "unit-rewarded"},
          {"launch_gate", "unit-gate"}}},
        {"ad_network", {{"interstitial", quickAd}, {"app_open", quickAd}, {"rewarded", quickAd}}},
        {"allow_loopback_http", true},
        {"connectivity_probe_url", "http://127.0.0.1:9/generate_204"}};
}

}  // namespace quenzo::test
