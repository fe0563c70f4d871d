#pragma once

// The base of every behaviour on a scene object. The engine calls the hooks
// below in this order: OnInitialise once when the object is created or loaded
// (active or not), OnBecameActive whenever the component starts counting as
// active (its object is active in the hierarchy and the component is
// enabled), OnFirstRun once before its first per-frame call, Update once per
// frame while active, OnBecameInactive when it stops counting as active, and
// OnDestroyed once when it is destroyed at the end of a frame.

#include "engine/core/DelayedCall.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace furnish {

class SceneObject;
class Engine;
class Component;
void Destroy(SceneObject* object);
void Destroy(Component* component);

class Component : public Object {
public:
    ~Component() override;

    // The scene object this component sits on.
    SceneObject& Owner() const { return *_owner; }
    // The component's own switch; the hooks follow it together with the object's activity.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // True between OnBecameActive and OnBecameInactive.
    bool IsActiveAndEnabled() const { return _isActive; }
    // True once Destroy was called on the component or its object.
    bool IsDestroyQueued() const;
    // The registered type name, or the C++ type name when the type is not registered.
    virtual std::string TypeName() const;

    // Starts a task owned by this component and runs its first step before returning. On an
    // inactive component nothing runs: a warning is logged and the handle is empty. The task
    // stops when the component stops counting as active or is destroyed.
    TaskHandle StartTask(Task task);
    // Stops a task of this component; it never resumes. Harmless once the task has ended.
    void StopTask(TaskHandle handle);
    // Stops every task of this component; its delayed calls stay.
    void StopAllTasks();
    // Calls this component's operation once after the seconds of game time, unless the
    // component stops counting as active first.
    template <typename T>
    void Invoke(void (T::*operation)(), float seconds);
    // Cancels the pending delayed calls of the operation.
    template <typename T>
    void CancelInvoke(void (T::*operation)());
    // Cancels every pending delayed call of this component.
    void CancelInvoke();
    // True while a delayed call of the operation is pending.
    template <typename T>
    bool IsInvoking(void (T::*operation)()) const;

protected:
    Component() = default;

    virtual void OnInitialise() {}
    virtual void OnBecameActive() {}
    virtual void OnFirstRun() {}
    // The base version takes the component off the per-frame list, so only types
    // that override it are called every frame.
    virtual void Update();
    virtual void OnBecameInactive() {}
    virtual void OnDestroyed() {}
    // Runs right before OnInitialise; for engine base classes that must act
    // even when a subclass overrides OnInitialise.
    virtual void BeforeInitialise() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class ComponentLifecycle;
    friend void Destroy(SceneObject* object);
    friend void Destroy(Component* component);

    // The non-template halves of Invoke, CancelInvoke and IsInvoking; a null key means any.
    void StartDelayedCall(Task call, const HandlerKey& key);
    void CancelDelayedCalls(const HandlerKey* key);
    std::size_t CountDelayedCalls(const HandlerKey* key) const;

    SceneObject* _owner = nullptr;
    std::int32_t _updateSlot = -1;
    bool _enabled = true;
    bool _initialised = false;
    bool _isActive = false;
    bool _started = false;
    bool _startQueued = false;
    bool _wantsUpdate = true;
    bool _destroyQueued = false;
    bool _beingDestroyed = false;
    bool _destroyedCalled = false;
};

// ---- templates ----

template <typename T>
void Component::Invoke(void (T::*operation)(), float seconds) {
    static_assert(std::is_base_of_v<Component, T>, "a delayed call runs an operation of a component");
    assert(dynamic_cast<T*>(this) && "the operation belongs to another component type");
    T* self = static_cast<T*>(this);
    StartDelayedCall(CallAfterSeconds(self, operation, seconds), Event<>::MemberKey(self, operation));
}

template <typename T>
void Component::CancelInvoke(void (T::*operation)()) {
    const HandlerKey key = Event<>::MemberKey(static_cast<const T*>(this), operation);
    CancelDelayedCalls(&key);
}

template <typename T>
bool Component::IsInvoking(void (T::*operation)()) const {
    const HandlerKey key = Event<>::MemberKey(static_cast<const T*>(this), operation);
    return CountDelayedCalls(&key) > 0;
}

} // namespace furnish
