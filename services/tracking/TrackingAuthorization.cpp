/*
 * Names the authorization statuses and holds the one process-wide service pointer that Install
 * sets and Current and IsAvailable read.
 */
#include "services/tracking/TrackingAuthorization.h"

namespace furnish {

namespace {
ITrackingAuthorization* installed = nullptr;
}

const char* TrackingStatusName(TrackingAuthorizationStatus status) {
    switch (status) {
    case TrackingAuthorizationStatus::NOT_DETERMINED:
        return "NOT_DETERMINED";
    case TrackingAuthorizationStatus::RESTRICTED:
        return "RESTRICTED";
    case TrackingAuthorizationStatus::DENIED:
        return "DENIED";
    case TrackingAuthorizationStatus::AUTHORIZED:
        return "AUTHORIZED";
    }
    return "";
}

bool ITrackingAuthorization::IsAvailable() {
    return installed != nullptr;
}

ITrackingAuthorization* ITrackingAuthorization::Current() {
    return installed;
}

// Takes no ownership: the service must outlive its installation, and installing null makes
// IsAvailable false again.
void ITrackingAuthorization::Install(ITrackingAuthorization* service) {
    installed = service;
}

} // namespace furnish
