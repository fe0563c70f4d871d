/*
 * Decides at activation whether the player must be asked for consent before the game starts. A
 * settled flag leads straight to StartGame, a reachable network starts CheckCountry, and no
 * network shows the screen. The check's result and the screen's accept event both end in the same
 * saved flag and StartGame. Doubt falls on the side of asking: only a successful answer that says
 * "false" skips the screen.
 */
#include "game/consent/GDPRController.h"

#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Trace.h"
#include "engine/net/CurrentHttpClient.h"
#include "engine/net/HttpTrace.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/consent/AppTrackingTransparencyExample.h"
#include "game/consent/GDPRScreen.h"
#include "game/persistence/Saves.h"
#include "services/settings/ConsentSettings.h"
#include "services/settings/PlatformSettings.h"
#include "services/settings/Settings.h"

#include <cctype>
#include <optional>

namespace furnish {

std::string GDPRController::EU_QUERY_URL() {
    return Settings::Current().Get<ConsentSettings>().host + std::string(EU_QUERY_PATH);
}

bool GDPRController::NeedsConsent(std::string_view body) {
    const std::size_t found = body.find(PREFIX);
    // An answer without the field, such as an error page or an empty body, counts as a need to
    // ask.
    if (found == std::string_view::npos) {
        return true;
    }
    std::string_view rest = body.substr(found + PREFIX.size());
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) {
        rest.remove_prefix(1);
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // After PREFIX, " false}" is trimmed to "false}" and gives no need to ask, while "true",
    // "null" or nothing at all gives a need.
    return rest.rfind("false", 0) != 0;
}

void GDPRController::OnBecameActive() {
    if (Saves::IsGDPRAccepted().Value() != 0) {
        TraceLine("consent_check").Field("outcome", "settled");
        StartGame();
    } else if (Reachability::IsNetworkReachable()) {
        StartTask(CheckCountry(EU_QUERY_URL(), [this](bool result) { OnCheckResult(result); }));
    } else {
        TraceLine("consent_check").Field("outcome", "no_network");
        ShowScreen();
    }
    // Added whichever branch ran, so the Remove in OnBecameInactive has its matching Add.
    GDPRScreen::OnAccepted.Add(this, &GDPRController::GDPRScreen_OnAccepted);
}

void GDPRController::OnBecameInactive() {
    GDPRScreen::OnAccepted.Remove(this, &GDPRController::GDPRScreen_OnAccepted);
}

Task GDPRController::CheckCountry(std::string uri, std::function<void(bool)> onResult) {
    // Starts as "ask", and only the last branch below can change it, so every failure ends at the
    // consent screen.
    bool result = true;
    if (_waitingIndicator) {
        _waitingIndicator->SetActive(true);
    }
    const HttpSettings& http = Settings::Current().Get<HttpSettings>();
    // The shipped settings name no consent host: that is a configuration, not a failure.
    const bool noEndpoint = Settings::Current().Get<ConsentSettings>().host.empty();
    net::HttpRequest request;
    request.url = std::move(uri);
    request.connectTimeoutSeconds = http.connectTimeoutSeconds;
    request.totalTimeoutSeconds = http.totalTimeoutSeconds;
    request.maxBodyBytes = static_cast<std::size_t>(http.maxBodyBytes);
    // The handle lives in this task's frame: a task stopped with its owner cancels the request.
    std::optional<net::HttpResponse> answer;
    // The callback writes through a reference to answer, which stays valid across the wait because
    // the coroutine's frame holds it.
    net::HttpRequestHandle handle = net::CurrentHttpClient().Send(
        std::move(request), [&answer](const net::HttpResponse& r) { answer = r; });
    co_await WaitUntil([&answer] { return answer.has_value(); });
    // Tested before the transport error, so a missing host is logged as a warning whatever the
    // request came back with.
    if (noEndpoint) {
        Log::Warning("consent check: no consent host is set; asking for consent");
    } else if (answer->error != net::HttpError::None) {
        Log::Error("consent check: the request failed ({}); asking for consent",
                   net::HttpErrorName(answer->error));
    } else if (!answer->Succeeded()) {
        Log::Error("consent check: the endpoint answered {}; asking for consent", answer->status);
    } else {
        result = NeedsConsent(answer->body);
    }
    if (_waitingIndicator) {
        _waitingIndicator->SetActive(false);
    }
    TraceLine("consent_check")
        .Field("outcome", result ? "ask" : "outside_area")
        .Field("status", answer->status)
        .Field("error", net::HttpErrorName(answer->error));
    // Comes after the indicator is hidden and the outcome traced, because the callback may start
    // loading another scene.
    onResult(result);
    co_await NextFrame();
}

void GDPRController::OnCheckResult(bool result) {
    if (result) {
        ShowScreen();
    } else {
        // The flag means settled, not that a button was pressed: being outside the area stores the
        // same 1 as accepting, so the next start does not ask the endpoint again.
        Saves::IsGDPRAccepted().SetValue(1);
        StartGame();
    }
}

void GDPRController::ShowScreen() {
    // Written before the screen link is checked, so the flag is set even when only the error below
    // is logged.
    Saves::IsGDPRShown().SetValue(1);
    if (_GDPRScreen) {
        _GDPRScreen->Owner().SetActive(true);
    } else {
        Log::Error("'{}': the consent gate has no consent screen", Owner().Path());
    }
}

void GDPRController::GDPRScreen_OnAccepted() {
    if (_GDPRScreen) {
        // The screen is hidden here because the entry scene can stay loaded after this, while the
        // tracking gate waits for its own answer.
        _GDPRScreen->Owner().SetActive(false);
    }
    Saves::IsGDPRAccepted().SetValue(1);
    StartGame();
}

void GDPRController::StartGame() {
    // Where the platform offers tracking authorization, the tracking gate runs once consent is
    // settled and leaves for "General" itself; otherwise consent is the last gate.
    const auto* tracking = Engine::Current().Scenes().FindComponent<AppTrackingTransparencyExample>();
    // The tracking gate's AfterConsent waits for the accepted flag, which each caller in this
    // class has found or made nonzero by now. A new caller must do the same, or the gate would go
    // on waiting.
    if (tracking && tracking->IsAvailable()) {
        return;
    }
    AppTrackingTransparencyExample::LoadGeneral();
}

void GDPRController::Describe(ComponentType<GDPRController>& type) {
    type.Field("_GDPRScreen", &GDPRController::_GDPRScreen)
        .Field("_waitingIndicator", &GDPRController::_waitingIndicator);
}

} // namespace furnish
