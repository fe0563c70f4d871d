#include "engine/ui/Toggle.h"

namespace furnish {

void Toggle::SetIsOn(bool isOn) {
    if (isOn == _isOn) {
        return;
    }
    SetIsOnWithoutNotify(isOn);
    OnValueChanged.Raise(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool isOn) {
    _isOn = isOn;
    ShowState();
}

void Toggle::SetCheckmark(Graphic* checkmark) {
    _checkmark = checkmark;
    ShowState();
}

void Toggle::OnPointerClick(const PointerEventData& eventData) {
    (void)eventData;
    if (IsInteractable()) {
        OnAnyClick.Raise();
        SetIsOn(!_isOn);
    }
}

void Toggle::OnInitialise() {
    // Content sets the value and the checkmark as fields; bring the checkmark in line once.
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* checkmark = _checkmark.Get()) {
        checkmark->SetEnabled(_isOn);
    }
}

} // namespace furnish
