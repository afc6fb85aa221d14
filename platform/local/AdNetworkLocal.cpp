/*
 * Simulates loading and showing ads by queueing requests and working them off in pump(). A load
 * goes from request() through completeDueLoads() to complete(), which hands out an AdLocal; its
 * show() comes back through present(), after which successive pumps call open(), then advance()
 * until close(). showing_ and opened_ select that step. Callbacks may add to the lists being
 * walked, so entries are moved or copied out before a handler runs.
 */
#include "platform/local/AdNetworkLocal.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "platform/local/AdLocal.h"
#include "platform/local/ApplicationStateRelay.h"
#include "platform/local/TestAdCreative.h"

namespace quenzo {

using engine::Log;

namespace {

// The stream the fill is drawn from: the run's seed, moved away from the game's own streams.
constexpr uint64_t kFillStreamSalt = 0x6a09e667f3bcc909ULL;

// The engine's clock is a sum of frame times; a load due at 0.5 s must not slip a frame because
// thirty sixtieths add up to 0.4999999.
constexpr double kTimeSlack = 1e-9;

const AdReward kReward{"Reward", 1.0};

void traceAd(engine::Trace& out, AdFormat format, const std::string& unitId, const char* event,
             nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json line{
        {"format", adFormatName(format)}, {"unit", unitId}, {"event", event}};
    line.update(fields);
    out.write("ad", line);
}

void traceAd(engine::Trace& out, const AdLocal& ad, const char* event,
             nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    traceAd(out, ad.format(), ad.unitId(), event, std::move(fields));
}

}  // namespace

AdNetworkLocal::AdNetworkLocal(engine::World& world, Config config)
    : engine_(world), config_(std::move(config)), fill_(config_.seed ^ kFillStreamSalt) {
    std::weak_ptr<bool> alive = alive_;
    creative_ = TestAdCreative::create(engine_, [this, alive] {
        if (!alive.expired()) {
            closeRequested();
        }
    });
    engine::SceneObject& watcher = engine_.createObject("AdNetwork");
    engine_.keepAcrossScenes(watcher);
    ApplicationStateRelay& relay = watcher.addComponent<ApplicationStateRelay>();
    relay.setTarget([this](bool paused) { applicationPaused(paused); });
    relay_ = relay;
    pump_ = engine_.addFramePump([this] { pump(); });
}

AdNetworkLocal::~AdNetworkLocal() {
    // The pump goes first so that no frame step runs during teardown. Resetting alive_, the only
    // owning pointer, then expires the weak copies held by ads and by the close button.
    pump_.reset();
    alive_.reset();
    if (ApplicationStateRelay* relay = relay_.get()) {
        // The relay's callback holds a bare this with no liveness check, so it is cleared before
        // the object is destroyed.
        relay->setTarget(nullptr);
        engine_.destroy(relay->sceneObject());
    }
    if (TestAdCreative* creative = creative_.get()) {
        engine_.destroy(creative->sceneObject());
    }
}

// ---- AdSdk --------------------------------------------------------------------------------------

void AdNetworkLocal::initialize(std::function<void()> done) {
    if (done) {
        readyCalls_.push_back(std::move(done));
    }
}

void AdNetworkLocal::load(AdFormat format, const std::string& unitId, LoadDone done) {
    request(format, unitId, nullptr, std::move(done));
}

void AdNetworkLocal::loadAppOpen(const std::string& unitId, AdOrientation orientation,
                                 LoadDone done) {
    // The orientation reaches only the trace line; anything but LandscapeLeft is written as
    // portrait.
    request(AdFormat::AppOpen, unitId,
            orientation == AdOrientation::LandscapeLeft ? "landscape_left" : "portrait",
            std::move(done));
}

std::string AdNetworkLocal::testUnitId(AdFormat format) const {
    // The test units the network publishes for every app.
    static const PerAdFormat<std::string> kTestUnits = [] {
        PerAdFormat<std::string> units;
        units[AdFormat::Interstitial] = "ca-app-pub-3940256099942544/1033173712";
        units[AdFormat::AppOpen] = "ca-app-pub-3940256099942544/3419835294";
        units[AdFormat::Rewarded] = "ca-app-pub-3940256099942544/5224354917";
        return units;
    }();
    return kTestUnits[format];
}

void AdNetworkLocal::addAppStateListener(std::function<void(AppState)> listener) {
    if (listener) {
        appStateListeners_.push_back(std::move(listener));
    }
}

void AdNetworkLocal::addPresentationListener(std::function<void(AdPresentation)> listener) {
    if (listener) {
        presentationListeners_.push_back(std::move(listener));
    }
}

void AdNetworkLocal::presented(AdPresentation event) {
    // The count is fixed first: a listener added by a listener hears the next event. Each is
    // copied because such an addition can reallocate the vector under the running function.
    const std::size_t count = presentationListeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::function<void(AdPresentation)> listener = presentationListeners_[i];
        listener(event);
    }
}

// ---- Loading ------------------------------------------------------------------------------------

double AdNetworkLocal::now() const {
    // Unscaled: a game paused at time scale 0 (no focus) still gets its ads.
    return engine_.time().realtimeSinceStartup();
}

void AdNetworkLocal::request(AdFormat format, const std::string& unitId, const char* orientation,
                             LoadDone done) {
    const Settings::AdNetworkFormat& settings = config_.formats[format];
    // One draw per request, whatever comes of it, so the stream never depends on the network.
    const bool filled = fill_.value() < settings.fill;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    if (orientation != nullptr) {
        fields["orientation"] = orientation;
    }
    traceAd(engine_.trace(), format, unitId, "load", std::move(fields));
    // Requested at 10.0 s with a latency of 0.5 s, a load is due at 10.5 s. The fill is settled
    // here, but reachability is not looked at until complete().
    loads_.push_back({.format = format,
                      .unitId = unitId,
                      .due = now() + settings.latencySeconds,
                      .filled = filled,
                      .done = std::move(done)});
}

// Works in request order, not by due time: of two loads due in the same pump, the one asked for
// first completes first.
void AdNetworkLocal::completeDueLoads() {
    const double time = now() + kTimeSlack;
    // Loads requested from a completion wait for the next pump, so a game that asks again on
    // every failure cannot hold up the frame.
    const std::size_t count = loads_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (loads_[i].finished || loads_[i].due > time) {
            continue;
        }
        // Moved out before the call because done() may request another load, and that push_back
        // can move every element. Removal waits until the loop is over so the indexes hold.
        PendingLoad load = std::move(loads_[i]);
        loads_[i].finished = true;
        complete(std::move(load));
    }
    std::erase_if(loads_, [](const PendingLoad& load) { return load.finished; });
}

// Reachability is tested first and at completion time, so going offline during the latency fails
// even a load that drew a fill, and an unfilled one then reports the network error.
void AdNetworkLocal::complete(PendingLoad load) {
    std::optional<AdError> error;
    if (!config_.isNetworkReachable()) {
        error = AdError{.code = kNetworkErrorCode, .message = "Network error: no connection"};
    } else if (!load.filled) {
        error = AdError{.code = kNoFillCode, .message = config_.formats[load.format].failMessage};
    }
    if (error) {
        traceAd(engine_.trace(), load.format, load.unitId, "failed",
                {{"code", error->code}, {"message", error->message}});
        Log::info("[ads] {} load for {} failed: {}", adFormatName(load.format), load.unitId,
                  error->message);
        if (load.done) {
            load.done(nullptr, std::move(error));
        }
        return;
    }
    // The network keeps no pointer to a loaded ad until present(), so with an empty done the ad is
    // freed on return.
    auto ad = std::make_shared<AdLocal>(*this, alive_, load.format, load.unitId);
    traceAd(engine_.trace(), *ad, "loaded");
    if (load.done) {
        load.done(std::move(ad), std::nullopt);
    }
}

// ---- Showing ------------------------------------------------------------------------------------

void AdNetworkLocal::present(std::shared_ptr<AdLocal> ad) {
    if (ad->wasDestroyed()) {
        Log::warning("[ads] show() on a destroyed {} ad ignored", adFormatName(ad->format()));
        return;
    }
    std::optional<AdError> error;
    // The state is tested before showing_, so showing the ad that is already up gives code 1, not
    // 3.
    if (ad->state() != AdLocal::State::Loaded) {
        error = AdError{.code = 1, .message = "The ad has already been shown."};
    } else if (showing_) {
        error = AdError{.code = 3, .message = "Another ad is already showing."};
    }
    if (error) {
        showFailures_.push_back({std::move(ad), std::move(*error)});
        return;
    }
    traceAd(engine_.trace(), *ad, "shown");
    ad->markShowing();
    // From here further shows fail, and opened_ being false makes pump() open the ad. Clearing
    // closeRequested_ drops a close pressed while no ad was up.
    showing_ = std::move(ad);
    opened_ = false;
    rewardGranted_ = false;
    closeRequested_ = false;
}

void AdNetworkLocal::deliverShowFailures() {
    const std::size_t count = showFailures_.size();
    for (std::size_t i = 0; i < count; ++i) {
        ShowFailure failure = std::move(showFailures_[i]);
        traceAd(engine_.trace(), *failure.ad, "failed_to_show",
                {{"message", failure.error.message}});
        // The trace and the listeners get the failure even if the ad was destroyed meanwhile;
        // raise() then keeps it from the game's handler.
        presented(AdPresentation::FailedToShow);
        failure.ad->raise(&Ad::Events::failedToShow, failure.error);
    }
    // Failures queued by a handler sit after the first count entries, so they survive the erase
    // and go out in the next pump.
    showFailures_.erase(showFailures_.begin(),
                        showFailures_.begin() + static_cast<std::ptrdiff_t>(count));
}

void AdNetworkLocal::open() {
    // The ad's own screen comes up first, as its activity does, and the game loses the focus.
    std::shared_ptr<AdLocal> ad = showing_;
    opened_ = true;
    openedAt_ = now();
    if (TestAdCreative* creative = creative_.get()) {
        creative->open(ad->format(), ad->unitId());
        creative->showRemaining(ad->format(), config_.formats[ad->format()].lengthSeconds);
    }
    engine_.sendFocus(false);

    traceAd(engine_.trace(), *ad, "opened");
    presented(AdPresentation::Opened);
    // raise() tests for destruction each time, so an opened handler that destroys the ad silences
    // impression and paid, while their trace lines are still written.
    ad->raise(&Ad::Events::opened);
    traceAd(engine_.trace(), *ad, "impression");
    ad->raise(&Ad::Events::impression);
    const Settings::AdNetworkFormat& settings = config_.formats[ad->format()];
    const AdValue value{.micros = settings.paidMicros,
                        .currencyCode = settings.currency,
                        .precision = static_cast<AdPrecision>(settings.precision)};
    traceAd(engine_.trace(), *ad, "paid",
            {{"micros", value.micros},
             {"currency", value.currencyCode},
             {"precision", adPrecisionName(value.precision)}});
    ad->raise(&Ad::Events::paid, value);
}

void AdNetworkLocal::advance() {
    std::shared_ptr<AdLocal> ad = showing_;
    const double length = config_.formats[ad->format()].lengthSeconds;
    // Opened at 10.0 with a length of 5, an ad at 15.0 has elapsed 5.000000001 and counts as run.
    // The remaining time passed below is then negative, and keeps falling while a windowed ad
    // waits for its button.
    const double elapsed = now() + kTimeSlack - openedAt_;
    const bool ranItsLength = elapsed >= length;
    if (TestAdCreative* creative = creative_.get()) {
        creative->showRemaining(ad->format(), length - elapsed);
    }
    // rewardGranted_ limits the reward to one, as a windowed ad passes here each pump after its
    // length. A close requested before this pump forfeits it, even if the length runs out now.
    if (ad->format() == AdFormat::Rewarded && ranItsLength && !rewardGranted_ && !closeRequested_) {
        rewardGranted_ = true;
        traceAd(engine_.trace(), *ad, "reward",
                {{"reward_type", kReward.type}, {"reward_amount", kReward.amount}});
        ad->raise(&Ad::Events::reward, kReward);
    }
    // Decided after the reward, so a headless rewarded ad raises reward and then closed within one
    // pump.
    const bool closesByItself = config_.presentation == Presentation::Headless && ranItsLength;
    if (closeRequested_ || closesByItself) {
        close();
    }
}

void AdNetworkLocal::close() {
    // showing_ is emptied before any handler runs, so a closed handler can show the next ad and
    // present() accepts it. The local pointer keeps the old ad alive meanwhile.
    std::shared_ptr<AdLocal> ad = std::move(showing_);
    showing_.reset();
    closeRequested_ = false;
    ad->markShown();
    if (TestAdCreative* creative = creative_.get()) {
        creative->close();
    }
    traceAd(engine_.trace(), *ad, "closed");
    presented(AdPresentation::Closed);
    ad->raise(&Ad::Events::closed);
    // A player who left meanwhile gets the focus back on the return, not now.
    if (appState_ == AppState::Foreground) {
        engine_.sendFocus(true);
    }
}

// ---- The frame and the application --------------------------------------------------------------

void AdNetworkLocal::pump() {
    // An idle network costs one look at four lists.
    if (readyCalls_.empty() && loads_.empty() && showFailures_.empty() && !showing_) {
        return;
    }
    if (!readyCalls_.empty()) {
        // The list is emptied before the calls, so an initialize() made from one of them is
        // answered by the next pump.
        std::vector<std::function<void()>> calls = std::move(readyCalls_);
        readyCalls_.clear();
        Log::info("[ads] ad network ready");
        for (auto& call : calls) {
            call();
        }
    }
    // Callbacks come before the ad step, so an ad shown from a load callback is found by the check
    // below and opens in this same pump.
    completeDueLoads();
    deliverShowFailures();
    // Opening and advancing take separate pumps, so even an ad of zero length stays up until the
    // next one.
    if (showing_ && !opened_) {
        open();
    } else if (showing_) {
        advance();
    }
}

void AdNetworkLocal::applicationPaused(bool paused) {
    const AppState state = paused ? AppState::Background : AppState::Foreground;
    // A repeated notice is dropped. As appState_ starts at Foreground, a resume with no pause
    // before it is not reported.
    if (state == appState_) {
        return;
    }
    // close() reads this to decide whether to give the focus back.
    appState_ = state;
    Log::info("[ads] application state {}", paused ? "Background" : "Foreground");
    const std::size_t count = appStateListeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy: a listener may add another, which moves the list.
        const std::function<void(AppState)> listener = appStateListeners_[i];
        listener(state);
    }
}

}  // namespace quenzo
