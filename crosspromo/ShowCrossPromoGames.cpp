/*
 * Starts a routine on enabling that hands the shared promotion component this object as host, with
 * the scene's template, container and indicator.
 */
#include "crosspromo/ShowCrossPromoGames.h"

#include "crosspromo/CrossPromotionAds.h"
#include "engine/core/SceneObject.h"

namespace quenzo {

void ShowCrossPromoGames::onEnable() {
    startRoutine(LoadCrossPromotion());
}

engine::Routine ShowCrossPromoGames::LoadCrossPromotion() {
    co_await engine::endOfFrame();
    if (CrossPromotionAds* promotion = CrossPromotionAds::instance.get()) {
        // Clearing comes before Show, since DestroyAll would also take buttons the refresh had
        // already made.
        promotion->DestroyAll();
        promotion->Show(sceneObject(), PrototypeButton, PrototypeContent, PrototypeLoading);
    }
}

void ShowCrossPromoGames::QuitApplication() {
    if (CrossPromotionAds* promotion = CrossPromotionAds::instance.get()) {
        promotion->QuitApplication();
    }
}

}  // namespace quenzo
