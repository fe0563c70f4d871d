#include "game/interiors/ShaderTest.h"

#include "engine/animation/AnimationBindingRegistry.h"
#include "engine/animation/Animator.h"
#include "engine/content/ComponentType.h"
#include "engine/core/Time.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/SceneObject.h"
#include "game/interiors/InteriorObjectController.h"

#include <algorithm>

namespace furnish {

namespace {
constexpr float OBJECT_ALPHA_MIN = 0.5f; // the other items never fade further than half
constexpr float OBJECT_ALPHA_MAX = 1.0f;
} // namespace

const int ShaderTest::Alpha = Shader::PropertyToId("_AlphaGlobal");
const int ShaderTest::AlphaBool = Animator::StringToHash("Alpha");
const int ShaderTest::ObjectAlpha = Shader::PropertyToId("_ObjectAlpha");

void ShaderTest::OnBecameActive() {
    _animator = Owner().GetComponent<Animator>();
    Shader::SetGlobalFloat(Alpha, 1.0f);
    Shader::SetGlobalFloat(ObjectAlpha, 1.0f);
    InteriorObjectController::OnActivityChanged.Add(this,
                                                    &ShaderTest::InteriorObjectControllerOnActivityChanged);
}

void ShaderTest::OnBecameInactive() {
    InteriorObjectController::OnActivityChanged.Remove(
        this, &ShaderTest::InteriorObjectControllerOnActivityChanged);
    Untint();
}

void ShaderTest::InteriorObjectControllerOnActivityChanged(InteriorObjectController* controller,
                                                           bool isActive) {
    _currentController = controller;
    _isNeedUpdateObjects = ItemHighlight::LiftTurnsOthersTranslucent(controller);
    // After a carpet's or wall item's lift or release the fade waits for the frame after the
    // others' last batch: they switch at full opacity on a lift and as they look faded on a
    // release, so a batch's frame redraws only the items it switches, not every faded item as
    // the fade moves. Any other lift or release moves it at once.
    _fadeFrom = _isNeedUpdateObjects ? std::optional(Time::FrameCount() + ItemHighlight::SWITCH_BATCHES + 1)
                                     : std::nullopt;
    _fadeTo = isActive;
    if (Animator* animator = _animator.Get(); animator && !_fadeFrom) {
        animator->SetBool(AlphaBool, isActive);
    }
    if (!isActive) {
        Untint(); // a released item rests where it is valid
    }
}

void ShaderTest::Update() {
    if (_fadeFrom && Time::FrameCount() >= *_fadeFrom) {
        _fadeFrom.reset();
        if (Animator* animator = _animator.Get()) {
            animator->SetBool(AlphaBool, _fadeTo);
        }
    }
    Shader::SetGlobalFloat(Alpha, _alpha);
    if (_isNeedUpdateObjects) {
        Shader::SetGlobalFloat(ObjectAlpha, std::clamp(1.0f - _alpha, OBJECT_ALPHA_MIN, OBJECT_ALPHA_MAX));
    }
    // The verdict of the held item's latest evaluation, read after this frame's drags.
    InteriorObjectController* held = _currentController.Get();
    const bool invalid = held && held->IsDragging() && !held->RaycastInfo()._isValid;
    if (!invalid) {
        Untint();
    } else if (_tintedItem.Get() != held) {
        Tint(*held);
    }
}

void ShaderTest::Tint(InteriorObjectController& item) {
    Untint();
    if (const SceneObject* model = item.MovingTransform()) {
        item.Highlight().Tint(*model, _invalidTint, _invalidTintAmount);
        _tintedItem = &item;
    }
}

void ShaderTest::Untint() {
    if (InteriorObjectController* item = _tintedItem.Get()) {
        item->Highlight().Untint();
    }
    _tintedItem = nullptr;
}

void ShaderTest::FadeOut() {
    if (_isNeedUpdateObjects) {
        OnFadeOut.Raise();
    }
}

void ShaderTest::Describe(ComponentType<ShaderTest>& type) {
    type.Field("_alpha", &ShaderTest::_alpha);
    type.Field("_invalidTint", &ShaderTest::_invalidTint);
    type.Field("_invalidTintAmount", &ShaderTest::_invalidTintAmount);
}

void ShaderTest::DescribeAnimatable(AnimatableType<ShaderTest>& type) {
    type.Float("_alpha", &ShaderTest::_alpha).Operation("FadeOut", &ShaderTest::FadeOut);
}

} // namespace furnish
