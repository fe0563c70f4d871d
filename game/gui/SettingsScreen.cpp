/*
 * Runs the settings panel and the gear button that opens it. Opening and closing only switch the
 * panel's object on and off; OnBecameActive loads the stored options into the switches and
 * attaches the listeners, and OnBecameInactive detaches them. A flipped switch goes through Store,
 * which writes the option at once, so closing has nothing to save. SettingsOpener is a separate
 * component that calls Open on the panel it references.
 */
#include "game/gui/SettingsScreen.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpUrl.h"
#include "engine/platform/AddressOpener.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/persistence/PlayerOptions.h"
#include "services/settings/ConsentSettings.h"
#include "services/settings/Settings.h"

namespace furnish {

void SettingsScreen::Open() {
    if (IsOpen()) {
        return;
    }
    Owner().SetActive(true);
    // The stored options are traced here, not the switches' own state, so the line does not depend
    // on the switch references.
    TraceLine("settings_opened")
        .Field("sound", PlayerOptions::SoundOn().Value() != 0)
        .Field("music", PlayerOptions::MusicOn().Value() != 0)
        .Field("vibration", PlayerOptions::VibrationOn().Value() != 0);
}

void SettingsScreen::Close() {
    CloseBy("code");
}

// The three ways of closing meet here with a tag for the trace: "code", "button" or "shade". The
// check keeps a second call from tracing a close that did not happen.
void SettingsScreen::CloseBy(const char* way) {
    if (!IsOpen()) {
        return;
    }
    Owner().SetActive(false);
    TraceLine("settings_closed").Field("by", way);
}

void SettingsScreen::CloseButtonHandler() {
    CloseBy("button");
}

void SettingsScreen::ShadeButtonHandler() {
    CloseBy("shade");
}

bool SettingsScreen::IsOpen() const {
    // The object's own active flag is the open state, so there is no separate bool to keep in
    // step.
    return Owner().ActiveSelf();
}

std::string SettingsScreen::PrivacyPolicyAddress() {
    // Read anew on each call: the label takes it when the panel becomes active, the button when it
    // is tapped.
    return Settings::Current().Get<ConsentSettings>().privacyPolicyUrl;
}

void SettingsScreen::OnBecameActive() {
    // All four are checked before the first listener is added, so a panel lacking one gets no
    // listeners at all; the parts below are optional and tested singly.
    if (!_soundToggle || !_musicToggle || !_vibrationToggle || !_closeButton) {
        Log::Error("'{}': the settings miss a switch or the close button", Owner().Path());
        return;
    }
    // The switches show what is stored; setting them must not store it again.
    _soundToggle->SetIsOnWithoutNotify(PlayerOptions::SoundOn().Value() != 0);
    _musicToggle->SetIsOnWithoutNotify(PlayerOptions::MusicOn().Value() != 0);
    _vibrationToggle->SetIsOnWithoutNotify(PlayerOptions::VibrationOn().Value() != 0);
    _soundToggle->OnValueChanged.Add(this, &SettingsScreen::SoundToggled);
    _musicToggle->OnValueChanged.Add(this, &SettingsScreen::MusicToggled);
    _vibrationToggle->OnValueChanged.Add(this, &SettingsScreen::VibrationToggled);
    _closeButton->OnClick.Add(this, &SettingsScreen::CloseButtonHandler);
    if (_shadeButton) {
        _shadeButton->OnClick.Add(this, &SettingsScreen::ShadeButtonHandler);
    }
    if (_privacyButton) {
        _privacyButton->OnClick.Add(this, &SettingsScreen::PrivacyButtonHandler);
    }
    if (_privacyLabel) {
        _privacyLabel->SetText(PrivacyPolicyAddress());
    }
    if (_licencesButton) {
        _licencesButton->OnClick.Add(this, &SettingsScreen::LicencesButtonHandler);
    }
    if (_licencesCloseButton) {
        _licencesCloseButton->OnClick.Add(this, &SettingsScreen::LicencesCloseButtonHandler);
    }
    // CloseBy leaves the licences as they are, so settings closed with them showing would reopen
    // on them without this reset.
    if (_licencesPanel) {
        _licencesPanel->SetActive(false);
    }
}

// Each reference is tested by itself, because OnBecameActive may have returned early with some of
// the first four missing.
void SettingsScreen::OnBecameInactive() {
    if (_soundToggle) {
        _soundToggle->OnValueChanged.Remove(this, &SettingsScreen::SoundToggled);
    }
    if (_musicToggle) {
        _musicToggle->OnValueChanged.Remove(this, &SettingsScreen::MusicToggled);
    }
    if (_vibrationToggle) {
        _vibrationToggle->OnValueChanged.Remove(this, &SettingsScreen::VibrationToggled);
    }
    if (_closeButton) {
        _closeButton->OnClick.Remove(this, &SettingsScreen::CloseButtonHandler);
    }
    if (_shadeButton) {
        _shadeButton->OnClick.Remove(this, &SettingsScreen::ShadeButtonHandler);
    }
    if (_privacyButton) {
        _privacyButton->OnClick.Remove(this, &SettingsScreen::PrivacyButtonHandler);
    }
    if (_licencesButton) {
        _licencesButton->OnClick.Remove(this, &SettingsScreen::LicencesButtonHandler);
    }
    if (_licencesCloseButton) {
        _licencesCloseButton->OnClick.Remove(this, &SettingsScreen::LicencesCloseButtonHandler);
    }
}

void SettingsScreen::Store(const char* option, PrefsInt& value, bool on) {
    // Options are stored as 1 or 0 and read back as non-zero: turning music off writes 0 and
    // traces "music" with on as false.
    value.SetValue(on ? 1 : 0);
    TraceLine("option_changed").Field("option", option).Field("on", on);
}

void SettingsScreen::SoundToggled(bool on) {
    Store("sound", PlayerOptions::SoundOn(), on);
}

void SettingsScreen::MusicToggled(bool on) {
    Store("music", PlayerOptions::MusicOn(), on);
}

void SettingsScreen::VibrationToggled(bool on) {
    Store("vibration", PlayerOptions::VibrationOn(), on);
}

void SettingsScreen::PrivacyButtonHandler() {
    // One copy serves both calls, so the trace describes the same address that is opened.
    const std::string address = PrivacyPolicyAddress();
    TraceLine("privacy_policy").Field("address", net::DescribeUrl(address));
    AddressOpener::Open(address);
}

void SettingsScreen::LicencesButtonHandler() {
    if (_licencesPanel) {
        _licencesPanel->SetActive(true);
        TraceLine("licences_shown");
    }
}

void SettingsScreen::LicencesCloseButtonHandler() {
    if (_licencesPanel) {
        _licencesPanel->SetActive(false);
    }
}

void SettingsScreen::Describe(ComponentType<SettingsScreen>& type) {
    type.Field("_soundToggle", &SettingsScreen::_soundToggle)
        .Field("_musicToggle", &SettingsScreen::_musicToggle)
        .Field("_vibrationToggle", &SettingsScreen::_vibrationToggle)
        .Field("_closeButton", &SettingsScreen::_closeButton)
        .Field("_shadeButton", &SettingsScreen::_shadeButton)
        .Field("_privacyButton", &SettingsScreen::_privacyButton)
        .Field("_privacyLabel", &SettingsScreen::_privacyLabel)
        .Field("_licencesButton", &SettingsScreen::_licencesButton)
        .Field("_licencesPanel", &SettingsScreen::_licencesPanel)
        .Field("_licencesCloseButton", &SettingsScreen::_licencesCloseButton);
}

void SettingsOpener::OnBecameActive() {
    if (_button) {
        _button->OnClick.Add(this, &SettingsOpener::ButtonHandler);
    }
}

void SettingsOpener::OnBecameInactive() {
    if (_button) {
        _button->OnClick.Remove(this, &SettingsOpener::ButtonHandler);
    }
}

void SettingsOpener::ButtonHandler() {
    // The reference is checked at the tap, not on activation, so a missing panel is logged each
    // time the button is used.
    if (_settings) {
        _settings->Open();
    } else {
        Log::Error("'{}': the gear button has no settings to open", Owner().Path());
    }
}

void SettingsOpener::Describe(ComponentType<SettingsOpener>& type) {
    type.Field("_button", &SettingsOpener::_button).Field("_settings", &SettingsOpener::_settings);
}

} // namespace furnish
