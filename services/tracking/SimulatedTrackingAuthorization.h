#pragma once

// A tracking-authorization service whose status and answer come from the
// settings: the request is answered after some frames with the configured
// answer, which then stays the status.

#include "services/settings/TrackingSettings.h"
#include "services/tracking/TrackingAuthorization.h"

namespace furnish {

class SimulatedTrackingAuthorization final : public ITrackingAuthorization {
public:
    explicit SimulatedTrackingAuthorization(TrackingSettings settings);

    TrackingAuthorizationStatus Status() const override { return _status; }
    void RequestAuthorization() override;
    std::string AdvertisingIdentifier() const override;
    void Tick() override;
    // Requests made so far (tests).
    int RequestCount() const { return _requests; }

private:
    TrackingSettings _settings;
    TrackingAuthorizationStatus _status;
    int _framesLeft = -1; // -1: no request under way
    int _requests = 0;
};

} // namespace furnish
