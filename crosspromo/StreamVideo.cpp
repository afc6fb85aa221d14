/*
 * Plays one promotion video in a pop-up and points its button at the promoted game's store page. A
 * request walks the catalogue's video entries from a stored position, takes the first whose file
 * is cached, sets title and click action through promote, and starts PrepareVideo, which polls the
 * player each frame. Showing does not wait for that: it displays the picture if the player is
 * ready and otherwise the indicator, which PrepareVideo later swaps for the picture. onStart has
 * to run first, because it finds the player these steps share.
 */
#include "crosspromo/StreamVideo.h"

#include "crosspromo/CrossPromotionAds.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "platform/PreferenceStore.h"

#include <utility>

namespace quenzo {

using engine::Log;
using engine::SceneObject;

engine::Ref<StreamVideo> StreamVideo::instance;

namespace {

constexpr const char* kNextGameIndex = "NextGameIndex";
constexpr const char* kVideoEntries = "VideoPromotionDetails";
constexpr const char* kEntryFields = "packagename_videoname_gamename_url";
// Positions in an entry's field array.
constexpr std::size_t kPackageName = 0;
constexpr std::size_t kVideoName = 1;
constexpr std::size_t kGameName = 2;

constexpr float kShownAlpha = 1.0f;
constexpr float kHiddenAlpha = 0.0f;
constexpr float kWaitingAlpha = 0.35f;
constexpr double kToastSeconds = 4.0;

engine::Color white(float alpha) {
    return {1.0f, 1.0f, 1.0f, alpha};
}

// Replaces the whole colour with white at this alpha, so a tint set in the scene does not survive.
template <typename T>
void setAlpha(const engine::Ref<T>& graphic, float alpha) {
    if (T* live = graphic.get()) {
        live->color = white(alpha);
    }
}

template <typename T>
void setDisplayEnabled(const engine::Ref<T>& graphic, bool enabled) {
    if (T* live = graphic.get()) {
        live->setEnabled(enabled);
    }
}

template <typename T>
void setObjectActive(const engine::Ref<T>& component, bool active) {
    if (T* live = component.get()) {
        live->sceneObject().setActive(active);
    }
}

// The catalogue's video entries, or an empty value when no catalogue with them has been parsed.
engine::JsonValue videoEntries(const CrossPromotionAds& catalogue) {
    if (catalogue.jsonData.empty() || !catalogue.jsonData.has(kVideoEntries)) {
        return {};
    }
    return catalogue.jsonData[kVideoEntries];
}

std::string entryField(const engine::JsonValue& entry, std::size_t position) {
    return entry[kEntryFields][position].text();
}

}  // namespace

void StreamVideo::onStart() {
    if (!instance) {
        instance = this;
    }
    videoPlayer = getComponent<engine::VideoPlayer>();
}

// ---- Opening and closing -------------------------------------------------------------------

void StreamVideo::PlayCrossPromotionVideo() {
    // Hiding must come first: in the other order it would close the pop-up just opened and switch
    // off the indicator of a video still preparing.
    HideCrossPromotionVideoPopupUI(false);
    ShowCrossPromotionVideoPopupUI();
}

void StreamVideo::HideCrossPromotionVideoPopupUI(bool isGameOverHappened) {
    Log::info("HideCrossPromotionVideoPopupUI ++++++++");
    setDisplayEnabled(WatchVideoPanelImage, false);
    setDisplayEnabled(WatchVideoPopupImage, false);
    setVideoShown(false);
    setAlpha(LoadingIndicatorImage, kHiddenAlpha);
    setLoading(false);
    if (!isGameOverHappened) {
        RequestCrossPromotionVideo();
    }
}

void StreamVideo::ShowCrossPromotionVideoPopupUI() {
    setDisplayEnabled(WatchVideoPanelImage, true);
    setDisplayEnabled(WatchVideoPopupImage, true);
    setVideoShown(true);
    engine::VideoPlayer* player = videoPlayer.get();
    // Only alpha separates the two states: picture 1 and indicator 0 when prepared, picture 0 and
    // indicator 0.35 while waiting, until PrepareVideo swaps them.
    if (player != nullptr && player->isPrepared()) {
        setAlpha(LoadingIndicatorImage, kHiddenAlpha);
        setAlpha(rawImage, kShownAlpha);
    } else {
        setAlpha(rawImage, kHiddenAlpha);
        setAlpha(LoadingIndicatorImage, kWaitingAlpha);
        setLoading(true);
    }
    if (player != nullptr) {
        player->Play();
    }
}

void StreamVideo::setVideoShown(bool shown) {
    setObjectActive(MaskImage, shown);
    setObjectActive(rawImage, shown);
    setObjectActive(GameTitle, shown);
    setObjectActive(VideoPromoButton, shown);
    setObjectActive(NoThanks, shown);
    setObjectActive(WatchNow, shown);
}

void StreamVideo::setLoading(bool waiting) {
    if (engine::Component* spinner = LoadingSpinner.get()) {
        spinner->setEnabled(waiting);
    }
}

// ---- Choosing the video --------------------------------------------------------------------

void StreamVideo::RequestCrossPromotionVideo() {
    // Without a network the default is shown even when catalogue videos are cached.
    if (!service<engine::System>().isNetworkReachable()) {
        ShowDefault();
        return;
    }
    CrossPromotionAds* catalogue = CrossPromotionAds::instance.get();
    // Title, click action and player stay as the previous request left them.
    if (catalogue == nullptr) {
        return;
    }
    // The choice below does not wait for these downloads, so a video fetched now can be offered
    // only by a later request.
    catalogue->StartDownloadingVideos();
    const engine::JsonValue entries = videoEntries(*catalogue);
    if (entries.empty()) {
        ShowDefault();
        return;
    }
    const int n = static_cast<int>(entries.size());
    if (n == 0) {
        return;
    }

    PreferenceStore& preferences = service<PreferenceStore>();
    int start = preferences.getInt(kNextGameIndex);
    // The position can be n after a full walk, beyond it when the catalogue has shrunk, or -1
    // after a step back from 0.
    if (start >= n || start < 0) {
        start = 0;
        preferences.setInt(kNextGameIndex, start);
    }
    // Entries before the start wait for a later request: the rotation does not wrap here.
    for (int i = start; i < n; ++i) {
        // Counted before the checks, so skipped entries use up their turn too. With n = 3 and a
        // stored 1, entry 1 uncached and entry 2 cached, the position goes to 2, then 3, and entry
        // 2 plays; the next request finds 3 >= 3 and starts at 0.
        preferences.setInt(kNextGameIndex, preferences.getInt(kNextGameIndex) + 1);
        const engine::JsonValue entry = entries[static_cast<std::size_t>(i)];
        const std::string videoName = entryField(entry, kVideoName);
        if (videoName.empty()) {
            continue;
        }
        const std::optional<std::string> path = catalogue->GetPathToVideo(videoName);
        if (path) {
            promote(entryField(entry, kGameName), entryField(entry, kPackageName));
            startRoutine(PrepareVideo(*path));
            return;
        }
    }
    ShowDefault();
}

void StreamVideo::ShowDefault() {
    promote(DefaultTitle, DefaultPackage);
    startRoutine(PrepareVideo(std::nullopt));
}

void StreamVideo::promote(const std::string& title, const std::string& package) {
    if (engine::Text* label = GameTitle.get()) {
        label->setText(title);
    }
    if (engine::Button* button = VideoPromoButton.get()) {
        // Without this, one tap would run the action of each game promoted so far.
        button->removeAllClickActions();
        // The action holds a Ref instead of this, so a tap after the pop-up is destroyed finds
        // null and does nothing.
        engine::Ref<StreamVideo> self(this);
        button->addClickAction([self, package] {
            if (StreamVideo* live = self.get()) {
                live->OnClick(package);
            }
        });
    }
}

engine::Routine StreamVideo::PrepareVideo(std::optional<std::string> url) {
    engine::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr) {
        Log::warning("[video] the promotion pop-up has no video player");
        co_return;
    }
    // The promotion plays silently and in a loop, started by the pop-up, never on load.
    player->playOnAwake = false;
    player->isLooping = true;
    player->aspectRatio = engine::VideoAspectRatio::FitInside;
    player->SetDirectAudioMute(0, true);
    player->audioOutputMode = engine::VideoAudioOutputMode::None;
    if (url) {
        player->source = engine::VideoSource::Url;
        player->url = *url;
    } else {
        player->source = engine::VideoSource::VideoClip;
        player->clip = DefaultVideoToPlay;
    }
    player->Prepare();

    // A video that never prepares (not a video, cut short) leaves the spinner turning.
    while (true) {
        // Looked up again each frame: the player may be destroyed while the routine is suspended,
        // and a pointer kept from before would dangle.
        player = videoPlayer.get();
        if (player == nullptr) {
            co_return;
        }
        if (player->isPrepared()) {
            break;
        }
        co_await engine::nextFrame();
    }
    Log::info("Done Preparing Video");
    setAlpha(rawImage, kShownAlpha);
    setAlpha(LoadingIndicatorImage, kHiddenAlpha);
    setLoading(false);
    if (engine::RawImage* picture = rawImage.get()) {
        picture->setTexture(player->texture());
    }
}

// ---- The store page ------------------------------------------------------------------------

void StreamVideo::OnClick(std::string pckgName) {
    // The title on show decides: a catalogue game of that title opens its own page, even when
    // the default title happens to be one of them.
    if (const CrossPromotionAds* catalogue = CrossPromotionAds::instance.get()) {
        const engine::JsonValue entries = videoEntries(*catalogue);
        const engine::Text* label = GameTitle.get();
        const std::string shown = label != nullptr ? label->text() : std::string();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The first entry with the shown title wins; with no match, as for a default title the
            // catalogue does not list, the package given to promote is opened.
            if (entryField(entries[i], kGameName) == shown) {
                pckgName = entryField(entries[i], kPackageName);
                break;
            }
        }
    }
    service<engine::System>().openAddress("market://details?id=" + pckgName);
}

// ---- For the scene to bind -----------------------------------------------------------------

void StreamVideo::VideoAdWatchClosedWithoutReward() {
    PreferenceStore& preferences = service<PreferenceStore>();
    // After entry 1 has played the position is 2; stepping back to 1 makes the next request try
    // entry 1 again. A result of -1 is left for that request to reset to 0.
    preferences.setInt(kNextGameIndex, preferences.getInt(kNextGameIndex) - 1);
}

bool StreamVideo::GameInstalled(const std::string& /*bundleID*/) const {
    return false;
}

void StreamVideo::ShowIOSToastMessage(const std::string& msg) {
    SceneObject* toast = iOSToastMsg.get();
    if (toast == nullptr) {
        return;
    }
    // The handle stays set after its routine ends, so this also runs for a finished toast.
    // Stopping the old routine keeps it from cutting the new message short: shown at 0 s and again
    // at 3 s, the toast hides at 7 s, not 4 s.
    if (toastRoutine) {
        toast->setActive(false);
        stopRoutine(toastRoutine);
    }
    toast->setActive(true);
    if (toast->transform().childCount() > 0) {
        if (auto* label = toast->transform().child(0).sceneObject().getComponent<engine::Text>()) {
            label->setText(msg);
        }
    }
    toastRoutine = startRoutine(hideToastLater());
}

engine::Routine StreamVideo::hideToastLater() {
    co_await engine::waitSeconds(kToastSeconds);
    // Looked up after the wait, since the toast may have been destroyed meanwhile.
    SceneObject* toast = iOSToastMsg.get();
    if (toast != nullptr && toast->activeSelf()) {
        toast->setActive(false);
    }
}

}  // namespace quenzo
