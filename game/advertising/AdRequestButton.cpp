/*
 * Turns a click on a UI button into one request to the ad manager, chosen by the request text from
 * content. The click listener is attached while the component is active and detached when it
 * becomes inactive.
 */
#include "game/advertising/AdRequestButton.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/advertising/AdvertisingManager.h"

namespace furnish::Advertising {

void AdRequestButton::OnBecameActive() {
    if (_button) {
        _button->OnClick.Add(this, &AdRequestButton::ButtonHandler);
    }
}

void AdRequestButton::OnBecameInactive() {
    if (_button) {
        _button->OnClick.Remove(this, &AdRequestButton::ButtonHandler);
    }
}

void AdRequestButton::ButtonHandler() {
    // Looked up at each click rather than kept. Without a manager the click does nothing.
    AdvertisingManager* manager = AdvertisingManager::Instance();
    if (!manager) {
        return;
    }
    if (_request == "rewarded") {
        // Both callbacks are left empty, so this button gets no word of whether the reward was
        // earned.
        manager->ShowRewarded(_placement, {}, {});
    } else if (_request == "banner") {
        manager->ShowBanner();
    } else if (_request == "hide_banner") {
        manager->HideBanner();
    } else {
        // Matching is exact, so an empty request or one in another case also ends here.
        Log::Warning("'{}': '{}' is no ad request (\"rewarded\", \"banner\" or \"hide_banner\")",
                     Owner().Path(), _request);
    }
}

void AdRequestButton::Describe(ComponentType<AdRequestButton>& type) {
    type.Field("_button", &AdRequestButton::_button)
        .Field("_request", &AdRequestButton::_request)
        .Field("_placement", &AdRequestButton::_placement);
}

} // namespace furnish::Advertising
