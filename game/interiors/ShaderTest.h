#pragma once

// Drives the fade of the room while a carpet or wall item is dragged. Its own
// animation moves _alpha (through the animator bool "Alpha", set whenever an
// item is lifted or released) and calls FadeOut; every frame the component
// writes the global shader values "_AlphaGlobal" and, while the item of the
// latest lift or release is a carpet or wall item, "_ObjectAlpha". While an
// item is held over a spot where it cannot go, its model is tinted
// (ItemHighlight.h). The fade of a carpet's or wall item's lift begins once
// the last batch of other items has turned translucent, so they all switch at
// full opacity; the fade back of its release begins once the last batch has
// turned solid again.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <optional>

namespace furnish {

class Animator;
class InteriorObjectController;
template <typename T>
class AnimatableType;
template <typename T>
class ComponentType;

class ShaderTest : public Component {
public:
    // Raised by FadeOut while the latest lifted or released item is a carpet or wall item.
    static inline Event<> OnFadeOut;

    // Id of the global shader value "_AlphaGlobal", looked up once.
    static const int Alpha;
    // Id of the animator parameter "Alpha", looked up once.
    static const int AlphaBool;
    // Id of the global shader value "_ObjectAlpha", looked up once.
    static const int ObjectAlpha;

    // The fade amount, moved by the component's own animation.
    float _alpha = 0.0f;
    // The colour a held item's model is drawn towards at an invalid spot, and by how much (0..1).
    Color _invalidTint{0.86f, 0.12f, 0.08f, 1.0f};
    float _invalidTintAmount = 0.45f;

    // Handler of InteriorObjectController::OnActivityChanged: plays the fade and notes the item.
    void InteriorObjectControllerOnActivityChanged(InteriorObjectController* controller, bool isActive);
    // Called from the component's animation; passes the fade-out signal on to the items.
    void FadeOut();

    // Content fields: "_alpha", "_invalidTint", "_invalidTintAmount".
    static void Describe(ComponentType<ShaderTest>& type);
    // Animation bindings: the float "_alpha" and the operation "FadeOut".
    static void DescribeAnimatable(AnimatableType<ShaderTest>& type);

protected:
    // Takes the animator, sets both global values to 1 and subscribes.
    void OnBecameActive() override;
    // Writes the global values from _alpha and tints the held item by its verdict.
    void Update() override;
    // Unsubscribes and gives a tinted item its colours back.
    void OnBecameInactive() override;

private:
    // Tints the held item's model, after giving back the colours of the item tinted before.
    void Tint(InteriorObjectController& item);
    // Gives the tinted item its colours back; nothing when none is tinted.
    void Untint();

    Ref<Animator> _animator;                          // the animator on the same object
    Ref<InteriorObjectController> _currentController; // the item of the latest lift or release
    bool _isNeedUpdateObjects = false;                // that item is a carpet or a wall item
    Ref<InteriorObjectController> _tintedItem;        // the held item drawn tinted, if any
    std::optional<std::uint64_t> _fadeFrom;           // the frame the fade begins, while the others switch
    bool _fadeTo = false;                             // ... and whether it fades out or back
};

} // namespace furnish
