#include "engine/ui/Button.h"

namespace furnish {

void Button::OnPointerClick(const PointerEventData& eventData) {
    (void)eventData;
    if (IsInteractable()) {
        OnClick.Raise();
    }
}

} // namespace furnish
