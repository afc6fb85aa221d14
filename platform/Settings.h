// Settings: the addresses and switches that come from the settings file, with built-in defaults.
//
// The app loads them once at start (load()) and provides them as a service; components read
// service<Settings>() from then on. The file is one JSON object; every key is optional and
// the defaults point at the reserved quenzo.example domain. Bad input never stops the game: an
// unknown key is logged and ignored, a value of the wrong type or out of range is logged and that
// key keeps its default, and a missing, unreadable or malformed file is logged and all defaults
// apply. Log lines start with "[settings]".
//
// Threading: provided on the main thread before any component runs; read from any thread
// afterwards (it is not changed again).
#pragma once

#include "platform/PerAdFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenzo {

struct Settings {
    // Which ad units every advertising controller uses: the configured ones, or the ad network's
    // published test units.
    enum class AdShowType { Release, Testing };

    // The unit of each format ("quenzo-example-app-open" and so on by default), and the
    // startup gate's own interstitial unit.
    struct AdUnits {
        PerAdFormat<std::string> byFormat = defaultUnits();
        std::string launchGate = "quenzo-example-launch-gate";

        std::string& operator[](AdFormat format) { return byFormat[format]; }
        const std::string& operator[](AdFormat format) const { return byFormat[format]; }
        bool operator==(const AdUnits&) const = default;

    private:
        static PerAdFormat<std::string> defaultUnits();
    };

    // How the simulated ad network behaves for one ad format.
    struct AdNetworkFormat {
        double fill = 1.0;            // chance that a load succeeds, 0..1
        double latencySeconds = 0.5;  // from load request to loaded or failed
        double lengthSeconds = 5.0;   // how long a shown ad stays up (a rewarded video's length)
        std::string failMessage = "No fill";
        int64_t paidMicros = 1000;  // value of one paid event, in millionths of the currency
        std::string currency = "USD";
        // The ad network's precision code: 0 unknown, 1 estimated, 2 publisher provided, 3 precise.
        int precision = 1;

        bool operator==(const AdNetworkFormat&) const = default;
    };

    // The most body one request may bring, by what it fetches; a longer one is stopped and fails.
    struct BodyLimits {
        uint64_t document = 256 * 1024;     // remote values, the promotion catalogue
        uint64_t image = 4 * 1024 * 1024;   // promotion icons
        uint64_t video = 64 * 1024 * 1024;  // promotion videos

        bool operator==(const BodyLimits&) const = default;
    };

    // The most time one request may take, by what it fetches, however steadily its bytes come:
    // generous, so that the largest file allowed still arrives over a slow phone network. (A
    // transfer that receives nothing for a while fails sooner: the HTTP client's stall limit.)
    struct TimeLimits {
        double document = 60.0;
        double image = 120.0;
        double video = 1800.0;  // 64 MiB at 37 kB/s

        bool operator==(const TimeLimits&) const = default;
    };

    // The most the promotion caches may hold on disk together, by folder; a file that would
    // take its folder past this is not written and counts as not cached.
    struct CacheLimits {
        uint64_t icons = 32 * 1000 * 1000;
        uint64_t videos = 256 * 1000 * 1000;

        bool operator==(const CacheLimits&) const = default;
    };

    using AdNetwork = PerAdFormat<AdNetworkFormat>;

    std::string crossPromotionBaseUrl = "https://promo.quenzo.example";
    std::string webHost = "https://www.quenzo.example";
    std::string feedbackEmail = "feedback@quenzo.example";
    std::string facebookPageUrl = "https://www.quenzo.example/social/facebook";
    std::string twitterPageUrl = "https://www.quenzo.example/social/twitter";
    std::string connectivityProbeUrl = "https://www.quenzo.example/generate_204";
    std::string remoteConfigUrl = "https://config.quenzo.example/remote-config.json";
    AdShowType adShowType = AdShowType::Release;
    AdUnits adUnits;
    AdNetwork adNetwork;
    std::string caFile;              // extra CA bundle to trust; empty for the system's only
    bool allowLoopbackHttp = false;  // plain http://127.0.0.1 for local fixture servers
    // Whether the menu's startup gate shows its own interstitial once the remote values are in
    // (the gate then shares the launch ad's loading cover); off, a start shows the launch ad only.
    bool launchGate = false;
    // The UI's font; empty: the installed default (engine::Font::kDefaultName, found among the
    // system's fonts).
    std::string fontPath;
    // The font that draws what fontPath lacks (Chinese, Japanese, Korean names); empty: the
    // first of engine::FontFiles::kFallbackNames installed.
    std::string fallbackFontPath;
    BodyLimits bodyLimits;
    TimeLimits timeLimits;
    CacheLimits cacheLimits;

    // Why a file named on the command line (--settings) cannot serve: it is missing, cannot be
    // read or holds no JSON object; none when it can. Such a file refuses the run, where the
    // desktop's own settings file falls back to the defaults; keys inside it are judged by
    // load(), one by one, as always.
    static std::optional<std::string> refusalOf(const std::filesystem::path& file);

    // Reads `file` when given (--settings), else $XDG_CONFIG_HOME/quenzo/settings.json (or
    // ~/.config/quenzo/settings.json) when that exists, else returns the defaults.
    static Settings load(const std::optional<std::filesystem::path>& file);

    // The two halves of load(), so that a recorded run's settings replay with the same log
    // lines: the file load() reads (none: the defaults), and what it does with that file's text.
    static std::optional<std::filesystem::path> fileToLoad(
        const std::optional<std::filesystem::path>& file);
    static Settings defaults();
    static Settings fromFileText(std::string_view text, const std::string& name);

    // Reads settings from JSON text; the defaults, with logged errors, when it is not an object.
    static Settings fromJsonText(std::string_view text);

    bool operator==(const Settings&) const = default;
};

}  // namespace quenzo
