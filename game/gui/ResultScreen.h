#pragma once

// The level-complete screen: shows the reward, and its Continue button
// credits it, advances the stored level number, asks for an interstitial and
// leads on to the next level.

#include "engine/core/Object.h"
#include "game/gui/GUIScreen.h"

#include <cstdint>

namespace furnish {

class Button;
class Text;

class ResultScreen : public GUIScreen {
public:
    // Listener of the Continue button.
    void ContinueButtonHandler();

    // Content fields: those of GUIScreen, "_reward", "_rewardLabel", "_continueButton".
    static void Describe(ComponentType<ResultScreen>& type);

protected:
    // Writes the reward into its label and attaches the Continue listener.
    void OnBecameActive() override;
    // Detaches it.
    void OnBecameInactive() override;

private:
    std::int32_t _reward = 0;
    Ref<Text> _rewardLabel;
    Ref<Button> _continueButton;
};

} // namespace furnish
