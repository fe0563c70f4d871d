#pragma once

// The base of every behaviour on a scene object. The engine calls the hooks
// below in this order: OnInitialise once when the object is created or loaded
// (active or not), OnBecameActive whenever the component starts counting as
// active (its object is active in the hierarchy and the component is
// enabled), OnFirstRun once before its first per-frame call, Update once per
// frame while active, OnBecameInactive when it stops counting as active, and
// OnDestroyed once when it is destroyed at the end of a frame.

#include "engine/core/Object.h"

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

} // namespace furnish
