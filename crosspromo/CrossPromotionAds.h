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
// download in this run has been written, never while a new one is in flight. Every file is
// written whole (WholeFile), so a failed write keeps the old one. Names from the catalogue are
// bare file names: one with a folder separator, a parent step or an absolute path is skipped.
//
// One instance per run, kept across scene loads; a second copy destroys its own object on
// creation. Main thread, except the decoding and re-encoding of pictures, which run on worker
// tasks. Log lines start with "[crosspromo]", except a failed request's own error text and the
// "IOException while Json Write: " lines, which are logged bare.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/JsonValue.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <memory>
#include <optional>
#include <string>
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

    bool isJSONDownloaded = false;
    bool placeholderLogged_ = false;
};

}  // namespace quenzo
