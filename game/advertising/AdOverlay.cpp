/*
 * Mirrors the ad network's state in the overlay's panels, banner strip, close button and
 * countdown. Update polls the current network and corrects whatever differs, while the close
 * buttons send their click back to the network. The overlay does not hide a panel on a click
 * itself: the panel goes once the network stops reporting the ad.
 */
#include "game/advertising/AdOverlay.h"

#include "engine/content/ComponentType.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/ads/AdNetwork.h"

#include <fmt/format.h>

#include <cmath>

namespace furnish::Advertising {

namespace {
// Update runs repeatedly, so the object is switched only when its state differs. References that
// content left empty are skipped.
void ShowIf(const Ref<SceneObject>& object, bool shown) {
    if (object && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}
} // namespace

void AdOverlay::OnBecameActive() {
    for (const Ref<Button>& button : {_interstitialCloseButton, _rewardedCloseButton}) {
        if (button) {
            button->OnClick.Add(this, &AdOverlay::CloseButtonHandler);
        }
    }
    // Brings the panels in line at once instead of leaving them as authored until the next regular
    // update.
    Update();
}

void AdOverlay::OnBecameInactive() {
    for (const Ref<Button>& button : {_interstitialCloseButton, _rewardedCloseButton}) {
        if (button) {
            button->OnClick.Remove(this, &AdOverlay::CloseButtonHandler);
        }
    }
}

void AdOverlay::CloseButtonHandler() {
    ads::IAdNetwork::Current().CloseScreenAd();
}

void AdOverlay::Update() {
    const ads::IAdNetwork& network = ads::IAdNetwork::Current();
    const ads::ScreenAdKind onScreen = network.ScreenAd();
    ShowIf(_interstitialPanel, onScreen == ads::ScreenAdKind::Interstitial);
    ShowIf(_rewardedPanel, onScreen == ads::ScreenAdKind::Rewarded);
    ShowIf(_bannerStrip, network.IsBannerShown());
    if (onScreen != ads::ScreenAdKind::Rewarded) {
        // -1 marks that no countdown is written, so the next rewarded ad gets its label even if it
        // starts at the number the last one ended on.
        _shownSecondsLeft = -1;
        return;
    }
    // Rounded up, so 4.2 seconds show as 5 and 0.3 as 1. Zero is reached only when no time is
    // left, and that is when the close button appears and the label changes to "Reward earned".
    const int secondsLeft = static_cast<int>(std::ceil(network.ScreenAdSecondsLeft()));
    if (_rewardedCloseButton) {
        ShowIf(Ref<SceneObject>(&_rewardedCloseButton->Owner()), secondsLeft == 0);
    }
    if (_rewardedCountdownLabel && secondsLeft != _shownSecondsLeft) {
        _rewardedCountdownLabel->SetText(secondsLeft > 0 ? fmt::format("Reward in {} s", secondsLeft)
                                                         : std::string("Reward earned"));
    }
    _shownSecondsLeft = secondsLeft;
}

void AdOverlay::Describe(ComponentType<AdOverlay>& type) {
    type.Field("_interstitialPanel", &AdOverlay::_interstitialPanel)
        .Field("_rewardedPanel", &AdOverlay::_rewardedPanel)
        .Field("_bannerStrip", &AdOverlay::_bannerStrip)
        .Field("_interstitialCloseButton", &AdOverlay::_interstitialCloseButton)
        .Field("_rewardedCloseButton", &AdOverlay::_rewardedCloseButton)
        .Field("_rewardedCountdownLabel", &AdOverlay::_rewardedCountdownLabel);
}

} // namespace furnish::Advertising
