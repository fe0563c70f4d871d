#pragma once

// The base of the widgets the player presses (buttons, toggles). A widget
// reacts only while it is interactable and counts as active (its object is
// active in the hierarchy and the component is enabled); otherwise pointer
// events pass over it. The graphic that catches the pointer may sit on the
// widget's object or below it (a label on a button): the input system hands
// the event up to the nearest pointer handler.

#include "engine/content/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/pointer/IPointerHandler.h"
#include "engine/scene/Component.h"

namespace furnish {

class Selectable : public Component, public IPointerHandler {
public:
    // Content fields: "interactable".
    static void Describe(ComponentType<Selectable>& type);

    // Raised by every widget's click that it acts on, before the widget's own event, so a
    // tap sound or a haptic tick comes ahead of whatever the click does.
    static inline Event<> OnAnyClick;

    // The widget's own switch for input, independent of activity.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Whether the widget reacts to the pointer now.
    bool IsInteractable() const { return _interactable && IsActiveAndEnabled(); }
    // True between a press on the widget and the release of that pointer.
    bool IsPressed() const { return _pressed; }

    // Marks the widget pressed when it is interactable.
    void OnPointerDown(const PointerEventData& eventData) override;
    // Ends the pressed state.
    void OnPointerUp(const PointerEventData& eventData) override;

protected:
    // Ends the pressed state of a widget hidden mid-press.
    void OnBecameInactive() override;

private:
    bool _interactable = true;
    bool _pressed = false;
};

} // namespace furnish
