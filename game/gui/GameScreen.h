#pragma once

// The screen shown during play: the Ready button (hidden until every item of
// the level is placed), the Restart button and the toggle between the
// perspective and the top-down camera. It turns presses into bus events and
// camera modes and keeps no state of its own. Once an item of the level has
// been placed, Restart first asks whether to throw the room's work away.

#include "engine/core/Object.h"
#include "game/gui/GUIScreen.h"

namespace furnish {

class Button;
class ConfirmDialog;
class Toggle;

class GameScreen : public GUIScreen {
public:
    // Listener of the Ready button: the level is complete.
    void ReadyButtonHandler();
    // Listener of the Restart button: the level is built again, after a confirmation when an
    // item has already been placed.
    void RestartButtonHandler();
    // Handler of the confirmation's Yes.
    void RestartConfirmed();
    // Listener of the camera toggle's value changes.
    void Toggle2DCameraHandler(bool isActive);
    // Sends the game camera to the top-down pose when is2d, else to the perspective pose.
    void CheckCamera(bool is2d);
    // Bus handler: every item of the level is placed, so Ready is shown.
    void OnAllInteriorsPlaced();

    // Content fields: those of GUIScreen, "_2dCameraToggle", "_readyButton", "_restartButton",
    // "_restartConfirmation" (without one Restart never asks).
    static void Describe(ComponentType<GameScreen>& type);

protected:
    // Sends the camera to the toggle's mode, hides Ready, attaches the listeners, subscribes.
    void OnBecameActive() override;
    // Detaches the listeners and the bus subscription.
    void OnBecameInactive() override;

private:
    Ref<Toggle> _2dCameraToggle;
    Ref<Button> _readyButton;
    Ref<Button> _restartButton;
    Ref<ConfirmDialog> _restartConfirmation;
};

} // namespace furnish
