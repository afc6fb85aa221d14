/*
 * Keeps a copy of a promotion catalogue on disk, with its icons and videos, and fills grids of
 * buttons from it. A refresh shows what is cached and, with a network, also starts a routine that
 * downloads the catalogue, writes it to disk and runs the same display path again; that path reads
 * the file, not the response. Missing icons get a routine each, which fills the grid once its file
 * is stored. Videos are fetched by a separate call that needs a catalogue already parsed by a
 * refresh. The routines share path claims, download and decode slots, and the set of paths refused
 * for size.
 */
#include "crosspromo/CrossPromotionAds.h"

#include "crosspromo/CatalogueEntries.h"

#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/WorkerTask.h"
#include "engine/core/World.h"
#include "engine/image/ImageCodec.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlText.h"
#include "engine/shared/Texture.h"
#include "engine/system/OutsideFile.h"
#include "engine/system/System.h"
#include "engine/system/WholeFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Settings.h"
#include "platform/android/QuitHelperBridge.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>
#include <system_error>

namespace quenzo {

using engine::Log;
namespace fs = std::filesystem;

engine::Ref<CrossPromotionAds> CrossPromotionAds::instance;

namespace {

// Applies to the stored copy, and the grid shows that copy rather than the picture as it was
// downloaded.
constexpr int kIconJpegQuality = 75;

// The error_code form makes a missing or unreadable path answer false instead of throwing. A
// folder is also false, while a link to a regular file is true because the link is followed.
bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// An exact text match, so both sides must be built the same way: folder, name, extension.
bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The length test comes first because the subtraction would wrap on a text shorter than the
// suffix. "example" against ".example" is 7 against 8 characters and so false, which is why
// serverConfigured also compares the bare words.
bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Deletes the files of `folder` ending in `extension` whose full path (folder + name) is not
// listed, and the temporary files left there by interrupted writes. A link is deleted itself,
// never what it points at.
void deleteUnlisted(const std::string& folder, const std::string& extension,
                    const std::vector<std::string>& listed) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    // A folder that cannot be opened is logged and nothing in it is deleted.
    if (error) {
        Log::warning("[crosspromo] cannot list {}: {}", folder, error.message());
        return;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The link itself is examined, not its target, so a link to a folder passes the next test
        // as a link while a real folder is skipped.
        const fs::file_status status = entry.symlink_status(error);
        if (error || !(fs::is_regular_file(status) || fs::is_symlink(status))) {
            continue;
        }
        // Rebuilt from the folder text so that it has the same spelling as the listed paths; the
        // folder must therefore end with a slash.
        const std::string path = folder + name;
        // Files with another extension are kept even though no list names them, unless they are
        // left temporaries.
        const bool unlisted = endsWith(name, extension) && !contains(listed, path);
        if (unlisted || engine::WholeFile::isLeftTemporary(entry)) {
            std::error_code removeError;
            fs::remove(path, removeError);
            if (removeError) {
                Log::warning("[crosspromo] cannot delete {}: {}",
                             engine::OutsideText::escaped(path), removeError.message());
            }
        }
    }
}

// The bytes of the files in `folder`, leaving out `except` (a file about to be replaced).
std::uint64_t folderBytes(const std::string& folder, const std::string& except) {
    std::uint64_t total = 0;
    std::error_code error;
    // The increment that takes an error code does not throw: a failure ends the loop and the sum
    // so far is returned. A missing folder counts as 0 bytes.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code sizeError;
        if (entry->path().string() != except && entry->is_regular_file(sizeError)) {
            const std::uintmax_t bytes = entry->file_size(sizeError);
            // A file whose size cannot be read, for instance because it has just gone, adds
            // nothing instead of the error value, which is the largest number the type holds.
            total += sizeError ? 0 : bytes;
        }
    }
    return total;
}

// The lower-cased text between "://" and the next slash, colon, question mark or hash; empty when
// there is no "://". What follows the separator as "Cdn.Example:8080/a" gives "cdn.example", so
// the suffix tests in serverConfigured need not care about case or port.
std::string host(const std::string& url) {
    const std::size_t start = url.find("://");
    if (start == std::string::npos) {
        return {};
    }
    std::string name = url.substr(start + 3);
    name = name.substr(0, name.find_first_of("/:?#"));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------

void CrossPromotionAds::onCreate() {
    // An object refused here returns with its paths and addresses still unset.
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }

    const std::string base = service<Settings>().crossPromotionBaseUrl;
    androidJSONUrl = base + "/games/android/newcrosspromotion/gamespromotion.JSON";
    iosJSONUrl = base + "/games/android/newcrosspromotion/gamespromotionios.JSON";
    androidImageUrl = base + "/games/android/newcrosspromotion/300x300/";
    iosImageUrl = base + "/games/android/newcrosspromotion/300x300ios/";

    const std::string persistentDataPath = service<engine::System>().dataFolder().string();
    jsonPath = persistentDataPath + "/Resources/gamespromotion.json";
    // The folder paths end with a slash because file names are appended to them directly.
    appIconPath = persistentDataPath + "/Resources/Icons/";
    videoPromotionPath = persistentDataPath + "/Resources/Videos/";
    jsonUrl = androidJSONUrl;
    imageUrl = androidImageUrl;
}

// Focus and pause write the same flag, so whichever event comes last decides it.
void CrossPromotionAds::onFocus(bool hasFocus) {
    isPaused = !hasFocus;
}

void CrossPromotionAds::onPause(bool paused) {
    isPaused = paused;
}

// The endings .example and .invalid are reserved names that belong to no real server, so an
// address under them means that none was set. "shop.example" is refused by its ending and
// "example" by the whole-word test, but "myexample" passes.
bool CrossPromotionAds::serverConfigured() {
    const std::string name = host(jsonUrl);
    if (!endsWith(name, ".example") && !endsWith(name, ".invalid") && name != "example" &&
        name != "invalid") {
        return true;
    }
    // Asked again for each missing icon, so the message is limited to the first time.
    if (!placeholderLogged_) {
        placeholderLogged_ = true;
        Log::info(
            "[crosspromo] no cross-promotion server is configured ({}); nothing is "
            "downloaded",
            jsonUrl);
    }
    return false;
}

// Refuses the cache when one of its three folders is a symbolic link, since writes and deletions
// would then land wherever it points. The refusal sticks for the run even if the link is removed;
// until then each call looks again. A folder that does not exist yet passes and is created by
// Show.
bool CrossPromotionAds::cacheRefused() {
    if (cacheRefused_) {
        return true;
    }
    const std::string resources = service<engine::System>().dataFolder().string() + "/Resources";
    for (const std::string& folder : {resources, appIconPath, videoPromotionPath}) {
        std::error_code error;
        std::string path = folder;
        // With a trailing slash the system would resolve the link and report the folder behind it,
        // so the slash has to go before the check.
        if (path.ends_with('/')) {
            path.pop_back();
        }
        if (fs::is_symlink(fs::symlink_status(path, error))) {
            cacheRefused_ = true;
            Log::error(
                "[crosspromo] {} is a symbolic link, not a folder of the game's own; nothing is "
                "cached in this run",
                path);
            return true;
        }
    }
    return false;
}

// Replaces both entry lists from jsonData. A member that is absent or not an array gives an empty
// list, so entries of an earlier catalogue do not linger.
void CrossPromotionAds::readEntries(std::size_t catalogueHash) {
    std::vector<std::string> problems;
    games_ = jsonData["GameDetails"].isArray() ? CatalogueEntries::games(jsonData, problems)
                                               : std::vector<CatalogueEntries::Game>{};
    videos_ = jsonData["VideoPromotionDetails"].isArray()
                  ? CatalogueEntries::videos(jsonData, problems)
                  : std::vector<CatalogueEntries::Video>{};
    // One refresh can read the same catalogue twice, from the cache and again after the download.
    // The hash of its bytes keeps the warnings to one round; just the last hash is kept, so
    // reading A, B, then A again logs A twice.
    if (loggedCatalogue_ != catalogueHash) {
        loggedCatalogue_ = catalogueHash;
        for (const std::string& problem : problems) {
            Log::warning("[crosspromo] {}", problem);
        }
    }
}

bool CrossPromotionAds::roomInCache(const std::string& folder, const std::string& path,
                                    std::uint64_t bytes, std::uint64_t limit) {
    // Videos are written on a worker while other routines run, so bytes still being written are
    // counted on top of what the folder holds. The folder is recognised by its text, so callers
    // must pass videoPromotionPath itself.
    const std::uint64_t writing = folder == videoPromotionPath ? videoBytesWriting_ : 0;
    const std::uint64_t held = folderBytes(folder, path) + writing;
    // Comparing against limit - held avoids an overflowing sum, and the first test keeps that
    // subtraction from wrapping. With a limit of 100 and 70 held, 30 bytes fit and 31 do not; with
    // 120 held the first test already fails.
    if (held <= limit && bytes <= limit - held) {
        return true;
    }
    // Both download loops skip the paths in this set, so a file that did not fit is not fetched
    // again at the next refresh.
    pastCacheSize_.insert(path);
    Log::warning("[crosspromo] {} ({} bytes) is not cached: {} would hold more than its {} bytes",
                 engine::OutsideText::escaped(path), bytes, folder, limit);
    return false;
}

// ---- The refresh -----------------------------------------------------------------------------

void CrossPromotionAds::Show(engine::Ref<engine::SceneObject> RefObj, engine::Template RefButton,
                             engine::Ref<engine::SceneObject> RefContent,
                             engine::Ref<engine::SceneObject> RefLoading) {
    engine::SceneObject* host = RefObj.get();
    if (host == nullptr) {
        return;
    }
    // Stays null for a host with another tag. The catalogue and icons are still fetched and cached
    // then, but DisplayAppIcon returns at once on a null list and adds no buttons.
    ImageNameList imageNameList;
    if (host->tag() == "gameover" || host->tag() == "gamequit") {
        imageNameList = std::make_shared<std::vector<std::string>>();
    }
    const Grid grid{RefObj, std::move(RefButton), RefContent, RefLoading};
    if (cacheRefused()) {
        return;
    }
    // Recorded before the routines start, so an icon fetch left over from an earlier refresh can
    // find this grid when it finishes.
    latestRefresh_ = {imageNameList, grid};

    const std::string resources = service<engine::System>().dataFolder().string() + "/Resources/";
    for (const std::string& folder : {resources, appIconPath, videoPromotionPath}) {
        std::error_code error;
        // A folder that already exists is not an error here.
        fs::create_directories(folder, error);
        if (error) {
            Log::error("[crosspromo] cannot create {}: {}", folder, error.message());
        }
    }

    if (service<engine::System>().isNetworkReachable()) {
        startRoutine(GetJSONFile(imageNameList, grid));
    } else {
        Log::info("[crosspromo] no network: the cached catalogue, icons and videos are used");
    }
    // The cached catalogue is shown without waiting for the download. On a first run there is no
    // file yet, and the grid fills when GetJSONFile has written one.
    if (fileExists(jsonPath)) {
        ShowCrossPromoGames(imageNameList, grid);
    }
}

engine::Routine CrossPromotionAds::GetJSONFile(ImageNameList imageNameList, Grid grid) {
    // Holds back both deletions until this fetch has stored a catalogue; a failed one leaves the
    // cached files alone.
    isJSONDownloaded = false;
    if (!serverConfigured()) {
        co_return;
    }
    engine::HttpClient& http = service<engine::HttpClient>();
    const Settings& settings = service<Settings>();
    std::shared_ptr<engine::HttpRequest> request =
        http.get(jsonUrl, {.maxBodyBytes = static_cast<std::size_t>(settings.bodyLimits.document),
                           .totalSeconds = settings.timeLimits.document});
    // A named wait: this compiler destroys a capturing lambda made inside a co_await
    // expression twice.
    engine::Wait answered = engine::waitUntil([request] { return request->isDone(); });
    co_await answered;

    // Tested before the general errors because those lead to a retry.
    if (request->isBodyTooLarge()) {
        // The same catalogue would come again: asked for at the next refresh, not now.
        Log::error("{}; the cached catalogue is kept",
                   engine::OutsideText::escaped(request->errorText()));
        co_return;
    }
    if (request->isNetworkError() || request->isHttpError()) {
        Log::error("{}", engine::OutsideText::escaped(request->errorText()));
        request.reset();
        // The retry goes out on the next frame at the soonest, however fast this one failed.
        co_await engine::nextFrame();
        // The retry is a new routine with the same list and grid, and there is no count of tries:
        // it repeats until an answer is stored, is too large or cannot be written.
        startRoutine(GetJSONFile(std::move(imageNameList), std::move(grid)));
        co_return;
    }
    try {
        std::string error;
        if (!engine::WholeFile::write(jsonPath, request->body(), error)) {
            Log::error("IOException while Json Write: {}", error);
            // Ends without a retry, and with isJSONDownloaded still false, so nothing is deleted
            // on the strength of a catalogue that was not stored.
            co_return;
        }
        request.reset();
        // Must be set before the call below, which ends in DeleteUnusedIcons and would otherwise
        // skip the clean-up.
        isJSONDownloaded = true;
        ShowCrossPromoGames(imageNameList, grid);
    } catch (const std::exception& failure) {
        Log::error("IOException while Json Write: {}", failure.what());
    }
}

void CrossPromotionAds::ShowCrossPromoGames(const ImageNameList& imageNameList, const Grid& grid) {
    const engine::SceneObject* host = grid.RefObj.get();
    // Checked again because the host may have been destroyed or hidden while the download ran.
    if (host == nullptr || !host->activeInHierarchy() || !fileExists(jsonPath)) {
        return;
    }
    const engine::OutsideFile::Read read =
        engine::OutsideFile::read(jsonPath, service<Settings>().bodyLimits.document);
    if (!read.bytes) {
        Log::error("IOException while Json Write: {}: {}", jsonPath,
                   engine::OutsideText::escaped(read.error));
        return;
    }
    std::string why;
    std::optional<engine::JsonValue> document = engine::JsonValue::parse(*read.bytes, &why);
    if (!document) {
        Log::error("[crosspromo] the cached catalogue {} is refused: {}", jsonPath,
                   engine::OutsideText::escaped(why));
        return;
    }
    // Reached only after a successful parse, so a refused file leaves the previous catalogue and
    // its entries in use.
    jsonData = std::move(*document);
    // Runs before the checks on "GameDetails", so the videos are updated even from a catalogue
    // without games.
    readEntries(std::hash<std::string>{}(*read.bytes));
    if (!jsonData.has("GameDetails")) {
        return;
    }
    if (!jsonData["GameDetails"].isArray()) {
        // A broken catalogue is no reason to empty the cache.
        Log::error("[crosspromo] the catalogue's \"GameDetails\" is not an array");
        return;
    }

    // This becomes the list of icons to keep. It also holds paths whose files are not here yet, so
    // one that arrives later is not taken for unused.
    imageNameListFromJSON.clear();
    for (const CatalogueEntries::Game& game : games_) {
        const std::string path = appIconPath + game.imageName + ".jpg";
        if (!contains(imageNameListFromJSON, path)) {
            imageNameListFromJSON.push_back(path);
        }
        // Two games with the same missing image both get here; the claim in GetRemoteTexture lets
        // one fetch through.
        if (!fileExists(path) && !pastCacheSize_.contains(path)) {
            DownloadAppIcon(game.imageName, imageNameList, grid);
        }
    }
    // Shows the icons already on disk; the missing ones are added by their own routines as they
    // are stored.
    DisplayAppIcon(imageNameList, grid);
    DeleteUnusedIcons();
}

// ---- Icons -------------------------------------------------------------------------------------

void CrossPromotionAds::DownloadAppIcon(const std::string& imageName,
                                        const ImageNameList& imageNameList, const Grid& grid) {
    if (!serverConfigured()) {
        return;
    }
    startRoutine(GetRemoteTexture(imageName, imageNameList, grid));
}

// Takes its arguments by value because a routine outlives the call that started it, and references
// into the caller would dangle after the first wait.
engine::Routine CrossPromotionAds::GetRemoteTexture(std::string imageName,
                                                    ImageNameList imageNameList, Grid grid) {
    const std::string path = appIconPath + imageName + ".jpg";
    // Kept in the routine's frame through the download, the decode and the write, so the path
    // stays claimed on each way out.
    std::optional<FilesInFlight::Claim> claim = filesInFlight_.claim(path);
    if (!claim) {
        co_return;  // on its way already; that fetch shows it in the latest grid too
    }
    std::optional<WorkSlots::Held> downloading;
    // Polls about 30 times a second in real time until a download slot is free. The slot is then
    // held until the routine ends, not just until the answer comes.
    while (!(downloading = iconDownloads_.tryTake())) {
        co_await engine::waitRealSeconds(0.033);
    }
    const Settings& settings = service<Settings>();
    std::shared_ptr<engine::HttpRequest> request = service<engine::HttpClient>().get(
        imageUrl + engine::UrlText::component(imageName) + ".jpg",
        {.maxBodyBytes = static_cast<std::size_t>(settings.bodyLimits.image),
         .totalSeconds = settings.timeLimits.image});
    while (!request->isDone()) {
        co_await engine::waitRealSeconds(0.033);
    }
    if (request->isNetworkError() || request->isHttpError()) {
        Log::error("{}, URL:{}", engine::OutsideText::escaped(request->errorText()),
                   engine::OutsideText::escaped(request->url()));
        // No retry here: the file stays missing, so the next refresh starts a new fetch.
        co_return;
    }
    // Copied for the later log line, because the request is dropped before the decode.
    const std::string url = request->url();
    std::vector<std::uint8_t> body = request->takeBody();
    request.reset();

    // A decode holds its whole picture: weighed by the size its header claims, so a few small
    // files that claim huge pictures wait their turn instead of decoding at once.
    const std::optional<engine::ImageCodec::Size> size = engine::ImageCodec::size(body);
    // Widened before multiplying, since 60000 by 60000 is 3,600,000,000 and overflows a 32-bit
    // int. A header that cannot be read weighs 1, so the decode still runs and reports its own
    // error.
    const std::uint64_t pixels =
        size ? static_cast<std::uint64_t>(size->width) * static_cast<std::uint64_t>(size->height)
             : 1;
    std::optional<WorkSlots::Held> decoding;
    while (!(decoding = decodes_.tryTake(pixels))) {
        co_await engine::nextFrame();
    }

    // Decoding and re-encoding a picture takes milliseconds: off the frame.
    struct Encoded {
        std::vector<std::uint8_t> jpeg;
        std::string error;
    };
    engine::WorkerTask<Encoded> encoding = engine::WorkerTask<Encoded>::start(
        engine().workers(), engine().externalWork(), [body = std::move(body)] {
            engine::ImageCodec::Decoded decoded =
                engine::ImageCodec::decodeToFit(body, kIconMaxSide);
            if (!decoded.picture) {
                return Encoded{{}, decoded.error};
            }
            Encoded encoded{engine::ImageCodec::encodeJpeg(*decoded.picture, kIconJpegQuality), {}};
            if (encoded.jpeg.empty()) {
                encoded.error = "the picture could not be encoded";
            }
            return encoded;
        });
    // Capturing by reference works because the task and the wait both live in the routine's frame
    // until the wait is over.
    engine::Wait encoded = engine::waitUntil([&encoding] { return encoding.isDone(); });
    co_await encoded;
    // Given back before the file is written, so the next picture can start decoding.
    decoding.reset();

    std::optional<Encoded>& result = encoding.result();
    if (!result || !result->error.empty()) {
        Log::error("{}, URL:{}",
                   engine::OutsideText::escaped(result ? result->error
                                                       : "the picture could not be decoded"),
                   engine::OutsideText::escaped(url));
        co_return;
    }
    // Asked after the encoding because the cache stores the re-encoded JPEG, whose size differs
    // from the download's.
    if (!roomInCache(appIconPath, path, result->jpeg.size(), settings.cacheLimits.icons)) {
        co_return;
    }
    std::string error;
    if (!engine::WholeFile::write(path, result->jpeg, error)) {
        Log::error("[crosspromo] {}", engine::OutsideText::escaped(error));
        co_return;
    }
    DisplayAppIcon(imageNameList, grid);
    // A refresh since this fetch began found it under way and left the icon to it.
    if (latestRefresh_.first != imageNameList) {
        // The lists are compared by pointer: a refresh that fills a grid makes its own list, so a
        // different pointer means a different refresh. A null one is ignored by the call.
        DisplayAppIcon(latestRefresh_.first, latestRefresh_.second);
    }
}

// Adds just the buttons that are still missing, so it can run again after each stored icon. The
// list remembers the paths already added for this grid, and a null list means there is no grid to
// fill.
void CrossPromotionAds::DisplayAppIcon(const ImageNameList& imageNameList, const Grid& grid) {
    engine::SceneObject* content = grid.RefContent.get();
    if (!imageNameList || jsonData.empty() || !jsonData.has("GameDetails") || content == nullptr ||
        !grid.RefButton.isSet()) {
        return;
    }
    const std::string ownId = service<engine::System>().applicationId();
    for (const CatalogueEntries::Game& game : games_) {
        const std::string path = appIconPath + game.imageName + ".jpg";
        // An icon not stored yet is left for a later call, and the running game does not advertise
        // itself. Buttons are told apart by picture path, so of two games sharing an image the
        // first gets the button.
        if (!fileExists(path) || contains(*imageNameList, path) || game.packageName == ownId) {
            continue;
        }
        imageNameList->push_back(path);

        engine::SceneObject& clone = engine().instantiate(grid.RefButton, content);
        engine::Transform& root = clone.transform();
        // Child 0 takes the picture and child 1 the caption. A template with fewer children still
        // gives a working button, without either.
        if (root.childCount() >= 2) {
            startRoutine(ShowPicture(path, root.child(0).sceneObject()));
            if (auto* caption = root.child(1).sceneObject().getComponent<engine::Text>()) {
                caption->setText(game.gameName);
            }
        }
        root.setLocalScale(engine::Vec3::one());
        if (auto* button = clone.getComponent<engine::Button>()) {
            button->addClickAction(
                [self = engine::Ref<CrossPromotionAds>(this), pckgName = game.packageName] {
                    if (CrossPromotionAds* live = self.get()) {
                        live->OnClick(pckgName);
                    }
                });
        }
        // Hidden as soon as one button exists, without waiting for the remaining icons.
        if (engine::SceneObject* loading = grid.RefLoading.get()) {
            loading->setActive(false);
        }
    }
}

engine::Routine CrossPromotionAds::ShowPicture(std::string path,
                                               engine::Ref<engine::SceneObject> display) {
    // The button is there at once; its picture follows when the file has been decoded, so a
    // grid of cached icons costs its frame no decoding.
    // Its size is known only once the file is read (on the worker): weighed as the largest icon
    // the cache holds. A larger one from an older cache still takes one of the few decodes.
    const std::uint64_t limit = service<Settings>().bodyLimits.image;
    std::optional<WorkSlots::Held> share;
    while (!(share = decodes_.tryTake(static_cast<std::uint64_t>(kIconMaxSide) * kIconMaxSide))) {
        co_await engine::nextFrame();
    }
    // The path and the limit are copied into the work, so the worker does not touch this object.
    engine::WorkerTask<engine::Picture> decoding = engine::WorkerTask<engine::Picture>::start(
        engine().workers(), engine().externalWork(), [path, limit]() -> engine::Picture {
            const engine::OutsideFile::Read read = engine::OutsideFile::read(path, limit);
            if (!read.bytes) {
                throw std::runtime_error(read.error);
            }
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(read.bytes->data());
            engine::ImageCodec::Decoded decoded =
                engine::ImageCodec::decodeToFit({bytes, read.bytes->size()}, kIconMaxSide);
            if (!decoded.picture) {
                throw std::runtime_error(decoded.error);
            }
            return std::move(*decoded.picture);
        });
    engine::Wait decoded = engine::waitUntil([&decoding] { return decoding.isDone(); });
    co_await decoded;
    // The share covers the decode alone; the pixels are handed over after it is released.
    share.reset();

    std::optional<engine::Picture>& picture = decoding.result();
    // Looked up after the wait because the grid may have been destroyed while the file was
    // decoded.
    engine::SceneObject* target = display.get();
    if (!picture) {
        Log::warning("[crosspromo] the icon {} cannot be shown",
                     engine::OutsideText::escaped(path));
        co_return;
    }
    if (target == nullptr) {
        co_return;
    }
    if (auto* image = target->getComponent<engine::Image>()) {
        image->setTexture(std::make_shared<engine::Texture>(path, picture->width, picture->height,
                                                            std::move(picture->rgba)));
    }
}

// Without a catalogue stored by the latest fetch the list may come from an older copy, so nothing
// is deleted then.
void CrossPromotionAds::DeleteUnusedIcons() {
    if (isJSONDownloaded) {
        deleteUnlisted(appIconPath, ".jpg", imageNameListFromJSON);
    }
}

// ---- Grid actions ----------------------------------------------------------------------------

void CrossPromotionAds::DestroyAll() {
    for (engine::SceneObject* object : engine().findAllWithTag("prototype")) {
        // Tagged objects that are hidden, themselves or through a parent, are left in place.
        if (object->activeInHierarchy()) {
            engine().destroy(*object);
        }
    }
}

void CrossPromotionAds::OnClick(const std::string& pckgName) {
    service<engine::System>().openAddress("market://details?id=" + pckgName);
}

// A failure in the quit helper is logged here and does not reach the caller.
void CrossPromotionAds::QuitApplication() {
    try {
        QuitHelperBridge::AN_Exit(engine());
    } catch (const std::exception& error) {
        Log::exception("[crosspromo] quit helper: {}", error.what());
    }
}

// ---- Videos ------------------------------------------------------------------------------------

void CrossPromotionAds::StartDownloadingVideos() {
    // Works on the catalogue parsed by the last refresh, so a call before the first one does
    // nothing.
    if (jsonData.empty() || !jsonData.has("VideoPromotionDetails") || cacheRefused()) {
        return;
    }
    if (!jsonData["VideoPromotionDetails"].isArray()) {
        Log::error("[crosspromo] the catalogue's \"VideoPromotionDetails\" is not an array");
        return;
    }
    videoNameListFromJSON.clear();
    for (const CatalogueEntries::Video& video : videos_) {
        const std::string path = videoPromotionPath + video.videoName + ".mp4";
        if (!contains(videoNameListFromJSON, path)) {
            videoNameListFromJSON.push_back(path);
        }
        // The check for files in flight saves starting a routine that would end at once; the claim
        // in DownloadVideo still decides between two entries with the same name.
        if (!fileExists(path) && !pastCacheSize_.contains(path) && !filesInFlight_.contains(path)) {
            startRoutine(DownloadVideo(video.videoName, video.url));
        }
    }
    DeleteUnusedVideos();
}

engine::Routine CrossPromotionAds::DownloadVideo(std::string name, std::string url) {
    const std::string file = videoPromotionPath + name + ".mp4";
    // Same pattern as for icons: claim the path first, then wait for a slot, and keep both until
    // the routine ends.
    std::optional<FilesInFlight::Claim> claim = filesInFlight_.claim(file);
    if (!claim) {
        co_return;
    }
    std::optional<WorkSlots::Held> downloading;
    while (!(downloading = videoDownloads_.tryTake())) {
        co_await engine::waitRealSeconds(0.033);
    }
    const Settings& settings = service<Settings>();
    std::shared_ptr<engine::HttpRequest> request = service<engine::HttpClient>().get(
        engine::UrlText::address(url),
        {.maxBodyBytes = static_cast<std::size_t>(settings.bodyLimits.video),
         .totalSeconds = settings.timeLimits.video});
    engine::Wait answered = engine::waitUntil([request] { return request->isDone(); });
    co_await answered;
    if (request->isNetworkError() || request->isHttpError()) {
        Log::error("{}", engine::OutsideText::escaped(request->errorText()));
        // A failed download is not remembered, so the next StartDownloadingVideos tries it again.
        co_return;
    }
    std::vector<std::uint8_t> body = request->takeBody();
    request.reset();
    // Taken before the body is moved into the worker's task, as the count is needed again after
    // the write.
    const std::uint64_t bytes = body.size();
    // No wait lies between this check and the addition below, so the next video's check already
    // sees these bytes. With a limit of 100 and two videos of 60, the second finds 60 held and is
    // refused.
    if (!roomInCache(videoPromotionPath, file, bytes, settings.cacheLimits.videos)) {
        co_return;
    }
    // A video runs to megabytes: written off the frame.
    videoBytesWriting_ += bytes;
    engine::WorkerTask<std::string> writing = engine::WorkerTask<std::string>::start(
        engine().workers(), engine().externalWork(), [file, body = std::move(body)] {
            std::string error;
            engine::WholeFile::write(file, body, error);
            return error;
        });
    engine::Wait written = engine::waitUntil([&writing] { return writing.isDone(); });
    co_await written;
    // Taken off whether or not the write succeeded; from here on a stored file is counted by
    // folderBytes.
    videoBytesWriting_ -= bytes;
    if (!writing.result() || !writing.result()->empty()) {
        Log::error("IOException while Json Write: {}",
                   engine::OutsideText::escaped(
                       writing.result() ? *writing.result() : std::string("the write failed")));
    }
}

// Gives a path only for a video that is on disk now; one still downloading gives nothing, so the
// caller must be ready for an empty answer.
std::optional<std::string> CrossPromotionAds::GetPathToVideo(const std::string& filename) const {
    const std::string path = videoPromotionPath + filename + ".mp4";
    // Reads the stored refusal, since this const method cannot call cacheRefused, which may set
    // it. The name is tested before the disk is asked, so "../x" is turned away without a lookup.
    if (!cacheRefused_ && CatalogueEntries::isBareName(filename) && fileExists(path)) {
        return path;
    }
    return std::nullopt;
}

// Relies on the flag set by the catalogue download and on the list StartDownloadingVideos has just
// rebuilt.
void CrossPromotionAds::DeleteUnusedVideos() {
    if (isJSONDownloaded) {
        deleteUnlisted(videoPromotionPath, ".mp4", videoNameListFromJSON);
    }
}

}  // namespace quenzo
