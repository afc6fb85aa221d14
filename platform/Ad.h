// Ad: one loaded advertisement of the ad network (interstitial, app-open or rewarded).
//
// An advertising controller gets it from AdSdk::load, sets the events it cares about, shows it
// once and destroys it after it closed. Every event reaches the game on the main thread; an event
// left empty is not delivered. Main thread only.
#pragma once

#include "platform/AdValue.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quenzo {

enum class AdFormat { Interstitial, AppOpen, Rewarded };

// Every format, in the enumeration's order (the order of the settings' per-format tables).
inline constexpr std::array kAdFormats{AdFormat::Interstitial, AdFormat::AppOpen,
                                       AdFormat::Rewarded};
static_assert([] {
    for (std::size_t i = 0; i < kAdFormats.size(); ++i) {
        if (static_cast<std::size_t>(kAdFormats[i]) != i) {
            return false;
        }
    }
    return true;
}());

// "interstitial", "app_open", "rewarded" (the names the settings and the trace use).
std::string_view adFormatName(AdFormat format);

struct AdError {
    int code = 0;
    std::string message;

    // The network's account of the failed request, for logs ("code 3: No fill").
    std::string responseInfo() const;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

class Ad {
public:
    struct Events {
        std::function<void()> opened;                      // the full-screen content is up
        std::function<void()> closed;                      // the player closed it
        std::function<void(const AdError&)> failedToShow;  // show() could not present it
        std::function<void(const AdValue&)> paid;          // it earned this much
        std::function<void()> impression;
        std::function<void()> clicked;
        std::function<void(const AdReward&)> reward;  // rewarded format: the reward was earned
    };

    virtual ~Ad() = default;

    virtual AdFormat format() const = 0;
    virtual const std::string& unitId() const = 0;
    // Loaded, not yet shown and not destroyed.
    virtual bool canShow() const = 0;
    virtual void show() = 0;
    // Releases it; no event arrives afterwards.
    virtual void destroy() = 0;
    // The class of the mediation adapter that served it, for logs; empty when none is known.
    virtual std::string mediationAdapterClassName() const { return {}; }

    Events events;
};

}  // namespace quenzo
