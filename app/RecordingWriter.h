// RecordingWriter: writes a run's recording (--record FILE) as the frames go by.
//
// Session installs it as the engine's event source around the script player; in a window run the
// window's events come before it, so each frame it sees the input of both. After the inner source
// it writes the frame's real time (engine::Time::frameSeconds) and, when something was pressed or
// the pointer moved or came up, the frame's pointer and keys, before the pointer dispatch and any
// full-screen layer take them. The header (seed, scene, clock, settings, preferences at start)
// goes out with the first frame, when the runner has set the clock. Each line is formatted into a
// fixed buffer and written to a buffered stream, so a frame allocates nothing. finish() writes
// the closing "end" line; a file without it reads as cut short. The format: Recording.h.
// Main thread only.
#pragma once

#include "app/Recording.h"
#include "engine/input/EventSource.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace quenzo {

class RecordingWriter final : public engine::EventSource {
public:
    struct Header {
        uint64_t seed = 1;
        std::string scene;
        std::optional<std::string> settingsText;
        std::string settingsName;
        std::string prefsJson;
    };

    // Null when the file cannot be written.
    static std::unique_ptr<RecordingWriter> open(const std::filesystem::path& file, Header header,
                                                 engine::EventSource* inner);

    void pumpEvents(engine::World& world, engine::Input& input) override;

    // Writes the "end" line and closes the file; false when a write failed along the way.
    bool finish();

private:
    RecordingWriter(Header header, engine::EventSource* inner)
        : header_(std::move(header)), inner_(inner) {}

    void writeHeader(bool fixedSteps);
    void writeLine(const char* data, std::size_t size) { out_.write(data, std::streamsize(size)); }

    std::ofstream out_;
    Header header_;
    engine::EventSource* inner_;
    uint64_t frames_ = 0;
    Recording::Input last_;
    bool finished_ = false;
};

}  // namespace quenzo
