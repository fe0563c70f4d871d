#pragma once

// Fetches the app configuration from the remote-configuration service when it
// is created and announces the test group found there on the event bus.

#include "engine/content/ComponentType.h"
#include "engine/scene/Component.h"
#include "services/remote/RemoteConfiguration.h"

namespace furnish {

class Test_remote : public Component {
public:
    // The attribute records of the fetch; both are sent empty.
    struct userAttributes {};
    struct appAttributes {};

    static constexpr const char* GROUP_ID_CONFIG = "group_id_config";

    // Handler of the service's fetch-completed event.
    void ApplyRemoteSettings(ConfigResponse response);

    // No content fields.
    static void Describe(ComponentType<Test_remote>& type);

protected:
    void OnInitialise() override;
    void OnDestroyed() override;
};

} // namespace furnish
