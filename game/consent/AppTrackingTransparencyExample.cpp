/*
 * Holds the entry scene until both consent and the tracking question are settled, then loads the
 * general scene. OnFirstRun starts AfterConsent, which polls the saved consent flag that
 * GDPRController writes. An existing authorization leads on at once; otherwise the request's
 * completion event does so through OnAuthorizationRequestDone. Whatever the answer, the game goes
 * on.
 */
#include "game/consent/AppTrackingTransparencyExample.h"

#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Trace.h"
#include "engine/scene/Engine.h"
#include "game/consent/GDPRController.h"
#include "game/persistence/Saves.h"

namespace furnish {

// Static because GDPRController also leaves through it when no tracking gate is available.
void AppTrackingTransparencyExample::LoadGeneral() {
    SceneManager& scenes = Engine::Current().Scenes();
    TraceLine("start_step").Field("step", "leave_entry").Field("skipped", false);
    scenes.LoadSceneAsync(GDPRController::GENERAL_SCENE, LoadSceneMode::Single);
}

void AppTrackingTransparencyExample::OnInitialise() {
    if (IsAvailable()) {
        ITrackingAuthorization::Current()->Initialise();
    }
}

void AppTrackingTransparencyExample::OnFirstRun() {
    if (!IsAvailable()) {
        return;
    }
    StartTask(AfterConsent());
}

Task AppTrackingTransparencyExample::AfterConsent() {
    co_await WaitUntil([] { return Saves::IsGDPRAccepted().Value() != 0; });
    ITrackingAuthorization& service = *ITrackingAuthorization::Current();
    // Subscribed before the request is made, so an answer raised from within RequestAuthorization
    // is not missed.
    ITrackingAuthorization::AuthorizationRequestDone.Add(
        this, &AppTrackingTransparencyExample::OnAuthorizationRequestDone);
    // Lets OnDestroyed remove the handler only if this task got far enough to add it.
    _subscribed = true;
    const TrackingAuthorizationStatus status = service.Status();
    Log::Info("Current authorization status: {}", TrackingStatusName(status));
    TraceLine("tracking_status").Field("status", TrackingStatusName(status));
    // Every status but AUTHORIZED makes a request, and the scene change is then left to the event
    // handler.
    if (status != TrackingAuthorizationStatus::AUTHORIZED) {
        Log::Info("Requesting authorization...");
        service.RequestAuthorization();
        co_return;
    }
    LoadGeneral();
}

void AppTrackingTransparencyExample::OnAuthorizationRequestDone(TrackingAuthorizationStatus status) {
    const char* name = TrackingStatusName(status);
    if (*name) {
        Log::Info("AuthorizationStatus: {}", name);
    }
    // A status whose name is empty is traced by its number, so the trace line still tells which
    // answer came.
    TraceLine("tracking_answer")
        .Field("status", *name ? std::string(name) : std::to_string(static_cast<int>(status)));
    LoadGeneral();
    Log::Info("IDFA: {}", ITrackingAuthorization::Current()->AdvertisingIdentifier());
}

void AppTrackingTransparencyExample::OnDestroyed() {
    if (_subscribed) {
        ITrackingAuthorization::AuthorizationRequestDone.Remove(
            this, &AppTrackingTransparencyExample::OnAuthorizationRequestDone);
    }
}

void AppTrackingTransparencyExample::Describe(ComponentType<AppTrackingTransparencyExample>& type) {
    type.Field("_isAvailable", &AppTrackingTransparencyExample::_isAvailable);
}

} // namespace furnish
