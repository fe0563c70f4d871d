#pragma once

// A widget that raises OnClick when the player presses and releases the
// pointer on it. Listeners are added and removed on the event
// (button->OnClick.Add(this, &Screen::StartButtonHandler)).

#include "engine/content/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace furnish {

class Button : public Selectable {
public:
    // Content fields: those of Selectable.
    static void Describe(ComponentType<Button>& type);

    // Raised on every click while the button is interactable.
    Event<> OnClick;

    // Raises OnClick when the button is interactable.
    void OnPointerClick(const PointerEventData& eventData) override;
};

} // namespace furnish
