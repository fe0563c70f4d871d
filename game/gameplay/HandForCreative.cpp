/*
 * Shows a picture of a hand at the player's touch and takes it away once the touch is over. Hand
 * updates supply the finger position, and the activity event of the interior objects tells which
 * item is held. Update uses both: it keeps placing the hand while an item is held and otherwise
 * counts idle time until Diactivate starts Hide. A non-empty _hideTask means a hide is under way,
 * and it holds back both Update and Diactivate.
 */
#include "game/gameplay/HandForCreative.h"

#include "engine/animation/Animator.h"
#include "engine/content/ComponentType.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameEvents.h"
#include "game/gui/GUIManager.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/room/DimensionsCell.h"

#include <algorithm>
#include <array>
#include <limits>

namespace furnish {

namespace {
// Time given to the lift animation between its "Up" trigger and switching the hand off.
constexpr float HIDE_SECONDS = 0.5f;
}

void HandForCreative::OnBecameActive() {
    // Done ahead of the check below, so the hand is off at the start of normal play too.
    if (_handAnimator) {
        _handAnimator->Owner().SetActive(false);
    }
    if (!_shownInThisRun) {
        return; // nothing ever shows it
    }
    InteriorObjectController::OnActivityChanged.Add(
        this, &HandForCreative::InteriorObjectController_OnActivityChanged);
    GameEvents::OnHandUpdate.Add(this, &HandForCreative::GameEvents_OnHandUpdate);
}

void HandForCreative::OnBecameInactive() {
    InteriorObjectController::OnActivityChanged.Remove(
        this, &HandForCreative::InteriorObjectController_OnActivityChanged);
    GameEvents::OnHandUpdate.Remove(this, &HandForCreative::GameEvents_OnHandUpdate);
    // A handle left from a stopped task would still count as a hide under way and block idle
    // hiding after the next activation.
    _hideTask = {}; // tasks stop with their owner
    _heldItem = nullptr;
}

void HandForCreative::Update() {
    Animator* animator = _handAnimator.Get();
    if (!animator || !animator->Owner().ActiveSelf() || !_hideTask.IsEmpty()) {
        return;
    }
    if (_heldItem) {
        // The update came before the item moved to the finger; place the hand by where it is now.
        PlaceAt(animator->Owner(), _finger);
        return;
    }
    _idleSeconds += Time::DeltaTime();
    if (_idleSeconds >= IDLE_SECONDS) {
        Diactivate();
    }
}

void HandForCreative::GameEvents_OnHandUpdate(Vec3 position) {
    Animator* animator = _handAnimator.Get();
    if (!animator) {
        return;
    }
    SceneObject& hand = animator->Owner();
    // The click plays only when the hand goes from off to on; the further updates of a drag just
    // move it.
    if (!hand.ActiveSelf()) {
        hand.SetActive(true);
        animator->SetTrigger("Click");
    }
    _finger = Vec2(position);
    PlaceAt(hand, _finger);
    _idleSeconds = 0.0f;
}

void HandForCreative::PlaceAt(SceneObject& hand, Vec2 finger) {
    const GUIManager* gui = GUIManager::Instance();
    const Canvas* canvas = gui ? gui->RootCanvas() : nullptr;
    // Pixels per canvas unit: at a scale of 2, a finger at (600, 300) becomes the anchored
    // position (300, 150). Without a canvas, pixels count as units.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (auto* rect = hand.GetComponent<RectTransform>()) {
        // The position is set afresh from the finger each time, so the downward shift that may
        // follow never adds up over frames.
        rect->SetAnchoredPosition(finger / scale);
        KeepClearOfFootprint(hand, scale);
    }
}

void HandForCreative::KeepClearOfFootprint(SceneObject& hand, float scale) {
    const InteriorObjectController* item = _heldItem.Get();
    const DimensionsCell* footprint = item ? item->Footprint() : nullptr;
    const SpriteRenderer* quad =
        footprint ? footprint->Owner().GetComponentInChildren<SpriteRenderer>() : nullptr;
    const Camera* camera = Camera::Main();
    if (!quad || !camera) {
        return;
    }
    // The footprint's box on screen, in pixels.
    const AxisBox box = quad->WorldBounds();
    // The limits start at opposite extremes, so the first projected corner replaces both.
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    // The three bits of the number pick the signs of x, y and z; corner 5, binary 101, gives (1,
    // -1, 1). Each corner is projected, because under a tilted or perspective view a different one
    // may be outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
        const Vec3 point = camera->WorldToScreenPoint(box.center + box.extents * sign);
        low = glm::min(low, Vec2(point));
        high = glm::max(high, Vec2(point));
    }
    // The hand's pictures on screen, in pixels.
    std::vector<RectTransform*> parts;
    hand.GetComponentsInChildren(parts, Inactive::Skip);
    float handTop = std::numeric_limits<float>::lowest();
    float handBottom = std::numeric_limits<float>::max();
    float handLeft = std::numeric_limits<float>::max();
    float handRight = std::numeric_limits<float>::lowest();
    // If no part is found, the extremes stay in place and the overlap test below fails, so the
    // hand is not moved.
    for (const RectTransform* part : parts) {
        const Rect rect = part->ScreenRect();
        handTop = std::max(handTop, rect.Max().y);
        handBottom = std::min(handBottom, rect.min.y);
        handLeft = std::min(handLeft, rect.min.x);
        handRight = std::max(handRight, rect.Max().x);
    }
    auto* anchor = hand.GetComponent<RectTransform>();
    const float margin = FOOTPRINT_MARGIN * scale;
    // Screen y grows upwards. The margin counts only at the hand's top edge, so a hand just below
    // the footprint but closer than the margin is pushed down as well.
    const bool overlaps =
        handRight > low.x && handLeft < high.x && handTop + margin > low.y && handBottom < high.y;
    if (anchor && overlaps) {
        // With scale 2 the margin is 16 pixels; a hand top at 500 and a footprint bottom at 400
        // give (500 + 16 - 400) / 2 = 58 units. That is 116 pixels, which puts the top at 384, 16
        // below the footprint.
        const float down = (handTop + margin - low.y) / scale;
        anchor->SetAnchoredPosition(anchor->AnchoredPosition() - Vec2(0.0f, down));
    }
}

// Runs for a lift and for a letting go. Both restart the idle count, so the hand stays the full
// idle time after a release. A lift must also stop a running hide, which would otherwise switch
// the hand off in the middle of the drag.
void HandForCreative::InteriorObjectController_OnActivityChanged(InteriorObjectController* controller,
                                                                 bool isActive) {
    _heldItem = isActive ? controller : nullptr;
    _idleSeconds = 0.0f;
    if (isActive && !_hideTask.IsEmpty()) {
        StopTask(_hideTask);
        _hideTask = {};
        // The lift may already have taken the picture away; the hand stays, so it comes back.
        if (Animator* animator = _handAnimator.Get()) {
            animator->ResetTrigger("Up");
            animator->Play("Shown");
        }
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
    // Looked up again, since the animator may have gone away during the wait.
    if (_handAnimator) {
        _handAnimator->Owner().SetActive(false);
    }
    // Emptied at the end, so that the next showing can be timed and hidden again.
    _hideTask = {};
}

void HandForCreative::Describe(ComponentType<HandForCreative>& type) {
    type.Field("_handAnimator", &HandForCreative::_handAnimator);
}

} // namespace furnish
