#pragma once

// The tracking gate of the entry scene. Where the platform offers tracking
// authorization it waits until consent is settled, then asks for permission
// unless it was already granted, and leaves for "General" once answered.
// Where the platform has none (desktop, web) it does nothing: the consent
// gate leads on by itself.

#include "engine/content/ComponentType.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "services/tracking/TrackingAuthorization.h"

namespace furnish {

class AppTrackingTransparencyExample : public Component {
public:
    // Handler of the service's completion event.
    void OnAuthorizationRequestDone(TrackingAuthorizationStatus status);
    // Whether this gate runs: set in the entry scene, and only where the platform has the service.
    bool IsAvailable() const { return _isAvailable && ITrackingAuthorization::IsAvailable(); }
    // Loads "General" in place of every loaded scene, the entry scene among them.
    static void LoadGeneral();

    // Content fields: "_isAvailable".
    static void Describe(ComponentType<AppTrackingTransparencyExample>& type);

protected:
    void OnInitialise() override;
    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    Task AfterConsent();

    bool _isAvailable = false;
    bool _subscribed = false;
};

} // namespace furnish
