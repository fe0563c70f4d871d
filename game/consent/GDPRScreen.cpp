/*
 * Connects the two buttons to their handlers while the screen is active. Accepting only raises the
 * shared event; saving the choice, hiding the screen and leaving the scene are done by
 * GDPRController, which listens to it. The policy button leaves the consent state untouched.
 */
#include "game/consent/GDPRScreen.h"

#include "engine/core/Trace.h"
#include "engine/net/HttpUrl.h"
#include "engine/platform/AddressOpener.h"
#include "engine/ui/Button.h"
#include "services/settings/ConsentSettings.h"
#include "services/settings/Settings.h"

namespace furnish {

void GDPRScreen::OnBecameActive() {
    TraceLine("consent_screen").Field("shown", true);
    // Either button link may be empty, and the other still works. Each Add here has its Remove in
    // OnBecameInactive, so showing the screen again does not make one click run a handler twice.
    if (_buttonPP) {
        _buttonPP->OnClick.Add(this, &GDPRScreen::PPButtonHandler);
    }
    if (_acceptButton) {
        _acceptButton->OnClick.Add(this, &GDPRScreen::AcceptButtonHandler);
    }
}

void GDPRScreen::OnBecameInactive() {
    if (_buttonPP) {
        _buttonPP->OnClick.Remove(this, &GDPRScreen::PPButtonHandler);
    }
    if (_acceptButton) {
        _acceptButton->OnClick.Remove(this, &GDPRScreen::AcceptButtonHandler);
    }
}

std::string GDPRScreen::PrivacyPolicyAddress() const {
    const std::string& configured = Settings::Current().Get<ConsentSettings>().privacyPolicyUrl;
    return configured.empty() ? _PPUrl : configured;
}

void GDPRScreen::PPButtonHandler() {
    // Worked out on each click, so the settings in force at that moment decide.
    const std::string address = PrivacyPolicyAddress();
    TraceLine("privacy_policy").Field("address", net::DescribeUrl(address));
    AddressOpener::Open(address);
}

void GDPRScreen::AcceptButtonHandler() {
    TraceLine("consent_screen").Field("accepted", true);
    OnAccepted.Raise();
}

void GDPRScreen::Describe(ComponentType<GDPRScreen>& type) {
    type.Field("_PPUrl", &GDPRScreen::_PPUrl)
        .Field("_buttonPP", &GDPRScreen::_buttonPP)
        .Field("_acceptButton", &GDPRScreen::_acceptButton);
}

} // namespace furnish
