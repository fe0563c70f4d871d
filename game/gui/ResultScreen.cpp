#include "game/gui/ResultScreen.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/advertising/AdvertisingManager.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameFeedback.h"
#include "game/persistence/Saves.h"

#include <fmt/format.h>

namespace furnish {

namespace {
// The placement the ad events report for the interstitial asked for after a level.
constexpr const char* RESULT_SCREEN_PLACEMENT = "Result_screen";
} // namespace

void ResultScreen::OnBecameActive() {
    if (_rewardLabel) {
        _rewardLabel->SetText(fmt::format("{}", _reward));
    } else {
        Log::Error("'{}': the result screen has no reward label", Owner().Path());
    }
    if (_continueButton) {
        _continueButton->OnClick.Add(this, &ResultScreen::ContinueButtonHandler);
    } else {
        Log::Error("'{}': the result screen has no continue button", Owner().Path());
    }
}

void ResultScreen::OnBecameInactive() {
    if (_continueButton) {
        _continueButton->OnClick.Remove(this, &ResultScreen::ContinueButtonHandler);
    }
}

void ResultScreen::ContinueButtonHandler() {
    // Both stop at the largest number they can hold rather than wrap round.
    PrefsInt& softCurrency = Saves::SoftCurrency();
    if (!softCurrency.Add(_reward)) {
        Log::Warning("the reward of {} does not fit the balance; it stays at {}", _reward,
                     softCurrency.Value());
    }
    TraceLine("reward_credited").Field("reward", _reward).Field("balance", softCurrency.Value());
    PlayGameSound(GameSound::COINS);

    PrefsInt& currentLevel = Saves::CurrentLevel();
    if (!currentLevel.Add(1)) {
        Log::Warning("level {} is the last level number; the game stays on it", currentLevel.Value());
    }

    // The request returns at once and nothing here waits for the ad; the trace line marks it so the
    // road of a level can be followed whether or not an ad is shown.
    TraceLine("interstitial_requested").Field("placement", RESULT_SCREEN_PLACEMENT);
    if (Advertising::AdvertisingManager* ads = Advertising::AdvertisingManager::Instance()) {
        ads->ShowInterstitial(RESULT_SCREEN_PLACEMENT);
    }

    GameEvents::OnNextLevel.Raise();
}

void ResultScreen::Describe(ComponentType<ResultScreen>& type) {
    type.Base<GUIScreen>()
        .Field("_reward", &ResultScreen::_reward)
        .Field("_rewardLabel", &ResultScreen::_rewardLabel)
        .Field("_continueButton", &ResultScreen::_continueButton);
}

} // namespace furnish
