#include "game/gameplay/HandForCreative.h"

#include "engine/animation/Animator.h"
#include "engine/content/ComponentType.h"
#include "engine/core/TaskWaits.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameEvents.h"
#include "game/gui/GUIManager.h"
#include "game/interiors/InteriorObjectController.h"

namespace furnish {

namespace {
constexpr float HIDE_SECONDS = 0.5f;
}

void HandForCreative::OnBecameActive() {
    if (_handAnimator) {
        _handAnimator->Owner().SetActive(false);
    }
    InteriorObjectController::OnActivityChanged.Add(
        this, &HandForCreative::InteriorObjectController_OnActivityChanged);
    GameEvents::OnHandUpdate.Add(this, &HandForCreative::GameEvents_OnHandUpdate);
}

void HandForCreative::OnBecameInactive() {
    InteriorObjectController::OnActivityChanged.Remove(
        this, &HandForCreative::InteriorObjectController_OnActivityChanged);
    GameEvents::OnHandUpdate.Remove(this, &HandForCreative::GameEvents_OnHandUpdate);
    _hideTask = {}; // tasks stop with their owner
}

void HandForCreative::GameEvents_OnHandUpdate(Vec3 position) {
    Animator* animator = _handAnimator.Get();
    if (!animator) {
        return;
    }
    SceneObject& hand = animator->Owner();
    if (!hand.ActiveSelf()) {
        hand.SetActive(true);
        animator->SetTrigger("Click");
    }
    const GUIManager* gui = GUIManager::Instance();
    const Canvas* canvas = gui ? gui->RootCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (auto* rect = hand.GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition({position.x / scale, position.y / scale});
    }
}

void HandForCreative::InteriorObjectController_OnActivityChanged(InteriorObjectController*, bool isActive) {
    if (isActive && !_hideTask.IsEmpty()) {
        StopTask(_hideTask);
        _hideTask = {};
    }
}

void HandForCreative::Diactivate() {
    if (!_hideTask.IsEmpty()) {
        return;
    }
    _hideTask = StartTask(Hide());
}

Task HandForCreative::Hide() {
    if (_handAnimator) {
        _handAnimator->SetTrigger("Up");
    }
    co_await WaitForSeconds(HIDE_SECONDS);
    if (_handAnimator) {
        _handAnimator->Owner().SetActive(false);
    }
    _hideTask = {};
}

void HandForCreative::Describe(ComponentType<HandForCreative>& type) {
    type.Field("_handAnimator", &HandForCreative::_handAnimator);
}

} // namespace furnish
