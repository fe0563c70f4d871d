#include "game/advertising/MopubMediator.h"

#include "engine/content/ComponentType.h"

namespace furnish::Advertising {

MopubMediator::AdsUnitInfo& MopubMediator::GetAdUnit(const std::optional<std::string>& unitId) const {
    for (AdsUnitInfo& unit : _adsUnits) {
        if (unit._unitId == unitId) {
            return unit;
        }
    }
    AdsUnitInfo created;
    created._unitId = unitId;
    created._status = AdsUnitStatus::None;
    return _adsUnits.emplace_back(std::move(created));
}

bool MopubMediator::IsInterstitialReady() const {
    return GetAdUnit(_interstitialUnitId)._status == AdsUnitStatus::Ready;
}

bool MopubMediator::IsRewardedReady() const {
    return GetAdUnit(_rewardedUnitId)._status == AdsUnitStatus::Ready;
}

// The unit ids are settings assets nothing reads, so content sets none of them.
void MopubMediator::Describe(ComponentType<MopubMediator>& /*type*/) {}

} // namespace furnish::Advertising
