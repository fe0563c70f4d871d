#pragma once

// A screen's button that asks the ad manager for a rewarded ad, a banner or
// the banner's removal, the requests the manager offers to screens. The
// shipped screens have none; a screen that wants one puts it on a button.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace furnish {

class Button;
template <typename T>
class ComponentType;

namespace Advertising {

class AdRequestButton : public Component {
public:
    // The button's listener: the request this button makes.
    void ButtonHandler();

    // Content fields: "_button", "_request" ("rewarded", "banner" or "hide_banner"), "_placement".
    static void Describe(ComponentType<AdRequestButton>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    Ref<Button> _button;
    std::string _request;
    std::string _placement;
};

} // namespace Advertising
} // namespace furnish
