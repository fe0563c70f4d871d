/*
 * Binds the banner unit id, the SDK key and the per-platform unit ids to content names; the plain
 * _interstitialUnitId and _rewardedUnitId are not registered, so content cannot set them through
 * this description.
 */
#include "game/advertising/ApplovinMediator.h"

#include "engine/content/ComponentType.h"

namespace furnish::Advertising {

void ApplovinMediator::Describe(ComponentType<ApplovinMediator>& type) {
    type.Field("_sdkKey", &ApplovinMediator::_sdkKey)
        .Field("_bannerUnitId", &ApplovinMediator::_bannerUnitId)
        .Field("_interstitialIosUnitId", &ApplovinMediator::_interstitialIosUnitId)
        .Field("_rewardedIosUnitId", &ApplovinMediator::_rewardedIosUnitId)
        .Field("_interstitialAndroidUnitId", &ApplovinMediator::_interstitialAndroidUnitId)
        .Field("_rewardedAndroidUnitId", &ApplovinMediator::_rewardedAndroidUnitId);
}

} // namespace furnish::Advertising
