#pragma once

// The scene loader: loads and unloads scenes asynchronously, one operation
// at a time, and calls back when one has finished. A request made while an
// operation runs is dropped and never called back.

#include "engine/content/ComponentType.h"
#include "engine/core/Task.h"
#include "engine/scene/SingletonComponent.h"
#include "game/app/SceneMode.h"

#include <functional>
#include <string>

namespace furnish {

class SceneManagerController : public SingletonComponent<SceneManagerController> {
public:
    using OnComplete = std::function<void()>;

    void LoadScene(std::string newSceneName, SceneMode sceneMode, bool setAcvtive, OnComplete onComplete);
    void UnloadScene(std::string sceneName, OnComplete onComplete);
    void UnloadActiveScene(OnComplete onComplete);
    bool IsBusy() const { return _isBusy; }

    // No content fields.
    static void Describe(ComponentType<SceneManagerController>& type);

private:
    Task Load(std::string newSceneName, SceneMode sceneMode, bool setAcvtive, OnComplete onComplete);
    Task Unload(std::string sceneName, OnComplete onComplete);
    Task UnloadActive(OnComplete onComplete);

    bool _isBusy = false;
};

} // namespace furnish
