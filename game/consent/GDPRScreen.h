#pragma once

// The consent screen: a short text, a privacy-policy button that opens the
// policy in the browser (the screen stays) and an accept button that raises
// OnAccepted.

#include "engine/content/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace furnish {

class Button;

class GDPRScreen : public Component {
public:
    // Raised when the user accepts, shared by all instances.
    static inline Event<> OnAccepted;

    void PPButtonHandler();
    void AcceptButtonHandler();
    // The address the privacy-policy button opens: the settings' address when set, else _PPUrl.
    std::string PrivacyPolicyAddress() const;

    // Content fields: "_PPUrl", "_buttonPP", "_acceptButton".
    static void Describe(ComponentType<GDPRScreen>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    std::string _PPUrl;
    Ref<Button> _buttonPP;
    Ref<Button> _acceptButton;
};

} // namespace furnish
