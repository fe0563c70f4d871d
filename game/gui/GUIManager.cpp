/*
 * Switches between full-screen panels by activating and deactivating their scene objects.
 * Activation prepares and hides the listed screens; after that ShowScreen looks a screen up
 * through GetScreen, while _activeScreen and _lastScreen record the current and the previous one
 * for Hide and Back. Back goes through ShowScreen too, so with screens A and B repeated calls swap
 * between them.
 */
#include "game/gui/GUIManager.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRaycaster.h"

namespace furnish {

void GUIManager::OnBecameActive() {
    for (const Ref<GUIScreen>& screen : _screens) {
        if (!screen) {
            continue;
        }
        screen->PreInit();
        screen->Owner().SetActive(false);
    }
}

GUIScreen* GUIManager::ShowScreen(ScreenTypes screenType, IData* data) {
    GUIScreen* active = _activeScreen.Get();
    // Asking for the type already showing changes nothing: data is ignored, Show is not called and
    // no event is raised.
    if (active && active->ScreenType() == screenType) {
        return active;
    }
    if (active) {
        // Recorded before the lookup, so Back can still return to this screen when the requested
        // one turns out not to exist.
        _lastScreen = active;
        active->Owner().SetActive(false);
    }
    GUIScreen* next = GetScreen(screenType);
    if (!next) {
        // The old screen is already hidden; leaving none active is the honest state, and the
        // message names the content fault.
        Log::Error("'{}': no screen of type {} in the screen list", Owner().Path(),
                   ScreenTypesName(screenType));
        _activeScreen = nullptr;
        return nullptr;
    }
    next->Owner().SetActive(true);
    next->Show(data);
    // Set before the event, so a listener that reads ActiveScreen gets the new screen.
    _activeScreen = next;
    TraceLine("screen_shown").Field("type", ScreenTypesName(next->ScreenType()));
    OnCurrentChanged.Raise(next->ScreenType());
    // Read again instead of returning next, because a listener may have switched screens during
    // the event.
    return _activeScreen.Get();
}

GUIScreen* GUIManager::GetScreen(ScreenTypes screenType) const {
    for (const Ref<GUIScreen>& screen : _screens) {
        if (screen && screen->ScreenType() == screenType) {
            return screen.Get();
        }
    }
    return nullptr;
}

void GUIManager::Hide() {
    GUIScreen* active = _activeScreen.Get();
    if (!active) {
        return;
    }
    _lastScreen = active;
    active->Owner().SetActive(false);
    _activeScreen = nullptr;
}

void GUIManager::Back() {
    if (GUIScreen* last = _lastScreen.Get()) {
        // The data of the earlier request is not kept, so a screen's Show has to accept null.
        ShowScreen(last->ScreenType(), nullptr);
        return;
    }
    if (GUIScreen* active = _activeScreen.Get()) {
        active->Owner().SetActive(false);
        _activeScreen = nullptr;
    }
}

void GUIManager::SetInputAvailability(bool isEnable) {
    if (UiRaycaster* raycaster = _graphicRaycaster.Get()) {
        raycaster->SetEnabled(isEnable);
    }
    // Raised even without a raycaster, and also when the state is the same as before.
    OnInputAvailabilityChanged.Raise(isEnable);
}

void GUIManager::SetTransaction(bool active) {
    UiImage* image = _transactionImage.Get();
    if (!image) {
        Log::Warning("'{}': the screen manager has no transition image to {}", Owner().Path(),
                     active ? "show" : "hide");
        return;
    }
    image->Owner().SetActive(active);
}

void GUIManager::Describe(ComponentType<GUIManager>& type) {
    type.Field("_screens", &GUIManager::_screens)
        .Field("_transactionImage", &GUIManager::_transactionImage)
        .Field("_rootCanvas", &GUIManager::_rootCanvas)
        .Field("_guiCamera", &GUIManager::_guiCamera)
        .Field("_graphicRaycaster", &GUIManager::_graphicRaycaster);
}

} // namespace furnish
