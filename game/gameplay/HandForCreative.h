#pragma once

// A picture of a hand on the UI where the player touches, for recordings of
// the game: shown with a click animation at the first touch, moved by every
// hand update, and sent away with a lift animation by Diactivate. It is off in
// normal play (ShowInThisRun turns it on). When on, it keeps clear of the
// footprint of the item being dragged, staying just below it on screen, and
// lifts away by itself once the player has let go and left it idle.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

namespace furnish {

class Animator;
class InteriorObjectController;
class SceneObject;
template <typename T>
class ComponentType;

class HandForCreative : public Component {
public:
    // Seconds of game time after the last update, with no item held, before the hand lifts away.
    static constexpr float IDLE_SECONDS = 1.0f;
    // Canvas units kept between the hand and the footprint below which it waits.
    static constexpr float FOOTPRINT_MARGIN = 8.0f;

    // Whether hands appear in this run; off unless turned on (for recordings).
    static void ShowInThisRun(bool shown) { _shownInThisRun = shown; }
    static bool IsShownInThisRun() { return _shownInThisRun; }

    // Handler of GameEvents.OnHandUpdate: a screen position in pixels.
    void GameEvents_OnHandUpdate(Vec3 position);
    // Handler of the interior objects' activity event: a lift stops a hide under way.
    void InteriorObjectController_OnActivityChanged(InteriorObjectController* controller, bool isActive);
    // Hides the hand with the lift animation; a call while a hide runs does nothing.
    void Diactivate();

    static void Describe(ComponentType<HandForCreative>& type);

protected:
    void OnBecameActive() override;
    // Counts the idle time and lifts the hand away when it is up.
    void Update() override;
    void OnBecameInactive() override;

private:
    Task Hide();
    // Puts the hand at the finger (screen pixels), clear of the held item's footprint.
    void PlaceAt(SceneObject& hand, Vec2 finger);
    // Moves the hand down out of the footprint of the held item, where the two overlap on screen.
    void KeepClearOfFootprint(SceneObject& hand, float scale);

    static inline bool _shownInThisRun = false;

    Ref<Animator> _handAnimator;
    TaskHandle _hideTask;
    Ref<InteriorObjectController> _heldItem; // the item the player holds, if any
    float _idleSeconds = 0.0f;               // since the last update or the last letting go
    Vec2 _finger{0.0f};                      // the latest update's position, in screen pixels
};

} // namespace furnish
