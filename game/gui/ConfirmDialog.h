#pragma once

// A question over the screen with two buttons: Yes raises OnConfirmed, No
// only closes it. Its panel covers the whole screen, so nothing below it takes
// the pointer while it is open.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace furnish {

class Button;
template <typename T>
class ComponentType;

class ConfirmDialog : public Component {
public:
    // Raised by Yes, after the dialog has closed.
    Event<> OnConfirmed;

    // Shows the dialog; a second call while it is open does nothing.
    void Open();
    // Hides the dialog without an answer.
    void Close();
    bool IsOpen() const;

    // Content fields: "_yesButton", "_noButton".
    static void Describe(ComponentType<ConfirmDialog>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void YesButtonHandler();
    void NoButtonHandler();

    Ref<Button> _yesButton;
    Ref<Button> _noButton;
};

} // namespace furnish
