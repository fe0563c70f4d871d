#pragma once

// An on/off widget: a click flips it. OnValueChanged is raised with the new
// value whenever the value changes through a click or SetIsOn;
// SetIsOnWithoutNotify changes it silently (restoring a state without
// triggering what listeners do). The optional checkmark graphic is enabled
// exactly while the toggle is on.

#include "engine/content/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace furnish {

class Toggle : public Selectable {
public:
    // Content fields: those of Selectable, "isOn", "checkmark".
    static void Describe(ComponentType<Toggle>& type);

    // Raised with the new value after each change that notifies.
    Event<bool> OnValueChanged;

    // Whether the toggle is on.
    bool IsOn() const { return _isOn; }
    // Sets the value and raises OnValueChanged when it changed.
    void SetIsOn(bool isOn);
    // Sets the value without raising OnValueChanged.
    void SetIsOnWithoutNotify(bool isOn);
    // The graphic shown while the toggle is on; may be null.
    Graphic* Checkmark() const { return _checkmark.Get(); }
    void SetCheckmark(Graphic* checkmark);

    // Flips the value, with notification, when the toggle is interactable.
    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    // Shows the checkmark for the value content gave.
    void OnInitialise() override;

private:
    void ShowState();

    Ref<Graphic> _checkmark;
    bool _isOn = false;
};

} // namespace furnish
