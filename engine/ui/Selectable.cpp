#include "engine/ui/Selectable.h"

namespace furnish {

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable) {
        _pressed = false;
    }
}

void Selectable::OnPointerDown(const PointerEventData& eventData) {
    (void)eventData;
    _pressed = IsInteractable();
}

void Selectable::OnPointerUp(const PointerEventData& eventData) {
    (void)eventData;
    _pressed = false;
}

void Selectable::OnBecameInactive() {
    // A widget hidden mid-press must not come back looking pressed.
    _pressed = false;
}

} // namespace furnish
