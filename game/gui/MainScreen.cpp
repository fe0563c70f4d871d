/*
 * Passes the start button's press on as the OnHide event while the screen is active. It does not
 * hide itself; that is left to whoever listens.
 */
#include "game/gui/MainScreen.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace furnish {

void MainScreen::OnBecameActive() {
    // Without a button OnHide can never be raised by a press, hence an error.
    if (!_button) {
        Log::Error("'{}': the main screen has no start button", Owner().Path());
        return;
    }
    _button->OnClick.Add(this, &MainScreen::StartButtonHandler);
}

void MainScreen::OnBecameInactive() {
    if (_button) {
        _button->OnClick.Remove(this, &MainScreen::StartButtonHandler);
    }
}

void MainScreen::StartButtonHandler() {
    OnHide.Raise();
}

void MainScreen::Describe(ComponentType<MainScreen>& type) {
    type.Base<GUIScreen>().Field("_button", &MainScreen::_button);
}

} // namespace furnish
