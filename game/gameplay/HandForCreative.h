#pragma once

// A picture of a hand on the UI where the player touches: shown with a click
// animation at the first touch, moved by every hand update, and sent away with
// a lift animation by Diactivate.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

namespace furnish {

class Animator;
class InteriorObjectController;
template <typename T>
class ComponentType;

class HandForCreative : public Component {
public:
    // Handler of GameEvents.OnHandUpdate: a screen position in pixels.
    void GameEvents_OnHandUpdate(Vec3 position);
    // Handler of the interior objects' activity event: a lift stops a hide under way.
    void InteriorObjectController_OnActivityChanged(InteriorObjectController* controller, bool isActive);
    // Hides the hand with the lift animation; a call while a hide runs does nothing.
    void Diactivate();

    static void Describe(ComponentType<HandForCreative>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    Task Hide();

    Ref<Animator> _handAnimator;
    TaskHandle _hideTask;
};

} // namespace furnish
