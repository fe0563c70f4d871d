// Component's task and delayed-call members. They live apart from the rest
// of Component because they are a thin layer over the engine's TaskScheduler:
// they add the owner and the rule that only an active component starts tasks.

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

TaskHandle Component::StartTask(Task task) {
    if (!_isActive) {
        Log::Warning("task not started: component {} on '{}' is inactive", TypeName(), _owner->Path());
        return {};
    }
    return Engine::Current().Tasks().Start(std::move(task), Id());
}

void Component::StopTask(TaskHandle handle) {
    TaskScheduler& tasks = Engine::Current().Tasks();
    if (!tasks.IsRunning(handle)) {
        return;
    }
    if (!(tasks.OwnerOf(handle) == Id())) {
        Log::Warning("task not stopped: component {} on '{}' does not own it", TypeName(), _owner->Path());
        return;
    }
    tasks.Stop(handle);
}

void Component::StopAllTasks() {
    Engine::Current().Tasks().StopOwned(Id(), TaskSelection::Tasks);
}

void Component::CancelInvoke() {
    CancelDelayedCalls(nullptr);
}

void Component::StartDelayedCall(Task call, const HandlerKey& key) {
    if (!_isActive) {
        Log::Warning("delayed call not started: component {} on '{}' is inactive", TypeName(),
                     _owner->Path());
        return;
    }
    Engine::Current().Tasks().Start(std::move(call), Id(), TaskKind::DelayedCall, key);
}

void Component::CancelDelayedCalls(const HandlerKey* key) {
    Engine::Current().Tasks().StopOwned(Id(), TaskSelection::DelayedCalls, key);
}

std::size_t Component::CountDelayedCalls(const HandlerKey* key) const {
    return Engine::Current().Tasks().CountOwned(Id(), TaskSelection::DelayedCalls, key);
}

} // namespace furnish
