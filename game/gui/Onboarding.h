#pragma once

// The first level's gentle guidance: a pulsing prompt on the box until the
// player taps it, then, once the item is out, one hint of where it may go (the
// middle of the floor) until the player lifts it. It is shown only on level 1
// and never again once level 1 has been completed (PlayerOptions::OnboardingDone).

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace furnish {

class RectTransform;
class InteriorObjectController;
template <typename T>
class ComponentType;

class Onboarding : public Component {
public:
    // Content fields: "_boxPrompt", "_placeHint" (elements placed over the box and over the spot).
    static void Describe(ComponentType<Onboarding>& type);

protected:
    void OnBecameActive() override;
    void Update() override;
    void OnBecameInactive() override;

private:
    enum class Step { Off, TapTheBox, WaitForTheItem, PlaceTheItem, Finished };
    void Lifted(InteriorObjectController* item, bool isTaken);
    void LevelComplete();
    void Show(Step step);
    // Puts the element over a world point, pulsing; false when the point is off the camera.
    bool Place(RectTransform& element, Vec3 world, Vec2 offset);

    Ref<RectTransform> _boxPrompt;
    Ref<RectTransform> _placeHint;
    Step _step = Step::Off;
    float _time = 0.0f;
};

} // namespace furnish
