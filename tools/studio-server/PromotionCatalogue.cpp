/*
 * Builds a promotion catalogue from a fixed table of games: an icon drawn pixel by pixel for each,
 * a video for those with a hue, and a JSON index of both. One pass over the table writes the
 * icons, collects the JSON entries and queues the video jobs. The videos are then encoded in
 * parallel, a thread per job. The index is written last, after every job has succeeded, so a
 * failure on the way can leave icons and videos behind but no new index.
 */
#include "PromotionCatalogue.h"

#include "engine/image/ImageCodec.h"
#include "engine/system/WholeFile.h"
#include "tools/promo-video/PromoVideoWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace quenzo::tools {

namespace {

namespace fs = std::filesystem;

enum class Shape { Circle, Square, Triangle, Diamond, Ring, Stripes };

struct PromotedGame {
    const char* package;
    const char* image;
    const char* name;
    std::uint8_t red, green, blue;
    Shape shape;
    float videoHue;  // below 0: no video
};

// The order matters: it is the order of the JSON entries, and a video's seed comes from its place
// among the games that have one.
const PromotedGame kGames[] = {
    {"com.velmor.stackbloom", "stackbloom", "Stack Bloom", 235, 84, 120, Shape::Circle, 0.95f},
    {"com.velmor.orbitdrop", "orbitdrop", "Orbit Drop", 60, 110, 220, Shape::Ring, 0.62f},
    {"com.velmor.tinyharbor", "tinyharbor", "Tiny Harbor", 30, 170, 150, Shape::Square, 0.45f},
    {"com.velmor.ropeclimb", "ropeclimb", "Rope Climb", 250, 180, 40, Shape::Triangle, -1.0f},
    {"com.velmor.pixelpond", "pixelpond", "Pixel Pond", 140, 80, 200, Shape::Diamond, -1.0f},
    {"com.velmor.quenzo", "quenzo", "Quenzo", 240, 120, 60, Shape::Stripes, 0.08f},
};

constexpr int kIconSide = 300;
// Used both as a path below the root and inside the video addresses, so it has no leading slash
// (an absolute path would replace the root when joined) and keeps its trailing one.
constexpr const char* kFolder = "games/android/newcrosspromotion/";

bool insideShape(Shape shape, float x, float y) {
    // x and y from -1 to 1 across the icon's middle.
    const float radius = std::sqrt(x * x + y * y);
    switch (shape) {
        case Shape::Circle:
            return radius < 0.6f;
        case Shape::Square:
            return std::fabs(x) < 0.5f && std::fabs(y) < 0.5f;
        case Shape::Triangle:
            // y grows upwards, so the triangle points down: its half-width is 0 at y = -0.5 and
            // about 0.6 at y = 0.6.
            return y > -0.5f && y < 0.6f && std::fabs(x) < (y + 0.5f) * 0.55f;
        case Shape::Diamond:
            return std::fabs(x) + std::fabs(y) < 0.65f;
        case Shape::Ring:
            return radius > 0.35f && radius < 0.62f;
        case Shape::Stripes:
            // Adding 4 keeps the sum positive, as fmod keeps the sign of its argument: for x + y =
            // -0.2 it gives 0.3, a gap, where -0.2 itself would pass as a stripe.
            return std::fmod(x + y + 4.0f, 0.5f) < 0.25f && radius < 0.7f;
    }
    return false;
}

engine::Picture drawIcon(const PromotedGame& game) {
    engine::Picture picture{kIconSide, kIconSide, {}};
    picture.rgba.reserve(static_cast<std::size_t>(kIconSide) * kIconSide * 4);
    for (int row = 0; row < kIconSide; ++row) {
        for (int column = 0; column < kIconSide; ++column) {
            const float x = 2.0f * static_cast<float>(column) / kIconSide - 1.0f;
            const float y = 1.0f - 2.0f * static_cast<float>(row) / kIconSide;
            // A soft top-to-bottom shade of the game's colour, the shape in white.
            const float shade = 0.75f + 0.25f * y;
            const bool white = insideShape(game.shape, x, y);
            // The shade runs from 1.0 in the top row to about 0.5 in the bottom one, so the
            // product always fits a byte: 235 falls to 117.
            auto channel = [&](std::uint8_t value) {
                return white ? std::uint8_t{250} : static_cast<std::uint8_t>(value * shade);
            };
            picture.rgba.insert(picture.rgba.end(),
                                {channel(game.red), channel(game.green), channel(game.blue), 255});
        }
    }
    return picture;
}

// A failure to make the folder is not reported here; the result is that of the write alone.
bool writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code made;
    fs::create_directories(file.parent_path(), made);
    return engine::WholeFile::write(file, bytes, error);
}

}  // namespace

bool PromotionCatalogue::write(const fs::path& root, const std::string& origin,
                               std::string& error) {
    nlohmann::json games = nlohmann::json::array();
    nlohmann::json videos = nlohmann::json::array();
    struct VideoJob {
        std::string name;
        PromoVideoOptions options;
        std::string error;
    };
    std::vector<VideoJob> jobs;
    for (const PromotedGame& game : kGames) {
        games.push_back(
            {{"packagename_imagename_gamename", {game.package, game.image, game.name}}});
        const std::vector<std::uint8_t> icon = engine::ImageCodec::encodeJpeg(drawIcon(game), 90);
        if (icon.empty() ||
            !writeBytes(root / kFolder / "300x300" / (std::string(game.image) + ".jpg"), icon,
                        error)) {
            error = "icon " + std::string(game.image) + ": " + error;
            return false;
        }
        if (game.videoHue < 0.0f) {
            continue;
        }
        // The seed is the number of jobs queued so far plus one, so it must be read before this
        // job is added: the four videos get 1 to 4.
        VideoJob job{std::string(game.image) + "_promo", {}, {}};
        // Small and short: the server makes them at every start, and a fixture server must
        // start in a moment (under the sanitizers too).
        job.options.look = {240, 428, game.videoHue, static_cast<std::uint32_t>(jobs.size() + 1)};
        job.options.seconds = 3.0;
        job.options.fps = 15;
        videos.push_back({{"packagename_videoname_gamename_url",
                           {game.package, job.name, game.name,
                            origin + "/" + kFolder + "videos/" + job.name + ".mp4"}}});
        jobs.push_back(std::move(job));
    }

    std::error_code made;
    fs::create_directories(root / kFolder / "videos", made);
    std::vector<std::thread> encoders;
    // Each thread holds a reference into the vector, so they start only once it has stopped
    // growing. A thread writes to its own job alone, which is why no lock is needed.
    for (VideoJob& job : jobs) {
        encoders.emplace_back([&job, folder = root / kFolder / "videos"] {
            PromoVideoWriter::write(folder / (job.name + ".mp4"), job.options, job.error);
        });
    }
    // Every thread is joined before any error is read, and before an early return could destroy
    // one still running, which would end the process.
    for (std::thread& encoder : encoders) {
        encoder.join();
    }
    // A non-empty error marks a failed job; the first in table order is reported, whichever thread
    // failed first.
    for (const VideoJob& job : jobs) {
        if (!job.error.empty()) {
            error = "video " + job.name + ": " + job.error;
            return false;
        }
    }

    const nlohmann::json catalogue = {{"GameDetails", games}, {"VideoPromotionDetails", videos}};
    const std::string text = catalogue.dump(2) + "\n";
    return writeBytes(root / kFolder / "gamespromotion.JSON",
                      std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

}  // namespace quenzo::tools
