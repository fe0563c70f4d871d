/*
 * Turns animation curves into direct writes on scene objects. Bind walks the controller's states
 * and fills one channel set per state at the same index, with BindCurve sorting each curve into
 * the vector, float or active list; Apply then takes a state index and a clip time, samples that
 * set and writes the pose. Channels point into the clips' curves without owning them, so the clips
 * must outlive the binding's use of them, and Bind must run again when the controller changes.
 */
#include "engine/animation/AnimatorBinding.h"

#include "engine/animation/AnimationBindingRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Shortened.h"

#include <cassert>

namespace furnish {

namespace {
// Largest difference in degrees at which an angle still counts as unchanged: 0.00005 is skipped,
// 0.001 is written.
constexpr float EULER_TOLERANCE_DEGREES = 1e-4f;

// The transform properties are x, y, z triples in the order of VectorProperty.
static_assert(static_cast<int>(AnimatedProperty::LocalPositionX) == 0 &&
              static_cast<int>(AnimatedProperty::LocalEulerX) == 3 &&
              static_cast<int>(AnimatedProperty::LocalScaleX) == 6 &&
              static_cast<int>(AnimatedProperty::Active) == 9);

// The object a curve path names below the root, with the root itself for an empty path.
SceneObject* ResolvePath(const SceneObject& root, const std::string& path) {
    // The root arrives const but is itself a target to write to, hence the cast.
    return path.empty() ? const_cast<SceneObject*>(&root) : root.Find(path);
}
} // namespace

void AnimatorBinding::Bind(const SceneObject& root, const AnimatorController& controller) {
    _states.clear();
    // States without a clip keep an empty set, so indices still match the controller's and Apply
    // writes nothing for them.
    _states.resize(controller.States().size());
    for (std::size_t index = 0; index < controller.States().size(); ++index) {
        const AnimatorState& state = controller.States()[index];
        if (!state.clip) {
            continue;
        }
        for (const AnimationClipCurve& curve : state.clip->Curves()) {
            BindCurve(root, *state.clip, curve, _states[index]);
        }
    }
}

// A curve that cannot be resolved is logged and dropped, and the clip's other curves still bind.
void AnimatorBinding::BindCurve(const SceneObject& root, const AnimationClip& clip,
                                const AnimationClipCurve& curve, StateChannels& channels) {
    SceneObject* target = ResolvePath(root, curve.path);
    if (!target) {
        Log::Warning("animator on '{}': clip '{}' animates '{}', which is not below it", root.Path(),
                     clip.Name(), Shortened(curve.path));
        return;
    }
    if (curve.property == AnimatedProperty::Active) {
        channels.actives.push_back({target, &curve.curve});
        return;
    }
    if (curve.property == AnimatedProperty::ComponentFloat) {
        const AnimatableTypeEntry* type = AnimationBindingRegistry::FindType(curve.componentType);
        const AnimatableFloatField* field = type ? type->FindFloat(curve.field) : nullptr;
        Component* component = nullptr;
        // Takes the first component that matches. An unknown type or field leaves field null and
        // skips the loop, so those cases share the warning below with a missing component.
        for (std::size_t index = 0; field && index < target->ComponentCount() && !component; ++index) {
            if (type->matches(*target->ComponentAt(index))) {
                component = target->ComponentAt(index);
            }
        }
        if (!component) {
            Log::Warning("animator on '{}': clip '{}' animates {}.{} on '{}', which has no such component",
                         root.Path(), clip.Name(), curve.componentType, curve.field, target->Path());
            return;
        }
        channels.floats.push_back({component, field, &curve.curve});
        return;
    }
    // Only the nine transform values reach this point. Value 4, for example, gives axis 1 and 4 /
    // 3 = 1, LocalEuler.
    const int axis = static_cast<int>(curve.property) % 3;
    const VectorProperty property = VectorPropertyOf(curve.property);
    // Curves for other axes of the same property join one channel, so the vector is written once
    // per pose; a repeated axis keeps the later curve.
    for (VectorChannel& channel : channels.vectors) {
        if (channel.target == target && channel.property == property) {
            channel.axes[axis] = &curve.curve;
            return;
        }
    }
    VectorChannel channel;
    channel.target = target;
    channel.property = property;
    channel.axes[axis] = &curve.curve;
    channels.vectors.push_back(channel);
}

AnimatorBinding::VectorProperty AnimatorBinding::VectorPropertyOf(AnimatedProperty property) {
    assert(property < AnimatedProperty::Active);
    return static_cast<VectorProperty>(static_cast<int>(property) / 3);
}

void AnimatorBinding::ApplyVector(const VectorChannel& channel, float clipTime) {
    SceneObject* target = channel.target.Get();
    if (!target) {
        return;
    }
    Vec3 current{0.0f};
    switch (channel.property) {
    case VectorProperty::LocalPosition:
        current = target->LocalPosition();
        break;
    case VectorProperty::LocalEuler:
        current = target->LocalEulerAngles();
        break;
    case VectorProperty::LocalScale:
        current = target->LocalScale();
        break;
    }
    // Axes without a curve keep their current value: (1, 0, 3) with only a y curve sampling 2
    // becomes (1, 2, 3).
    Vec3 next = current;
    for (int axis = 0; axis < 3; ++axis) {
        if (channel.axes[axis]) {
            next[axis] = channel.axes[axis]->Sample(clipTime);
        }
    }
    // An unchanged pose leaves the transform alone, so a held pose does not mark it moved every
    // frame. Angles are read back from the rotation, so they compare with a tolerance.
    const float tolerance = channel.property == VectorProperty::LocalEuler ? EULER_TOLERANCE_DEGREES : 0.0f;
    if (glm::all(glm::lessThanEqual(glm::abs(next - current), Vec3(tolerance)))) {
        return;
    }
    switch (channel.property) {
    case VectorProperty::LocalPosition:
        target->SetLocalPosition(next);
        break;
    case VectorProperty::LocalEuler:
        target->SetLocalEulerAngles(next);
        break;
    case VectorProperty::LocalScale:
        target->SetLocalScale(next);
        break;
    }
}

void AnimatorBinding::Apply(std::size_t state, float clipTime) const {
    // A binding that is not yet bound or was cleared has no states, so any index ends here.
    if (state >= _states.size()) {
        return;
    }
    const StateChannels& channels = _states[state];
    for (const VectorChannel& channel : channels.vectors) {
        ApplyVector(channel, clipTime);
    }
    for (const FloatChannel& channel : channels.floats) {
        if (Component* component = channel.component.Get()) {
            *channel.field->access(*component) = channel.curve->Sample(clipTime);
        }
    }
    // Activity last: its hooks run at once and may look at the pose written above.
    for (const ActiveChannel& channel : channels.actives) {
        if (SceneObject* target = channel.target.Get()) {
            // A sample of 0.5 or more switches the object on, 0.49 off.
            target->SetActive(channel.curve->Sample(clipTime) >= 0.5f);
        }
    }
}

} // namespace furnish
