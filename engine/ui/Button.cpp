/*
 * Turns a click on an interactable button into two events, the shared one first.
 */
#include "engine/ui/Button.h"

namespace furnish {

void Button::OnPointerClick(const PointerEventData& eventData) {
    (void)eventData;
    if (IsInteractable()) {
        OnAnyClick.Raise();
        OnClick.Raise();
    }
}

} // namespace furnish
