#pragma once

// The start sequence of the long-lived services in "General": frame rate,
// remote values, the ad and analytics services, the test group recorded and
// announced on an installation's first start, then "Game_Scene" loaded
// additively and made the active scene.

#include "engine/content/AssetRef.h"
#include "engine/content/ComponentType.h"
#include "engine/core/Task.h"
#include "engine/scene/SingletonComponent.h"
#include "game/remotes/RemoteConfigAssets.h"

namespace furnish {

class ApplicationManager : public SingletonComponent<ApplicationManager> {
public:
    static constexpr const char* GROUP_ID_KEY = "GroupId_Key";
    static constexpr const char* GAME_SCENE = "Game_Scene";

    // The second half of the start sequence, once remote values are resolved.
    void StartGame();
    // Loads "Game_Scene" next to "General" and makes it active.
    void CreateGame();

    // Content fields: "_groupId".
    static void Describe(ComponentType<ApplicationManager>& type);

protected:
    void OnFirstRun() override;

private:
    Task StartSequence();

    AssetRef<RemoteConfigStringAsset> _groupId;
};

} // namespace furnish
