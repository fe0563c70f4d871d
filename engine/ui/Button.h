#pragma once

// A widget that raises OnClick when the player presses and releases the
// pointer on it. Listeners are added and removed on the event
// (button->OnClick.Add(this, &Screen::StartButtonHandler)).

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace furnish {

class Button : public Selectable {
public:
    // Raised on every click while the button is interactable.
    Event<> OnClick;

    void OnPointerClick(const PointerEventData& eventData) override;
};

} // namespace furnish
