#pragma once

// A small fixture for scene tests: an engine with one empty active scene, a
// fixed frame step, and a journal that recording components write to.

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

namespace furnish::test {

class SceneTestContext {
public:
    static constexpr double FRAME_STEP = 1.0 / 60.0;

    SceneTestContext() : scene(engine.Scenes().CreateScene("Test")) {}

    // Creates an object under the parent, or as a root of the test scene.
    SceneObject* Create(const std::string& name, SceneObject* parent = nullptr) {
        return parent ? SceneObject::Create(name, parent) : scene->CreateObject(name);
    }
    void RunFrames(int count = 1) { engine.RunFrames(static_cast<std::uint64_t>(count), FRAME_STEP); }

    // Declared first so it outlives the engine, whose shutdown still runs hooks that record.
    std::vector<std::string> journal;
    Engine engine;
    Scene* scene;
};

// Writes "<name>.<hook>" to a journal for every lifecycle hook.
class RecordingComponent : public Component {
public:
    RecordingComponent(std::vector<std::string>* journal, std::string name)
        : _journal(journal), _name(std::move(name)) {}

    std::function<void(const std::string& hook)> onHook;

protected:
    void OnInitialise() override { Record("init"); }
    void OnBecameActive() override { Record("active"); }
    void OnFirstRun() override { Record("first"); }
    void Update() override { Record("update"); }
    void OnBecameInactive() override { Record("inactive"); }
    void OnDestroyed() override { Record("destroyed"); }

private:
    void Record(const std::string& hook) {
        _journal->push_back(_name + "." + hook);
        if (onHook) {
            onHook(hook);
        }
    }
    std::vector<std::string>* _journal;
    std::string _name;
};

} // namespace furnish::test
