/*
 * Requests the remote configuration on initialisation and, when the fetch completes, raises the
 * group id on the event bus. The subscription lasts from OnInitialise to OnDestroyed.
 */
#include "game/remotes/Test_remote.h"

#include "engine/core/Trace.h"
#include "game/gameplay/GameEvents.h"
#include "services/settings/RemoteServiceSettings.h"
#include "services/settings/Settings.h"

namespace furnish {

void Test_remote::OnInitialise() {
    IRemoteConfiguration& service = IRemoteConfiguration::Current();
    // Subscribed before the fetch starts, so even an immediate completion reaches the handler.
    service.FetchCompleted.Add(this, &Test_remote::ApplyRemoteSettings);
    service.SetEnvironmentId(Settings::Current().Get<RemoteConfigurationSettings>().environmentId);
    // Empty userAttributes and appAttributes records.
    service.FetchConfigs("{}", "{}");
}

// The success flag is only traced; the id is raised either way.
void Test_remote::ApplyRemoteSettings(ConfigResponse response) {
    const std::string id = IRemoteConfiguration::Current().GetString(GROUP_ID_CONFIG, "");
    TraceLine("config_group").Field("groupId", id).Field("succeeded", response.succeeded);
    GameEvents::OnConfigGroupRecieved.Raise(id);
}

void Test_remote::OnDestroyed() {
    // Must match the Add above, or the service would keep a handler to a destroyed component.
    IRemoteConfiguration::Current().FetchCompleted.Remove(this, &Test_remote::ApplyRemoteSettings);
}

void Test_remote::Describe(ComponentType<Test_remote>& /*type*/) {}

} // namespace furnish
