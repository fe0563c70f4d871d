/*
 * Uses the owner object's own active flag as the open state, so no second flag has to be kept in
 * step. Open and Close only switch that flag; the activation callbacks attach and detach the
 * button handlers, so these listen only while the dialog is active. Both answers hide the dialog
 * through Close.
 */
#include "game/gui/ConfirmDialog.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace furnish {

void ConfirmDialog::Open() {
    if (IsOpen()) {
        return;
    }
    Owner().SetActive(true);
    TraceLine("dialog_opened").Field("dialog", Owner().Path());
}

void ConfirmDialog::Close() {
    Owner().SetActive(false);
}

bool ConfirmDialog::IsOpen() const {
    return Owner().ActiveSelf();
}

void ConfirmDialog::OnBecameActive() {
    // Both buttons are required: if either is missing, neither handler is attached.
    if (!_yesButton || !_noButton) {
        Log::Error("'{}': the dialog misses its Yes or No button", Owner().Path());
        return;
    }
    _yesButton->OnClick.Add(this, &ConfirmDialog::YesButtonHandler);
    _noButton->OnClick.Add(this, &ConfirmDialog::NoButtonHandler);
}

void ConfirmDialog::OnBecameInactive() {
    if (_yesButton) {
        _yesButton->OnClick.Remove(this, &ConfirmDialog::YesButtonHandler);
    }
    if (_noButton) {
        _noButton->OnClick.Remove(this, &ConfirmDialog::NoButtonHandler);
    }
}

void ConfirmDialog::YesButtonHandler() {
    TraceLine("dialog_answered").Field("dialog", Owner().Path()).Field("confirmed", true);
    // Closing comes first, so an OnConfirmed handler that opens this dialog again finds IsOpen()
    // false and is not undone afterwards.
    Close();
    OnConfirmed.Raise();
}

void ConfirmDialog::NoButtonHandler() {
    TraceLine("dialog_answered").Field("dialog", Owner().Path()).Field("confirmed", false);
    Close();
}

void ConfirmDialog::Describe(ComponentType<ConfirmDialog>& type) {
    type.Field("_yesButton", &ConfirmDialog::_yesButton).Field("_noButton", &ConfirmDialog::_noButton);
}

} // namespace furnish
