#pragma once

// The tap-to-start screen shown while a level waits to begin. Its start
// button raises OnHide; the gameplay controller answers by starting play.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/gui/GUIScreen.h"

namespace furnish {

class Button;

class MainScreen : public GUIScreen {
public:
    // Raised when the start button is pressed.
    Event<> OnHide;

    // Listener of the start button.
    void StartButtonHandler();

    // Content fields: those of GUIScreen, "_button".
    static void Describe(ComponentType<MainScreen>& type);

protected:
    // Attaches the start button's listener.
    void OnBecameActive() override;
    // Detaches it.
    void OnBecameInactive() override;

private:
    Ref<Button> _button;
};

} // namespace furnish
