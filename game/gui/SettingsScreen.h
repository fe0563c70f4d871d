#pragma once

// The settings over the main screen, opened by its gear button: the sound,
// music and vibration switches (stored at once), the privacy-policy address,
// which opens in the browser, and the licences of what the game ships. Its
// shade covers the whole screen, so nothing below takes the pointer while it
// is open; the shade and the close button both close it.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace furnish {

class Button;
class PrefsInt;
class SceneObject;
class Text;
class Toggle;
template <typename T>
class ComponentType;

class SettingsScreen : public Component {
public:
    // Shows the settings with the stored switches; a second call while open does nothing.
    void Open();
    // Hides the settings (and the licences with them).
    void Close();
    bool IsOpen() const;
    // The address the privacy-policy button opens: the settings file's.
    static std::string PrivacyPolicyAddress();

    // Content fields: "_soundToggle", "_musicToggle", "_vibrationToggle", "_closeButton",
    // "_shadeButton", "_privacyButton", "_privacyLabel", "_licencesButton", "_licencesPanel",
    // "_licencesCloseButton".
    static void Describe(ComponentType<SettingsScreen>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void CloseButtonHandler();
    void ShadeButtonHandler();
    void CloseBy(const char* way);
    void SoundToggled(bool on);
    void MusicToggled(bool on);
    void VibrationToggled(bool on);
    void PrivacyButtonHandler();
    void LicencesButtonHandler();
    void LicencesCloseButtonHandler();
    static void Store(const char* option, PrefsInt& value, bool on);

    Ref<Toggle> _soundToggle;
    Ref<Toggle> _musicToggle;
    Ref<Toggle> _vibrationToggle;
    Ref<Button> _closeButton;
    Ref<Button> _shadeButton;
    Ref<Button> _privacyButton;
    Ref<Text> _privacyLabel;
    Ref<Button> _licencesButton;
    Ref<SceneObject> _licencesPanel;
    Ref<Button> _licencesCloseButton;
};

// The gear button's part: opens the settings it names.
class SettingsOpener : public Component {
public:
    // Content fields: "_button", "_settings".
    static void Describe(ComponentType<SettingsOpener>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void ButtonHandler();

    Ref<Button> _button;
    Ref<SettingsScreen> _settings;
};

} // namespace furnish
