/*
 * Shows a banner for a set time when the player moves on from the last level and the list begins
 * again. OnNextLevel decides and starts the countdown in _left, Update runs it down, and a change
 * to another screen than the main one ends it early. A _left above zero means the countdown is
 * running.
 */
#include "game/gui/AllRoomsDoneBanner.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelsController.h"
#include "game/gui/GUIManager.h"
#include "game/persistence/Saves.h"

namespace furnish {

// With 5 levels, numbers 6 and 11 give true and 5 gives false. Number 1 is excluded, since (1 - 1)
// % 5 is also 0 although nothing has been finished yet.
bool AllRoomsDoneBanner::StartsListAgain(int nextLevel, int levelCount) {
    return levelCount > 0 && nextLevel > 1 && (nextLevel - 1) % levelCount == 0;
}

void AllRoomsDoneBanner::OnBecameActive() {
    if (_banner) {
        _banner->SetActive(false);
    }
    _left = 0.0f;
    GameEvents::OnNextLevel.Add(this, &AllRoomsDoneBanner::OnNextLevel);
    GUIManager::OnCurrentChanged.Add(this, &AllRoomsDoneBanner::OnScreenChanged);
}

void AllRoomsDoneBanner::OnBecameInactive() {
    GameEvents::OnNextLevel.Remove(this, &AllRoomsDoneBanner::OnNextLevel);
    GUIManager::OnCurrentChanged.Remove(this, &AllRoomsDoneBanner::OnScreenChanged);
}

void AllRoomsDoneBanner::OnScreenChanged(ScreenTypes screen) {
    // The main screen is exempt because the gameplay controller shows it in answer to the same
    // next-level event; the banner survives whichever handler runs first.
    if (screen != ScreenTypes::Main && _left > 0.0f) {
        _left = 0.0f;
        if (_banner) {
            _banner->SetActive(false);
        }
    }
}

void AllRoomsDoneBanner::OnNextLevel() {
    GameplayController* gameplay = GameplayController::Instance();
    const LevelsController* levels = gameplay ? gameplay->LevelsController() : nullptr;
    if (!levels || !_banner) {
        return;
    }
    // The number is already raised when the event arrives, so it names the level about to be
    // played.
    const int nextLevel = Saves::CurrentLevel().Value();
    if (!StartsListAgain(nextLevel, levels->LevelCount())) {
        return;
    }
    _banner->SetActive(true);
    _left = _seconds;
    TraceLine("all_rooms_done").Field("levels", levels->LevelCount()).Field("next_level", nextLevel);
    PlayGameSound(GameSound::READY);
}

void AllRoomsDoneBanner::Update() {
    if (_left <= 0.0f) {
        return;
    }
    // Unscaled time keeps the countdown independent of the game's time scale.
    _left -= Time::UnscaledDeltaTime();
    if (_left <= 0.0f && _banner) {
        _banner->SetActive(false);
    }
}

void AllRoomsDoneBanner::Describe(ComponentType<AllRoomsDoneBanner>& type) {
    type.Field("_banner", &AllRoomsDoneBanner::_banner).Field("_seconds", &AllRoomsDoneBanner::_seconds);
}

} // namespace furnish
