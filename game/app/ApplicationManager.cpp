/*
 * Runs the game's start as a chain: frame rate, remote configuration, then advertising, analytics,
 * the group id and the game scene. StartSequence stops at the remote-configuration request, and
 * StartGame runs from its callback, so the later steps can read remote values. Each step leaves a
 * trace line that tells whether it was skipped.
 */
#include "game/app/ApplicationManager.h"

#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"
#include "game/advertising/AdvertisingManager.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/app/SceneManagerController.h"
#include "game/gameplay/GameEvents.h"
#include "game/remotes/RemotesController.h"

namespace furnish {

namespace {
void TraceStep(const char* step, bool skipped = false) {
    TraceLine("start_step").Field("step", step).Field("skipped", skipped);
}
} // namespace

void ApplicationManager::OnFirstRun() {
    StartTask(StartSequence());
}

Task ApplicationManager::StartSequence() {
    Time::SetTargetFrameRate(60);
    TraceStep("frame_rate");
    // The controller is looked up only after this wait, once the frame has ended.
    co_await EndOfFrame();
    RemotesController* remotes = RemotesController::Instance();
    if (!remotes) {
        // Without the controller remote configuration never completes, so the game never loads.
        Log::Error("start: no remote-configuration controller in '{}'; the game cannot start",
                   Owner().Path());
        TraceStep("remote_values", true);
        co_return;
    }
    TraceStep("remote_values");
    // The callback ignores its argument, so the game starts with either outcome. It captures this,
    // so the component must still exist when the callback runs.
    remotes->Initialize([this](bool) { StartGame(); });
}

void ApplicationManager::StartGame() {
    // Either service may be missing from the scene; the game then runs without it.
    if (Advertising::AdvertisingManager* ads = Advertising::AdvertisingManager::Instance()) {
        TraceStep("advertising");
        // Started but not awaited: analytics and the scene load do not wait for advertising.
        ads->StartTask(ads->InitializationTask());
    } else {
        TraceStep("advertising", true);
    }
    if (GameAnalyticsController* analytics = GameAnalyticsController::Instance()) {
        TraceStep("analytics");
        analytics->Initialize();
    } else {
        TraceStep("analytics", true);
    }

    KeyValueStore& store = KeyValueStore::Current();
    // The presence of the key, not its content, marks the group as assigned, so the event below is
    // raised once per installation. Analytics is initialized above so that its sink can take it.
    if (!store.HasKey(GROUP_ID_KEY)) {
        const std::string groupId =
            _groupId.Get() && _groupId.Get()->Value() ? *_groupId.Get()->Value() : std::string();
        store.SetString(GROUP_ID_KEY, groupId);
        GameEvents::OnGroupRecieved.Raise(groupId);
        Log::Info(">>>>>>>>>{}", groupId);
        TraceLine("start_step").Field("step", "group_id").Field("groupId", groupId).Field("skipped", false);
    } else {
        TraceStep("group_id", true);
    }
    CreateGame();
}

void ApplicationManager::CreateGame() {
    TraceStep("create_game");
    if (SceneManagerController* loader = SceneManagerController::Instance()) {
        // Additive loading keeps the current scene and adds the game scene to it.
        loader->LoadScene(GAME_SCENE, SceneMode::Additive, true, nullptr);
    } else {
        Log::Error("start: no scene loader in '{}'; the game cannot start", Owner().Path());
    }
}

void ApplicationManager::Describe(ComponentType<ApplicationManager>& type) {
    type.Field("_groupId", &ApplicationManager::_groupId);
}

} // namespace furnish
