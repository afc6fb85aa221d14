// CrossPromotionAds: the studio's promotion catalogue, its cached icons and videos, and the
// promoted-games grid built from them.
//
// The catalogue (a JSON document on the cross-promotion server) lists the studio's other games,
// each with an icon, and promotion videos. Every refresh (Show, started by a grid screen through
// ShowCrossPromoGames) creates the cache folders, downloads the catalogue and replaces the cached
// copy, and runs the catalogue pass: the cached copy is parsed into jsonData, missing icons are
// fetched, a button is made for each game whose icon is on disk, and icons the catalogue no
// longer names are deleted. The video pop-up reads jsonData, starts the video pass
// (StartDownloadingVideos) and takes local paths from GetPathToVideo.
//
// Cache: a file is current as long as it exists. Deletion happens only after a catalogue
// download in this run has been written, never while a new one is in flight; it also takes
// temporary files a killed run left behind, and never follows a link. Every file is written
// whole (WholeFile), so a failed write keeps the old one. Names from the catalogue are bare file
// names: one with a folder separator, "." or "..", or an absolute path is skipped (each skipped
// entry logged once per catalogue); in addresses they are percent-encoded. A cache folder that
// is a symbolic link is refused: logged, and nothing is cached or read for the rest of the run.
//
// Bounds, whatever the catalogue says: each file is fetched once at a time; a few icons and
// videos download at once and the rest wait their turn; icons decode a few at a time within a
// pixel budget and are kept at most kIconMaxSide across; each cache folder holds at most its
// size from the settings, and a file that would pass it is not written and counts as not
// cached for the rest of the run. A catalogue over its body limit is not asked for again until
// the next refresh.
//
// One instance per run, kept across scene loads; a second copy destroys its own object on
// creation. Main thread, except the decoding and re-encoding of pictures, which run on worker
// tasks. Log lines start with "[crosspromo]", except a failed request's own error text and the
// "IOException while Json Write: " lines, which are logged bare.
#pragma once

#include "crosspromo/CatalogueEntries.h"
#include "crosspromo/FilesInFlight.h"
#include "crosspromo/WorkSlots.h"
#include "engine/core/Component.h"
#include "engine/core/JsonValue.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenzo {

namespace engine {
class SceneObject;
class Texture;
}  // namespace engine

class CrossPromotionAds : public engine::Component {
public:
    // The icons that already have a button in one grid: one list per refresh, shared by the
    // catalogue download, the catalogue pass and every icon fetch of that refresh. Null for a
    // host that gets no buttons.
    using ImageNameList = std::shared_ptr<std::vector<std::string>>;

    // Icons are shown a few hundred pixels across; a larger one is made this small when cached.
    static constexpr int kIconMaxSide = 512;
    // Downloads under way at once, by kind; the rest wait.
    static constexpr std::size_t kIconsAtOnce = 4;
    static constexpr std::size_t kVideosAtOnce = 2;
    // Icon decodes at once, and the pixels they may decode together: one of the largest
    // pictures the codec takes (64 MiB decoded), or a few ordinary ones.
    static constexpr std::size_t kDecodesAtOnce = 2;
    static constexpr std::uint64_t kDecodePixels = 4096ull * 4096;

    // What a refresh builds into: the host (RefObj), the button template, the container and
    // the loading indicator. The template is copied, so a fetch may outlive the screen.
    struct Grid {
        engine::Ref<engine::SceneObject> RefObj;
        engine::Template RefButton;
        engine::Ref<engine::SceneObject> RefContent;
        engine::Ref<engine::SceneObject> RefLoading;
    };

    // ---- State ---------------------------------------------------------------------------------
    // True while the application is paused or has no focus (read by the startup gate).
    bool isPaused = false;
    static engine::Ref<CrossPromotionAds> instance;
    // The catalogue last parsed; empty until the first catalogue pass of this run.
    engine::JsonValue jsonData;
    std::string androidJSONUrl;
    std::string iosJSONUrl;  // not read on this platform
    std::string androidImageUrl;
    std::string iosImageUrl;  // not read on this platform
    std::string jsonUrl;
    std::string imageUrl;
    std::string appIconPath;
    std::string jsonPath;
    std::string videoPromotionPath;
    std::vector<std::string> imageNameListFromJSON;
    std::vector<std::string> videoNameListFromJSON;

    // ---- The grid ------------------------------------------------------------------------------
    // One refresh: folders, catalogue download (when the network is up), pass on the cached copy.
    void Show(engine::Ref<engine::SceneObject> RefObj, engine::Template RefButton,
              engine::Ref<engine::SceneObject> RefContent,
              engine::Ref<engine::SceneObject> RefLoading);
    // Destroys every active object tagged "prototype": the buttons of every grid.
    void DestroyAll();
    void OnClick(const std::string& pckgName);
    void QuitApplication();

    // ---- Videos --------------------------------------------------------------------------------
    // The video pass: fetches every listed video not yet on disk, then clears out unlisted ones.
    void StartDownloadingVideos();
    // The cached file of that video, when there is one.
    std::optional<std::string> GetPathToVideo(const std::string& filename) const;

    // ---- Steps, public for the tests that drive them -------------------------------------------
    // The catalogue pass over the cached copy.
    void ShowCrossPromoGames(const ImageNameList& imageNameList, const Grid& grid);
    // Adds a button for each listed game whose icon is on disk and not yet in the list.
    void DisplayAppIcon(const ImageNameList& imageNameList, const Grid& grid);
    bool jsonDownloaded() const { return isJSONDownloaded; }

protected:
    void onCreate() override;
    void onFocus(bool hasFocus) override;
    void onPause(bool paused) override;

private:
    engine::Routine GetJSONFile(ImageNameList imageNameList, Grid grid);
    void DownloadAppIcon(const std::string& imageName, const ImageNameList& imageNameList,
                         const Grid& grid);
    engine::Routine GetRemoteTexture(std::string imageName, ImageNameList imageNameList, Grid grid);
    engine::Routine DownloadVideo(std::string name, std::string url);
    engine::Routine ShowPicture(std::string path, engine::Ref<engine::SceneObject> display);
    void DeleteUnusedIcons();
    void DeleteUnusedVideos();

    // False (and a log line) when the built-in placeholder server is configured.
    bool serverConfigured();
    // True (and a log line, once) when a cache folder is a symbolic link: caching is off.
    bool cacheRefused();
    // Takes the games and videos of jsonData, logging skipped entries once per catalogue.
    void readEntries(std::size_t catalogueHash);
    // Whether `bytes` more for `path` keep `folder` within `limit`; when not, the file is
    // remembered as not cacheable for the run and that is logged.
    bool roomInCache(const std::string& folder, const std::string& path, std::uint64_t bytes,
                     std::uint64_t limit);

    bool isJSONDownloaded = false;
    bool placeholderLogged_ = false;
    bool cacheRefused_ = false;
    std::vector<CatalogueEntries::Game> games_;
    std::vector<CatalogueEntries::Video> videos_;
    std::optional<std::size_t> loggedCatalogue_;
    // The list and grid of the last refresh, for icons that an earlier refresh's fetch brings.
    std::pair<ImageNameList, Grid> latestRefresh_;
    FilesInFlight filesInFlight_;
    WorkSlots iconDownloads_{kIconsAtOnce};
    WorkSlots videoDownloads_{kVideosAtOnce};
    WorkSlots decodes_{kDecodesAtOnce, kDecodePixels};
    // Bytes being written into a cache folder now, not yet on disk.
    std::uint64_t videoBytesWriting_ = 0;
    // Files that do not fit their cache folder: not fetched again in this run.
    std::set<std::string> pastCacheSize_;
};

}  // namespace quenzo
