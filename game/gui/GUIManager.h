#pragma once

// The screen manager: shows one full-screen panel at a time, remembers the
// one shown before, and owns the root canvas, the UI camera, the transition
// image and the switch for UI pointer input.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/SingletonComponent.h"
#include "game/gui/GUIScreen.h"

#include <vector>

namespace furnish {

class Camera;
class Canvas;
class UiImage;
class UiRaycaster;

class GUIManager : public SingletonComponent<GUIManager> {
public:
    // Raised after a screen has been shown, with its type.
    static inline Event<ScreenTypes> OnCurrentChanged;
    // Raised by SetInputAvailability with the new state.
    static inline Event<bool> OnInputAvailabilityChanged;

    // Shows the screen of that type and returns the screen that is active afterwards.
    GUIScreen* ShowScreen(ScreenTypes screenType, IData* data);
    // The first listed screen of that type, or null; shows nothing.
    GUIScreen* GetScreen(ScreenTypes screenType) const;
    // Hides the active screen, remembering it as the last screen.
    void Hide();
    // Shows the last screen again, or hides the active one when there is none.
    void Back();
    // Lets UI widgets receive pointer input, or stops them, and announces the state.
    void SetInputAvailability(bool isEnable);
    // Shows or hides the transition image.
    void SetTransaction(bool active);

    // The root UI canvas; its scale factor turns screen pixels into canvas units.
    Canvas* RootCanvas() const { return _rootCanvas.Get(); }
    // The camera that renders the UI.
    Camera* GuiCamera() const { return _guiCamera.Get(); }
    // The screen showing now, or null.
    GUIScreen* ActiveScreen() const { return _activeScreen.Get(); }

    // Content fields: "_screens", "_transactionImage", "_rootCanvas", "_guiCamera",
    // "_graphicRaycaster".
    static void Describe(ComponentType<GUIManager>& type);

protected:
    // Gives every listed screen its PreInit and hides it, in list order.
    void OnBecameActive() override;

private:
    std::vector<Ref<GUIScreen>> _screens;
    Ref<UiImage> _transactionImage;
    Ref<Canvas> _rootCanvas;
    Ref<Camera> _guiCamera;
    Ref<UiRaycaster> _graphicRaycaster;
    Ref<GUIScreen> _activeScreen;
    Ref<GUIScreen> _lastScreen;
};

} // namespace furnish
