#pragma once

// The engine's bookkeeping of component hooks. Internal to engine/scene: game
// code changes activity through SceneObject::SetActive and Component::SetEnabled.

namespace furnish {

class Component;
class SceneObject;

class ComponentLifecycle {
public:
    // Runs OnInitialise for every component of the tree not yet initialised, in hierarchy order.
    static void InitialiseTree(SceneObject& root);
    static void InitialiseComponent(Component& component);
    // Brings every component of the tree in line with its object's activity, parents
    // first, children in order. Idempotent, so hooks may change activity re-entrantly.
    static void RefreshTree(SceneObject& root);
    static void RefreshComponent(Component& component);
    // Recomputes the cached activity in the hierarchy of the tree.
    static void UpdateHierarchyFlags(SceneObject& root);
    // Deactivates, then runs OnDestroyed for, the whole tree, and frees it.
    static void DestroyObjectNow(SceneObject& object);
    static void DestroyComponentNow(Component& component);
    // Takes a component off the engine's per-frame list (it stopped counting as active, needs no
    // per-frame call, or is being freed).
    static void Forget(Component& component);

private:
    static void MarkBeingDestroyed(SceneObject& object);
    static void RunDestroyedHooks(SceneObject& object);
};

} // namespace furnish
