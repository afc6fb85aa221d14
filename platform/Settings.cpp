/*
 * Turns JSON settings text into a Settings value that starts as the built-in defaults and is
 * overwritten key by key. load() picks a path through fileToLoad(), reads it under a size cap and
 * hands the text to fromFileText(), which shares parse() with fromJsonText(). parse() insists on a
 * JSON object and then runs a SettingsReader, whose readers each hold a reference to one field and
 * write it only when the value passes. refusalOf() applies the same file and object checks without
 * building settings, and returns the reason as text.
 */
#include "platform/Settings.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideJson.h"
#include "engine/core/OutsideText.h"
#include "engine/system/OutsideFile.h"
#include "engine/system/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <system_error>
#include <vector>

namespace quenzo {

namespace fs = std::filesystem;
using engine::Log;
using nlohmann::json;

namespace {

// A settings file is a few hundred bytes; one this large is not one.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// No body the game fetches is larger than a gigabyte.
constexpr uint64_t kLargestBody = uint64_t{1} << 30;

// No promotion cache is larger than a terabyte.
constexpr uint64_t kLargestCache = uint64_t{1} << 40;

// No simulated ad takes longer than a day to load or to watch.
constexpr double kLongest = 24.0 * 60.0 * 60.0;

// Reads a JSON object into settings fields, one table of known keys per level. Every complaint
// names where the text came from and the key's full dotted name.
class SettingsReader {
public:
    using Read = std::function<void(const json& value, const std::string& name)>;
    // The key is a view, so its characters must outlive the table that holds it.
    struct Field {
        std::string_view key;
        Read read;
    };

    explicit SettingsReader(std::string origin) : origin_(std::move(origin)) {}

    // Walks the members of the JSON value rather than the table, so a key left out touches nothing
    // and its field keeps what it held.
    void object(const json& value, const std::string& name, const std::vector<Field>& fields) {
        if (!value.is_object()) {
            wrongType(name, "an object");
            return;
        }
        // The top level has no name, so its keys stay bare ("web_host"), while one level down they
        // read like "body_limits.image".
        const std::string prefix = name.empty() ? "" : name + ".";
        for (const auto& [key, member] : value.items()) {
            const Field* field = nullptr;
            // The search runs on after a match, so if a table listed a key twice, the later entry
            // would win.
            for (const Field& candidate : fields) {
                if (key == candidate.key) {
                    field = &candidate;
                }
            }
            if (field) {
                field->read(member, prefix + key);
            } else {
                // The key is arbitrary text from outside, hence the escaping; the prefix is built
                // only from keys that matched a table.
                Log::warning("[settings] {}: unknown key \"{}{}\" ignored", origin_, prefix,
                             engine::OutsideText::escaped(key));
            }
        }
    }

    // The returned reader keeps `this` and a reference to the field, so both must outlive it. An
    // empty string passes like any other.
    Read text(std::string& field) {
        return [this, &field](const json& value, const std::string& name) {
            if (value.is_string()) {
                field = value.get<std::string>();
            } else {
                wrongType(name, "a text");
            }
        };
    }

    Read flag(bool& field) {
        return [this, &field](const json& value, const std::string& name) {
            if (value.is_boolean()) {
                field = value.get<bool>();
            } else {
                wrongType(name, "true or false");
            }
        };
    }

    // Both bounds are inclusive. A whole number passes too: 1 for "fill" is read as 1.0.
    Read number(double& field, double min, double max) {
        return [this, &field, min, max](const json& value, const std::string& name) {
            // NaN stands in for a value that is not a number. It fails both comparisons, so the
            // one range test below also covers a wrong type.
            const double number = value.is_number() ? value.get<double>() : std::nan("");
            if (number >= min && number <= max) {
                field = number;
            } else {
                wrongType(name, fmt::format("a number from {} to {}", min, max));
            }
        };
    }

    // A number written with a fraction is refused even when it is whole: for the range 0 to 3, 3
    // passes while 4, -1 and 2.0 do not. `max` must not be negative, because it is cast to
    // uint64_t for the unsigned comparison.
    template <typename Int>
    Read integer(Int& field, Int min, Int max) {
        return [this, &field, min, max](const json& value, const std::string& name) {
            bool inRange = false;
            // The parser stores non-negative whole numbers as unsigned and negative ones as
            // signed. The unsigned test has to come first, since is_number_integer() is true for
            // both and a value above the int64_t range would wrap in the second branch.
            if (value.is_number_unsigned()) {
                const uint64_t number = value.get<uint64_t>();
                // A negative minimum cast to uint64_t would become huge and refuse everything, so
                // a minimum of zero or less is skipped; an unsigned number meets it anyway.
                inRange = number <= static_cast<uint64_t>(max) &&
                          (min <= 0 || number >= static_cast<uint64_t>(min));
            } else if (value.is_number_integer()) {
                const int64_t number = value.get<int64_t>();
                inRange =
                    number >= static_cast<int64_t>(min) && number <= static_cast<int64_t>(max);
            }
            if (inRange) {
                // Narrowing happens only after the range check. Without it, 4294967297 would
                // arrive in a 32-bit int as 1 and look valid.
                field = value.get<Int>();
            } else {
                wrongType(name, fmt::format("a whole number from {} to {}", min, max));
            }
        };
    }

    // The match is exact, case included. A value that is not a string equals neither name and ends
    // in the same complaint.
    Read adShowType(Settings::AdShowType& field) {
        return [this, &field](const json& value, const std::string& name) {
            if (value == "Release") {
                field = Settings::AdShowType::Release;
            } else if (value == "Testing") {
                field = Settings::AdShowType::Testing;
            } else {
                wrongType(name, "\"Release\" or \"Testing\"");
            }
        };
    }

    // Builds its table when it runs and passes it back to object(), which is how nested levels get
    // the same treatment of unknown keys and wrong types as the top one.
    Read adUnits(Settings::AdUnits& units) {
        return [this, &units](const json& value, const std::string& name) {
            std::vector<Field> fields;
            for (const AdFormat format : kAdFormats) {
                fields.push_back({adFormatName(format), text(units[format])});
            }
            fields.push_back({"launch_gate", text(units.launchGate)});
            object(value, name, fields);
        };
    }

    Read adNetworkFormat(Settings::AdNetworkFormat& format) {
        return [this, &format](const json& value, const std::string& name) {
            // integer<int64_t> is spelled out because a literal 0 and the int64_t maximum would
            // give the template two different types to deduce; for the precision, field and bounds
            // are all int.
            object(value, name,
                   {{"fill", number(format.fill, 0.0, 1.0)},
                    {"latency_s", number(format.latencySeconds, 0.0, kLongest)},
                    {"length_s", number(format.lengthSeconds, 0.0, kLongest)},
                    {"fail_message", text(format.failMessage)},
                    {"paid_micros",
                     integer<int64_t>(format.paidMicros, 0, std::numeric_limits<int64_t>::max())},
                    {"currency", text(format.currency)},
                    {"precision", integer(format.precision, 0, 3)}});
        };
    }

    // Two levels deep: format, then property. Giving one format's "fill" leaves its other
    // properties and the other formats at their defaults.
    Read adNetwork(Settings::AdNetwork& network) {
        return [this, &network](const json& value, const std::string& name) {
            std::vector<Field> fields;
            for (const AdFormat format : kAdFormats) {
                fields.push_back({adFormatName(format), adNetworkFormat(network[format])});
            }
            object(value, name, fields);
        };
    }

    // The smallest limit is one byte, so 0 is refused and does not mean "no limit".
    Read bodyLimits(Settings::BodyLimits& limits) {
        return [this, &limits](const json& value, const std::string& name) {
            object(value, name,
                   {{"document", integer<uint64_t>(limits.document, 1, kLargestBody)},
                    {"image", integer<uint64_t>(limits.image, 1, kLargestBody)},
                    {"video", integer<uint64_t>(limits.video, 1, kLargestBody)}});
        };
    }

    Read timeLimits(Settings::TimeLimits& limits) {
        return [this, &limits](const json& value, const std::string& name) {
            object(value, name,
                   {{"document", number(limits.document, 1.0, kLongest)},
                    {"image", number(limits.image, 1.0, kLongest)},
                    {"video", number(limits.video, 1.0, kLongest)}});
        };
    }

    // Unlike the body limits, 0 is accepted here.
    Read cacheLimits(Settings::CacheLimits& limits) {
        return [this, &limits](const json& value, const std::string& name) {
            object(value, name,
                   {{"icons", integer<uint64_t>(limits.icons, 0, kLargestCache)},
                    {"videos", integer<uint64_t>(limits.videos, 0, kLargestCache)}});
        };
    }

    // The readers write straight into `s`, so one refused value does not undo the keys already
    // read or stop those that follow.
    void settings(const json& value, Settings& s) {
        object(value, "",
               {{"cross_promotion_base_url", text(s.crossPromotionBaseUrl)},
                {"web_host", text(s.webHost)},
                {"feedback_email", text(s.feedbackEmail)},
                {"facebook_page_url", text(s.facebookPageUrl)},
                {"twitter_page_url", text(s.twitterPageUrl)},
                {"connectivity_probe_url", text(s.connectivityProbeUrl)},
                {"remote_config_url", text(s.remoteConfigUrl)},
                {"ad_show_type", adShowType(s.adShowType)},
                {"ad_units", adUnits(s.adUnits)},
                {"ad_network", adNetwork(s.adNetwork)},
                {"ca_file", text(s.caFile)},
                {"allow_loopback_http", flag(s.allowLoopbackHttp)},
                {"launch_gate", flag(s.launchGate)},
                {"font_path", text(s.fontPath)},
                {"fallback_font_path", text(s.fallbackFontPath)},
                {"body_limits", bodyLimits(s.bodyLimits)},
                {"time_limits", timeLimits(s.timeLimits)},
                {"cache_limits", cacheLimits(s.cacheLimits)}});
    }

private:
    // Only logs. The default survives because the readers assign nothing on the path that leads
    // here.
    void wrongType(const std::string& name, const std::string& expected) {
        Log::warning("[settings] {}: \"{}\" must be {}; keeping its default", origin_, name,
                     expected);
    }

    std::string origin_;
};

// Text that does not parse, or whose top level is not an object, yields the defaults as a whole;
// past that point each key is judged alone.
Settings parse(std::string_view text, const std::string& origin) {
    engine::OutsideJson::Parsed parsed = engine::OutsideJson::parse(text);
    if (!parsed.ok()) {
        Log::error("[settings] {}: {}; using the defaults", origin, parsed.error);
        return Settings{};
    }
    const json& document = parsed.document;
    if (!document.is_object()) {
        Log::error("[settings] {}: the settings must be a JSON object; using the defaults", origin);
        return Settings{};
    }
    Settings settings;
    // The reader is a temporary that lives until the end of this statement, long enough for the
    // readers that captured it, as they all run inside settings().
    SettingsReader(origin).settings(document, settings);
    return settings;
}

// Only names the path, without checking that it exists; none when the platform reports no config
// folder.
std::optional<fs::path> userSettingsFile() {
    const std::optional<fs::path> config =
        engine::makePlatform()->userFolder(engine::Platform::UserFolder::Config);
    if (!config) {
        return std::nullopt;
    }
    return *config / "quenzo" / "settings.json";
}

}  // namespace

// A file given by the caller is returned unchecked, so load() reports a wrong path as an error,
// whereas an absent user file quietly means the defaults.
std::optional<fs::path> Settings::fileToLoad(const std::optional<fs::path>& file) {
    if (file) {
        return file;
    }
    std::optional<fs::path> userFile = userSettingsFile();
    // With an error_code, exists() returns false instead of throwing, so a path that cannot be
    // examined counts as absent.
    std::error_code error;
    if (!userFile || !fs::exists(*userFile, error)) {
        return std::nullopt;
    }
    return userFile;
}

// Format names use underscores and unit names hyphens: "app_open" becomes
// "quenzo-example-app-open".
PerAdFormat<std::string> Settings::AdUnits::defaultUnits() {
    return PerAdFormat<std::string>::from([](AdFormat format) {
        std::string unit = "quenzo-example-" + std::string(adFormatName(format));
        std::replace(unit.begin(), unit.end(), '_', '-');
        return unit;
    });
}

// For the case where no file was found. The failure paths return Settings{} directly, so their
// error line is not followed by this message.
Settings Settings::defaults() {
    Log::info("[settings] no settings file; using the defaults");
    return Settings{};
}

Settings Settings::fromFileText(std::string_view text, const std::string& name) {
    Log::info("[settings] reading {}", name);
    return parse(text, name);
}

Settings Settings::load(const std::optional<fs::path>& file) {
    const std::optional<fs::path> path = fileToLoad(file);
    if (!path) {
        return defaults();
    }
    const std::string name = path->string();
    engine::OutsideFile::Read text = engine::OutsideFile::read(*path, kMaxFileBytes);
    // Tested before the bytes so that a missing file gets its own message. A user file can also
    // end up here if it disappears between fileToLoad() and the read.
    if (text.missing) {
        Log::error("[settings] {} does not exist; using the defaults", name);
        return Settings{};
    }
    if (!text.bytes) {
        Log::error("[settings] cannot read {} ({}); using the defaults", name, text.error);
        return Settings{};
    }
    return fromFileText(*text.bytes, name);
}

// Uses the same size cap and object test as load() and parse(). They must stay in step, or a file
// accepted here would later fall back to the defaults.
std::optional<std::string> Settings::refusalOf(const fs::path& file) {
    const std::string name = engine::OutsideText::escaped(file.string());
    engine::OutsideFile::Read text = engine::OutsideFile::read(file, kMaxFileBytes);
    if (text.missing) {
        return fmt::format("'{}' does not exist", name);
    }
    if (!text.bytes) {
        return fmt::format("cannot read '{}' ({})", name, text.error);
    }
    engine::OutsideJson::Parsed parsed = engine::OutsideJson::parse(*text.bytes);
    if (!parsed.ok()) {
        return fmt::format("'{}' is not JSON: {}", name, parsed.error);
    }
    if (!parsed.document.is_object()) {
        return fmt::format("'{}' holds no JSON object", name);
    }
    return std::nullopt;
}

Settings Settings::fromJsonText(std::string_view text) {
    return parse(text, "settings text");
}

}  // namespace quenzo
