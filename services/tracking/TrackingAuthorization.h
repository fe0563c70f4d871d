#pragma once

// The tracking-authorization service of platforms that have one: the current
// status, a request that ends with a completion event carrying the status,
// and the advertising identifier (all zeros unless authorized). Desktop and
// web have none; a simulated one exists for tests and for trying the flow.

#include "engine/core/Event.h"

#include <string>

namespace furnish {

enum class TrackingAuthorizationStatus { NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3 };

// "NOT_DETERMINED" ... "AUTHORIZED"; empty for any other value.
const char* TrackingStatusName(TrackingAuthorizationStatus status);

inline constexpr const char* ZERO_ADVERTISING_ID = "00000000-0000-0000-0000-000000000000";

class ITrackingAuthorization {
public:
    virtual ~ITrackingAuthorization() = default;
    virtual void Initialise() {}
    virtual TrackingAuthorizationStatus Status() const = 0;
    // Asks the user; AuthorizationRequestDone follows on a later frame.
    virtual void RequestAuthorization() = 0;
    virtual std::string AdvertisingIdentifier() const = 0;
    // Moves a request along; called once a frame.
    virtual void Tick() {}

    // Raised on the main thread when a request has been answered.
    static inline Event<TrackingAuthorizationStatus> AuthorizationRequestDone;

    // Whether this platform offers tracking authorization at all.
    static bool IsAvailable();
    // The platform's service; null when there is none.
    static ITrackingAuthorization* Current();
    static void Install(ITrackingAuthorization* service);
};

} // namespace furnish
