#pragma once

// The consent gate of the entry scene. Until consent is settled it asks the
// ad service's consent-configuration endpoint whether the user is in the
// European Economic Area (or somewhere it cannot tell); if so, or with no
// network, it shows the consent screen. Once settled — accepted, or outside
// the area — every later start goes straight on to "General".

#include "engine/content/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>
#include <string_view>

namespace furnish {

class GDPRScreen;
class SceneObject;

class GDPRController : public Component {
public:
    // The endpoint's path on the host the settings name.
    static constexpr std::string_view EU_QUERY_PATH = "/getconfig/pubvendors";
    // What the answer is searched for: the field name, a double quote and a colon.
    static constexpr std::string_view PREFIX = "is_request_in_eea_or_unknown\":";
    static constexpr const char* GENERAL_SCENE = "General";

    // The endpoint's address: the settings' consent host and EU_QUERY_PATH.
    static std::string EU_QUERY_URL();
    // Whether an answer's text asks for consent: true unless PREFIX is followed, after white
    // space, by "false".
    static bool NeedsConsent(std::string_view body);

    // Asks the endpoint and calls onResult once with whether consent must be asked.
    Task CheckCountry(std::string uri, std::function<void(bool)> onResult);
    // Leaves the entry scene for "General" (through the tracking gate where there is one).
    void StartGame();
    void GDPRScreen_OnAccepted();

    // Content fields: "_GDPRScreen", "_waitingIndicator" (shown while the endpoint is asked).
    static void Describe(ComponentType<GDPRController>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void OnCheckResult(bool result);
    void ShowScreen();

    Ref<GDPRScreen> _GDPRScreen;
    Ref<SceneObject> _waitingIndicator;
};

} // namespace furnish
