/*
 * Registers the settings sections and then fills them from the first source that applies: the
 * named file, the content folder's own file, or nothing but the declared defaults.
 */
#include "apps/furnish/GameSettings.h"

#include "apps/furnish/AdsAndAnalyticsSetup.h"
#include "services/settings/ConsentSettings.h"
#include "services/settings/PlatformSettings.h"
#include "services/settings/RemoteServiceSettings.h"
#include "services/settings/TrackingSettings.h"

#include <filesystem>

namespace furnish {

void DeclareGameSettings(Settings& settings) {
    settings.Declare<HttpSettings>();
    settings.Declare<NetworkSettings>();
    settings.Declare<BrowserSettings>();
    settings.Declare<RemoteSettingsServiceSettings>();
    settings.Declare<RemoteConfigurationSettings>();
    settings.Declare<ConsentSettings>();
    settings.Declare<TrackingSettings>();
    AdsAndAnalyticsSetup::DeclareSettings(settings);
}

Result<void> LoadGameSettings(Settings& settings, const std::string& file, const std::string& contentRoot) {
    // Declared before either file is read, so that the sections exist when their values arrive and
    // stay at their defaults when no file is found.
    DeclareGameSettings(settings);
    if (!file.empty()) {
        return settings.LoadFile(file);
    }
    const std::filesystem::path shipped = std::filesystem::path(contentRoot) / "settings.json";
    std::error_code missing;
    if (std::filesystem::exists(shipped, missing)) {
        return settings.LoadFile(shipped.string());
    }
    // Having no shipped file is a success, not a failure.
    return {};
}

} // namespace furnish
