#pragma once

// Draws what the ad network has on screen as the game's own overlays, each
// marked as a test ad: a full-screen interstitial with a close button, a
// full-screen rewarded ad that counts down before it pays and may be closed,
// and a banner strip at the bottom of the screen. The overlays sit on a
// canvas above the game's, and the full-screen ones cover the whole screen
// with a hit target, so while one is up the game below takes no input.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace furnish {

class Button;
class SceneObject;
class Text;
template <typename T>
class ComponentType;

namespace Advertising {

class AdOverlay : public Component {
public:
    // Listener of both close buttons.
    void CloseButtonHandler();

    // Content fields: "_interstitialPanel", "_rewardedPanel", "_bannerStrip", "_interstitialCloseButton",
    // "_rewardedCloseButton", "_rewardedCountdownLabel".
    static void Describe(ComponentType<AdOverlay>& type);

protected:
    // Attaches the close listeners and shows what is on screen now.
    void OnBecameActive() override;
    // Detaches them.
    void OnBecameInactive() override;
    // Follows the network: the panel of the ad on screen, the countdown, the banner.
    void Update() override;

private:
    Ref<SceneObject> _interstitialPanel;
    Ref<SceneObject> _rewardedPanel;
    Ref<SceneObject> _bannerStrip;
    Ref<Button> _interstitialCloseButton;
    Ref<Button> _rewardedCloseButton;
    Ref<Text> _rewardedCountdownLabel;
    // The whole seconds last written into the countdown, so the label changes once a second.
    int _shownSecondsLeft = -1;
};

} // namespace Advertising
} // namespace furnish
