/*
 * Moves components between their states and calls the hook that belongs to each change. Tree walks
 * handle an object's own components before its children and go over snapshots of handles, since a
 * hook can change the tree under them. RefreshComponent is where activity changes: it compares
 * what a component should be with its _isActive flag and keeps the engine's update list and
 * first-run queue in step. Destruction goes through the same path, so a component gets
 * OnBecameInactive before OnDestroyed.
 */
#include "engine/scene/ComponentLifecycle.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <vector>

namespace furnish {

namespace {
// Snapshot of children as handles: hooks may re-parent or create objects while a
// tree is walked, and an object that left the tree must not be visited.
std::vector<Ref<SceneObject>> ChildrenOf(const SceneObject& object) {
    std::vector<Ref<SceneObject>> children;
    children.reserve(object.ChildCount());
    for (std::size_t index = 0; index < object.ChildCount(); ++index) {
        children.emplace_back(object.Child(index));
    }
    return children;
}
std::vector<Ref<Component>> ComponentsOf(const SceneObject& object) {
    std::vector<Ref<Component>> components;
    components.reserve(object.ComponentCount());
    for (std::size_t index = 0; index < object.ComponentCount(); ++index) {
        components.emplace_back(object.ComponentAt(index));
    }
    return components;
}
// Only a direct child counts: one that a hook moved deeper into the same tree is skipped here too.
bool StillUnder(const SceneObject* child, const SceneObject& parent) {
    return child && child->Parent() == &parent;
}
} // namespace

void ComponentLifecycle::InitialiseComponent(Component& component) {
    // Without a scene the flag stays unset, so a later call can still initialise the component.
    if (component._initialised || !component._owner->GetScene()) {
        return;
    }
    component._initialised = true;
    component.BeforeInitialise();
    component.OnInitialise();
}

void ComponentLifecycle::InitialiseTree(SceneObject& root) {
    // A hook below can destroy root itself; the handle tells before root is touched again.
    const Ref<SceneObject> self(&root);
    for (const Ref<Component>& handle : ComponentsOf(root)) {
        if (Component* component = handle.Get()) {
            InitialiseComponent(*component);
        }
    }
    if (!self) {
        return;
    }
    for (const Ref<SceneObject>& child : ChildrenOf(root)) {
        if (StillUnder(child.Get(), root)) {
            InitialiseTree(*child);
        }
    }
}

void ComponentLifecycle::RefreshComponent(Component& component) {
    SceneObject& owner = *component._owner;
    const bool shouldBeActive = component._initialised && owner.GetScene() && owner.ActiveInHierarchy() &&
                                component._enabled && !component._beingDestroyed;
    if (shouldBeActive == component._isActive) {
        return;
    }
    Engine& engine = Engine::Current();
    // Set before any hook runs, so a nested call sees the new state. If OnBecameActive disables
    // its own component, the nested refresh finds true against false and deactivates it in full.
    component._isActive = shouldBeActive;
    if (shouldBeActive) {
        if (component._wantsUpdate) {
            // The slot is the index the push is about to fill: with 5 entries it becomes 5.
            component._updateSlot = static_cast<std::int32_t>(engine._updates.size());
            engine._updates.push_back(&component);
        }
        // A component switched off and on while its first run is still queued is not queued twice.
        if (!component._started && !component._startQueued) {
            component._startQueued = true;
            engine._firstRuns.emplace_back(&component);
        }
        component.OnBecameActive();
    } else {
        Forget(component);
        component.OnBecameInactive();
        engine._componentDeactivated.Raise(&component);
    }
}

void ComponentLifecycle::RefreshTree(SceneObject& root) {
    const Ref<SceneObject> self(&root);
    for (const Ref<Component>& handle : ComponentsOf(root)) {
        Component* component = handle.Get();
        if (component && component->_owner == &root) {
            RefreshComponent(*component);
        }
    }
    if (!self) {
        return;
    }
    for (const Ref<SceneObject>& child : ChildrenOf(root)) {
        if (StillUnder(child.Get(), root)) {
            RefreshTree(*child);
        }
    }
}

// Calls no hooks, so it can walk the children directly. Parents come first because a child reads
// its parent's fresh flag.
void ComponentLifecycle::UpdateHierarchyFlags(SceneObject& root) {
    const SceneObject* parent = root.Parent();
    root._activeInHierarchy = root._activeSelf && (!parent || parent->_activeInHierarchy);
    for (const auto& child : root._children) {
        UpdateHierarchyFlags(*child);
    }
}

// Marks the whole tree before any hook runs, so no hook can make a marked component active again.
void ComponentLifecycle::MarkBeingDestroyed(SceneObject& object) {
    for (std::size_t index = 0; index < object.ComponentCount(); ++index) {
        object.ComponentAt(index)->_beingDestroyed = true;
    }
    for (std::size_t index = 0; index < object.ChildCount(); ++index) {
        MarkBeingDestroyed(*object.Child(index));
    }
}
void ComponentLifecycle::RunDestroyedHooks(SceneObject& object) {
    for (const Ref<Component>& handle : ComponentsOf(object)) {
        Component* component = handle.Get();
        if (component && component->_initialised && !component->_destroyedCalled) {
            // Set before the call, so a nested pass cannot run the hook twice.
            component->_destroyedCalled = true;
            component->OnDestroyed();
        }
    }
    for (const Ref<SceneObject>& child : ChildrenOf(object)) {
        if (StillUnder(child.Get(), object)) {
            RunDestroyedHooks(*child);
        }
    }
}

void ComponentLifecycle::DestroyObjectNow(SceneObject& object) {
    const Ref<SceneObject> self(&object);
    object._destroyQueued = true;
    MarkBeingDestroyed(object);
    RefreshTree(object);
    if (self) {
        RunDestroyedHooks(object);
    }
    if (self) {
        std::unique_ptr<SceneObject> owned = object.DetachFromParent();
        // Hooks may have added components or children after the marking; they go too.
        owned.reset();
    }
}

void ComponentLifecycle::Forget(Component& component) {
    if (component._updateSlot >= 0 && Engine::HasCurrent()) {
        Engine& engine = Engine::Current();
        // The entry is emptied, not erased, so other components' slots stay right: clearing slot 2
        // of 5 leaves 3 and 4 where they were. The slot of -1 makes a repeated call do nothing.
        engine._updates[static_cast<std::size_t>(component._updateSlot)] = nullptr;
        component._updateSlot = -1;
        ++engine._updateHoles;
    }
}

void ComponentLifecycle::DestroyComponentNow(Component& component) {
    component._beingDestroyed = true;
    RefreshComponent(component);
    if (component._initialised && !component._destroyedCalled) {
        component._destroyedCalled = true;
        component.OnDestroyed();
    }
    SceneObject& owner = *component._owner;
    auto& components = owner._components;
    // Searched only after the hooks, which may have changed the list. Erasing frees the component,
    // so nothing may use it afterwards.
    auto found =
        std::find_if(components.begin(), components.end(),
                     [&](const std::unique_ptr<Component>& owned) { return owned.get() == &component; });
    if (found != components.end()) {
        components.erase(found);
    }
}

} // namespace furnish
