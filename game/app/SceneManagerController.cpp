/*
 * Runs scene loads and unloads as coroutines that share one busy flag. Each public method drops
 * its request while the flag is set, and otherwise starts the matching task. The task sets the
 * flag, waits for the engine's operations frame by frame, clears the flag and then calls back.
 */
#include "game/app/SceneManagerController.h"

#include "engine/core/TaskWaits.h"
#include "engine/core/Trace.h"
#include "engine/scene/Engine.h"

namespace furnish {

namespace {
// Waits, a frame at a time, until the operation has finished.
Task WaitFor(std::shared_ptr<SceneOperation> operation) {
    // The coroutine holds its own shared pointer, so the operation lives on between frames even if
    // nobody else keeps it.
    while (!operation->IsDone()) {
        co_await NextFrame();
    }
}
} // namespace

void SceneManagerController::LoadScene(std::string newSceneName, SceneMode sceneMode, bool setAcvtive,
                                       OnComplete onComplete) {
    if (_isBusy) {
        return;
    }
    StartTask(Load(std::move(newSceneName), sceneMode, setAcvtive, std::move(onComplete)));
}

// The name and callback are taken by value because the task outlives the call that started it;
// references would dangle after the first wait.
Task SceneManagerController::Load(std::string newSceneName, SceneMode sceneMode, bool setAcvtive,
                                  OnComplete onComplete) {
    _isBusy = true;
    SceneManager& scenes = Engine::Current().Scenes();
    const LoadSceneMode mode =
        sceneMode == SceneMode::Single ? LoadSceneMode::Single : LoadSceneMode::Additive;
    // Replace unloads only the active scene: with A active and B also loaded, A goes, B stays and
    // the new scene joins B. With no active scene it acts like Additive.
    if (sceneMode == SceneMode::Replace && scenes.ActiveScene()) {
        co_await WaitFor(scenes.UnloadSceneAsync(scenes.ActiveScene()));
    }
    co_await WaitFor(scenes.LoadSceneAsync(newSceneName, mode));
    if (setAcvtive) {
        // Activation waits for the end of the frame, and the flag stays set meanwhile, so
        // onComplete runs after the switch.
        co_await EndOfFrame();
        scenes.SetActiveScene(scenes.GetSceneByName(newSceneName));
        TraceLine("scene_active").Field("scene", newSceneName);
    }
    // Cleared before the callback, so that onComplete can itself request the next load or unload
    // without being dropped.
    _isBusy = false;
    if (onComplete) {
        onComplete();
    }
}

void SceneManagerController::UnloadScene(std::string sceneName, OnComplete onComplete) {
    if (_isBusy) {
        return;
    }
    StartTask(Unload(std::move(sceneName), std::move(onComplete)));
}

Task SceneManagerController::Unload(std::string sceneName, OnComplete onComplete) {
    _isBusy = true;
    SceneManager& scenes = Engine::Current().Scenes();
    // A name that matches no loaded scene skips the unload but still completes and calls back.
    if (Scene* scene = scenes.GetSceneByName(sceneName)) {
        co_await WaitFor(scenes.UnloadSceneAsync(scene));
    }
    _isBusy = false;
    if (onComplete) {
        onComplete();
    }
}

void SceneManagerController::UnloadActiveScene(OnComplete onComplete) {
    if (_isBusy) {
        return;
    }
    StartTask(UnloadActive(std::move(onComplete)));
}

Task SceneManagerController::UnloadActive(OnComplete onComplete) {
    _isBusy = true;
    SceneManager& scenes = Engine::Current().Scenes();
    // With no active scene there is nothing to wait for, and the callback still runs.
    if (Scene* active = scenes.ActiveScene()) {
        co_await WaitFor(scenes.UnloadSceneAsync(active));
    }
    _isBusy = false;
    if (onComplete) {
        onComplete();
    }
}

void SceneManagerController::Describe(ComponentType<SceneManagerController>& /*type*/) {}

} // namespace furnish
