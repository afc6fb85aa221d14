// StreamVideo: the pop-up beside the continue offer that plays a promotion video of one of the
// studio's other games.
//
// Next to the WatchNow and NoThanks buttons it plays, silently and in a loop, a video from the
// promotion catalogue (CrossPromotionAds) with the game's title; a tap on VideoPromoButton opens
// that game's store page. The cached videos are offered in rotation, one per request, the position
// kept in the preferences under "NextGameIndex"; with no network, no catalogue parsed or nothing
// cached from the position on, the built-in default video with DefaultTitle and DefaultPackage.
//
// The game controller opens the pop-up (PlayCrossPromotionVideo) and closes it at game over and
// after a continue (HideCrossPromotionVideoPopupUI); the scene binds WatchNow and NoThanks. It
// sits on the pop-up's own object, beside the VideoPlayer, and belongs to the play scene.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoClip.h"

#include <optional>
#include <string>

namespace quenzo {

namespace engine {
class Button;
class Image;
class RawImage;
class SceneObject;
class Text;
class VideoPlayer;
}  // namespace engine

class StreamVideo : public engine::Component {
public:
    // The live pop-up; taken on start when empty or naming a destroyed one.
    static engine::Ref<StreamVideo> instance;

    // ---- Scene objects (set by the scene) --------------------------------------------------
    engine::Ref<engine::RawImage> rawImage;  // the video's current frame
private:
    engine::Ref<engine::VideoPlayer> videoPlayer;  // the player on the pop-up's own object
public:
    engine::VideoClipPtr DefaultVideoToPlay;
    engine::Ref<engine::Button> VideoPromoButton;  // a tap opens the shown game's store page
    engine::Ref<engine::Button> NoThanks;
    engine::Ref<engine::Button> WatchNow;
    engine::Ref<engine::Text> GameTitle;
    std::string DefaultTitle = "Spoonvale";
    std::string DefaultPackage = "6082715539";
    engine::Ref<engine::Image> WatchVideoPanelImage;  // the pop-up's backdrop
    engine::Ref<engine::Image> WatchVideoPopupImage;  // its frame
    engine::Ref<engine::Image> MaskImage;             // around the video
    // Over the video while it prepares.
    engine::Ref<engine::Image> LoadingIndicatorImage;
    // The indicator's spinner: enabled while the video prepares, disabled otherwise.
    engine::Ref<engine::Component> LoadingSpinner;
    // The other platform's toast: its first child carries the label.
    engine::Ref<engine::SceneObject> iOSToastMsg;

    // ---- Opening and closing ---------------------------------------------------------------
    // The continue offer opens: hides the pop-up with a request for the next video, then shows it.
    void PlayCrossPromotionVideo();
    // Hides the pop-up; after a continue (false) also requests the next video, at game over or
    // when a rewarded video was closed without reward (true) it only hides.
    void HideCrossPromotionVideoPopupUI(bool isGameOverHappened);

    // ---- For the scene to bind -------------------------------------------------------------
    // Steps the rotation back by one.
    void VideoAdWatchClosedWithoutReward();
    // No other game is ever reported installed.
    bool GameInstalled(const std::string& bundleID) const;
    // Shows `msg` in the toast object for 4 seconds.
    void ShowIOSToastMessage(const std::string& msg);

protected:
    void onStart() override;

private:
    void ShowCrossPromotionVideoPopupUI();
    void RequestCrossPromotionVideo();
    void ShowDefault();
    // Promotes the game `package` through VideoPromoButton, replacing earlier click actions.
    void promote(const std::string& title, const std::string& package);
    // Without a path the default video.
    engine::Routine PrepareVideo(std::optional<std::string> url);
    void OnClick(std::string pckgName);
    engine::Routine hideToastLater();

    void setLoading(bool waiting);
    void setVideoShown(bool shown);

    engine::RoutineHandle toastRoutine;  // the last auto-hide started; never cleared
};

}  // namespace quenzo
