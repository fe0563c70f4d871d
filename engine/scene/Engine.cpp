#include "engine/scene/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentLifecycle.h"

#include <cassert>

namespace furnish {

namespace {
Engine* currentEngine = nullptr;
// Destruction hooks may destroy more; a chain longer than this is a bug worth reporting.
constexpr int MAX_DESTRUCTION_PASSES = 64;
} // namespace

Engine::Engine() {
    assert(!currentEngine && "only one engine at a time");
    currentEngine = this;
    Time::Reset();
    _updates.reserve(1024);
    // Tasks resume in their two phases, and a component that stops counting as active takes
    // its tasks and delayed calls with it.
    Phase(FramePhase::Tasks).Add(&_tasks, &TaskScheduler::ResumeFrameWaits);
    Phase(FramePhase::EndOfFrame).Add(&_tasks, &TaskScheduler::ResumeEndOfFrameWaits);
    _componentDeactivated.Add(HandlerKey{&_tasks, {0, 0}}, [this](Component* component) {
        _tasks.StopOwned(component->Id(), TaskSelection::Everything);
    });
}

Engine::~Engine() {
    _scenes.UnloadAll();
    RunDestruction();
    // Ownerless tasks end here, while their destructors can still reach the engine.
    _tasks.StopAll();
    currentEngine = nullptr;
    Time::Reset();
}

Engine& Engine::Current() {
    assert(currentEngine && "no engine");
    return *currentEngine;
}

bool Engine::HasCurrent() {
    return currentEngine != nullptr;
}

std::size_t Engine::UpdatingCount() const {
    return _updates.size() - _updateHoles;
}

void Engine::Frame(double realDeltaSeconds) {
    Time::BeginFrame(realDeltaSeconds);
    Phase(FramePhase::Input).Raise();
    _scenes.ProcessPending();
    RunFirstRuns();
    RunUpdates();
    Phase(FramePhase::Tasks).Raise();
    Phase(FramePhase::Animation).Raise();
    Phase(FramePhase::PhysicsTriggers).Raise();
    Phase(FramePhase::Render).Raise();
    Phase(FramePhase::EndOfFrame).Raise();
    RunDestruction();
    Phase(FramePhase::Commit).Raise();
}

void Engine::RunFrames(std::uint64_t count, double fixedStep) {
    for (std::uint64_t frame = 0; frame < count; ++frame) {
        Frame(fixedStep);
    }
}

void Engine::RunFirstRuns() {
    // First runs queued by other first runs still happen this frame.
    for (std::size_t index = 0; index < _firstRuns.size(); ++index) {
        Component* component = _firstRuns[index].Get();
        if (!component) {
            continue;
        }
        component->_startQueued = false;
        if (component->_isActive && !component->_started) {
            component->_started = true;
            component->OnFirstRun();
        }
    }
    _firstRuns.clear();
}

void Engine::RunUpdates() {
    // Components activated during this loop are appended and have not had their
    // first run, so they are skipped until the next frame.
    for (std::size_t index = 0; index < _updates.size(); ++index) {
        Component* component = _updates[index];
        if (component && component->_started) {
            component->Update();
        }
    }
    if (_updateHoles > 0) {
        CompactUpdates();
    }
}

void Engine::CompactUpdates() {
    std::size_t kept = 0;
    for (Component* component : _updates) {
        if (component) {
            component->_updateSlot = static_cast<std::int32_t>(kept);
            _updates[kept++] = component;
        }
    }
    _updates.resize(kept);
    _updateHoles = 0;
}

void Engine::RunDestruction() {
    for (int pass = 0; pass < MAX_DESTRUCTION_PASSES; ++pass) {
        if (_destroyObjects.empty() && _destroyComponents.empty()) {
            return;
        }
        std::vector<Ref<SceneObject>> objects;
        objects.swap(_destroyObjects);
        for (const Ref<SceneObject>& object : objects) {
            if (object) {
                ComponentLifecycle::DestroyObjectNow(*object);
            }
        }
        std::vector<Ref<Component>> components;
        components.swap(_destroyComponents);
        for (const Ref<Component>& component : components) {
            if (component) {
                ComponentLifecycle::DestroyComponentNow(*component);
            }
        }
    }
    Log::Error("destruction did not settle after {} passes; the rest waits for the next frame",
               MAX_DESTRUCTION_PASSES);
}

void Destroy(SceneObject* object) {
    if (!object || object->_destroyQueued) {
        return;
    }
    if (!object->GetScene()) {
        Log::Error("cannot destroy detached object '{}': its owner frees it", object->Path());
        return;
    }
    object->_destroyQueued = true;
    Engine::Current()._destroyObjects.emplace_back(object);
}

void Destroy(Component* component) {
    if (!component || component->_destroyQueued) {
        return;
    }
    component->_destroyQueued = true;
    Engine::Current()._destroyComponents.emplace_back(component);
}

} // namespace furnish
