/*
 * Answers a tracking request with a configured status after a countdown of Tick calls.
 */
#include "services/tracking/SimulatedTrackingAuthorization.h"

namespace furnish {

SimulatedTrackingAuthorization::SimulatedTrackingAuthorization(TrackingSettings settings)
    : _settings(std::move(settings)), _status(static_cast<TrackingAuthorizationStatus>(_settings.status)) {}

void SimulatedTrackingAuthorization::RequestAuthorization() {
    ++_requests;
    _framesLeft = static_cast<int>(_settings.answerFrames);
}

void SimulatedTrackingAuthorization::Tick() {
    if (_framesLeft < 0) {
        return;
    }
    // With answerFrames 30, thirty ticks count down to 0 and the 31st answers, leaving -1 so that
    // later ticks do nothing.
    if (_framesLeft-- > 0) {
        return;
    }
    // Set before the event is raised, so handlers that call Status see the answer.
    _status = static_cast<TrackingAuthorizationStatus>(_settings.answer);
    AuthorizationRequestDone.Raise(_status);
}

std::string SimulatedTrackingAuthorization::AdvertisingIdentifier() const {
    return _status == TrackingAuthorizationStatus::AUTHORIZED ? _settings.advertisingId : ZERO_ADVERTISING_ID;
}

} // namespace furnish
