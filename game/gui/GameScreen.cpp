/*
 * Connects the in-play buttons and camera toggle to the game. While the screen is active, presses
 * become GameEvents or a camera mode, and the event that all interiors are placed brings up the
 * Ready button. Each listener added on activation has its matching removal on deactivation, so a
 * handler added to one side needs its counterpart on the other.
 */
#include "game/gui/GameScreen.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/GameplayController.h"
#include "game/gui/ConfirmDialog.h"

namespace furnish {

void GameScreen::OnBecameActive() {
    // These three are required: if one is missing, no listener is attached at all. The
    // confirmation dialog is optional and checked separately below.
    if (!_2dCameraToggle || !_readyButton || !_restartButton) {
        Log::Error("'{}': the game screen misses its camera toggle, Ready or Restart button", Owner().Path());
        return;
    }
    // The toggle reports only changes, so its present state has to be applied by hand when the
    // screen appears.
    CheckCamera(_2dCameraToggle->IsOn());
    _readyButton->Owner().SetActive(false);
    _readyButton->OnClick.Add(this, &GameScreen::ReadyButtonHandler);
    _2dCameraToggle->OnValueChanged.Add(this, &GameScreen::Toggle2DCameraHandler);
    _restartButton->OnClick.Add(this, &GameScreen::RestartButtonHandler);
    GameEvents::OnAllInteriorsPlaced.Add(this, &GameScreen::OnAllInteriorsPlaced);
    if (_restartConfirmation) {
        // A question left open when the screen was last hidden must not greet the player again.
        _restartConfirmation->Close();
        _restartConfirmation->OnConfirmed.Add(this, &GameScreen::RestartConfirmed);
    }
}

void GameScreen::OnBecameInactive() {
    // Each reference is tested on its own, because activation may have stopped early over a
    // missing one.
    if (_2dCameraToggle) {
        _2dCameraToggle->OnValueChanged.Remove(this, &GameScreen::Toggle2DCameraHandler);
    }
    if (_readyButton) {
        _readyButton->OnClick.Remove(this, &GameScreen::ReadyButtonHandler);
    }
    if (_restartButton) {
        _restartButton->OnClick.Remove(this, &GameScreen::RestartButtonHandler);
    }
    GameEvents::OnAllInteriorsPlaced.Remove(this, &GameScreen::OnAllInteriorsPlaced);
    if (_restartConfirmation) {
        _restartConfirmation->OnConfirmed.Remove(this, &GameScreen::RestartConfirmed);
    }
}

void GameScreen::Toggle2DCameraHandler(bool isActive) {
    CheckCamera(isActive);
}

void GameScreen::CheckCamera(bool is2d) {
    GameplayController* gameplay = GameplayController::Instance();
    // Without a gameplay controller there is no camera to move, and the request is dropped
    // silently; a controller without a camera is logged as an error.
    if (!gameplay) {
        return;
    }
    furnish::CameraController* camera = gameplay->CameraController();
    if (!camera) {
        Log::Error("'{}': the gameplay controller has no camera controller", gameplay->Owner().Path());
        return;
    }
    camera->SetMode(is2d ? GameCameraMode::two_dem : GameCameraMode::three_dem);
}

void GameScreen::ReadyButtonHandler() {
    GameEvents::OnLevelComplete.Raise();
}

void GameScreen::RestartButtonHandler() {
    // A room with nothing placed yet loses nothing, so it restarts without a question.
    GameplayController* gameplay = GameplayController::Instance();
    const BoxesController* boxes = gameplay ? gameplay->BoxesController() : nullptr;
    // The question needs a dialog, a box controller and at least one placed item. If any of them
    // is missing, the restart goes ahead at once.
    if (_restartConfirmation && boxes && boxes->PlacedCount() > 0) {
        _restartConfirmation->Open();
        return;
    }
    GameEvents::OnLevelRestarted.Raise();
}

void GameScreen::RestartConfirmed() {
    GameEvents::OnLevelRestarted.Raise();
}

void GameScreen::OnAllInteriorsPlaced() {
    if (!_readyButton) {
        return;
    }
    // Undoes the hiding done on activation.
    _readyButton->Owner().SetActive(true);
    TraceLine("ready_shown").Field("button", _readyButton->Owner().Path());
    PlayGameSound(GameSound::READY);
}

void GameScreen::Describe(ComponentType<GameScreen>& type) {
    type.Base<GUIScreen>()
        .Field("_2dCameraToggle", &GameScreen::_2dCameraToggle)
        .Field("_readyButton", &GameScreen::_readyButton)
        .Field("_restartButton", &GameScreen::_restartButton)
        .Field("_restartConfirmation", &GameScreen::_restartConfirmation);
}

} // namespace furnish
