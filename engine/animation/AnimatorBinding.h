#pragma once

// The link between a controller's clips and one animated hierarchy: every
// curve of every state resolved to the object (and component field) it drives.
// Targets are held as handles, so a destroyed target is skipped, never touched;
// resolving again (Bind) picks up objects that replaced it.

#include "engine/animation/AnimatorController.h"
#include "engine/scene/SceneObject.h"

#include <vector>

namespace furnish {

struct AnimatableFloatField;

class AnimatorBinding {
public:
    // Resolves every state's curves below the root; logs each curve whose target is missing.
    void Bind(const SceneObject& root, const AnimatorController& controller);
    // Forgets every target.
    void Clear() { _states.clear(); }
    // Writes the pose of the state at this time of its clip.
    void Apply(std::size_t state, float clipTime) const;

private:
    // Up to three curves that drive the axes of one vector property of one object.
    enum class VectorProperty { LocalPosition, LocalEuler, LocalScale };
    struct VectorChannel {
        Ref<SceneObject> target;
        VectorProperty property = VectorProperty::LocalPosition;
        const AnimationCurve* axes[3] = {nullptr, nullptr, nullptr};
    };
    struct FloatChannel {
        Ref<Component> component;
        const AnimatableFloatField* field = nullptr;
        const AnimationCurve* curve = nullptr;
    };
    struct ActiveChannel {
        Ref<SceneObject> target;
        const AnimationCurve* curve = nullptr;
    };
    struct StateChannels {
        std::vector<VectorChannel> vectors;
        std::vector<FloatChannel> floats;
        std::vector<ActiveChannel> actives;
    };

    static void BindCurve(const SceneObject& root, const AnimationClip& clip, const AnimationClipCurve& curve,
                          StateChannels& channels);
    static VectorProperty VectorPropertyOf(AnimatedProperty property);
    static void ApplyVector(const VectorChannel& channel, float clipTime);

    std::vector<StateChannels> _states;
};

} // namespace furnish
