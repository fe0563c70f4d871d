/*
 * Guides a new player through the first level with two moving hints, one over the box and one on
 * the floor. The current _step drives everything: Update polls the box and its item to move from
 * tapping to waiting to placing, Lifted ends the hints, and LevelComplete stores that they are no
 * longer needed. Each change of step goes through Show, which also sets which hint is visible.
 */
#include "game/gui/Onboarding.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/BoxObjectController.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameplayController.h"
#include "game/gui/GUIManager.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/persistence/PlayerOptions.h"
#include "game/persistence/Saves.h"
#include "game/room/RoomObjectController.h"

#include <cmath>
#include <numbers>

namespace furnish {

namespace {
// Full sine cycles per second, so one pulse lasts about 0.71 seconds.
constexpr float PULSE_PER_SECOND = 1.4f;
constexpr float PULSE_DEPTH = 0.08f; // of the element's size

// The step's enum value is the index, so the names must stay in the order of Step, with one for
// each value.
const char* StepName(int step) {
    static const char* const names[] = {"off", "tap_the_box", "wait_for_the_item", "place_the_item",
                                        "finished"};
    return names[step];
}
} // namespace

void Onboarding::OnBecameActive() {
    InteriorObjectController::OnActivityChanged.Add(this, &Onboarding::Lifted);
    GameEvents::OnLevelComplete.Add(this, &Onboarding::LevelComplete);
    // Finished is not saved. Until level 1 is completed, each activation on that level starts the
    // hints from the beginning.
    const bool firstLevel =
        Saves::CurrentLevel().Value() == 1 && PlayerOptions::OnboardingDone().Value() == 0;
    Show(firstLevel ? Step::TapTheBox : Step::Off);
}

void Onboarding::OnBecameInactive() {
    InteriorObjectController::OnActivityChanged.Remove(this, &Onboarding::Lifted);
    GameEvents::OnLevelComplete.Remove(this, &Onboarding::LevelComplete);
    Show(Step::Off);
}

void Onboarding::Show(Step step) {
    if (step != _step && (step != Step::Off || _step != Step::Finished)) {
        if (step != Step::Off) {
            TraceLine("onboarding").Field("step", StepName(static_cast<int>(step)));
        }
    }
    _step = step;
    // Restarts the sine, so the hint of a new step begins at its middle position or size.
    _time = 0.0f;
    if (_boxPrompt) {
        _boxPrompt->Owner().SetActive(step == Step::TapTheBox);
    }
    if (_placeHint) {
        _placeHint->Owner().SetActive(step == Step::PlaceTheItem);
    }
}

void Onboarding::Lifted(InteriorObjectController* /*item*/, bool isTaken) {
    // Waiting counts as well, because the player may lift the item before Update has moved on to
    // placing. A lift during the tapping step is ignored.
    if (isTaken && (_step == Step::PlaceTheItem || _step == Step::WaitForTheItem)) {
        Show(Step::Finished); // one hint only: the player has found the drag
    }
}

void Onboarding::LevelComplete() {
    // Ready on level 1: the guidance is over for good.
    if (Saves::CurrentLevel().Value() == 1 && PlayerOptions::OnboardingDone().Value() == 0) {
        PlayerOptions::OnboardingDone().SetValue(1);
    }
}

// Puts the element over a world point, with offset in canvas units. It returns false and leaves
// the element untouched if there is no main camera or root canvas, or if the point is not in front
// of the camera.
bool Onboarding::Place(RectTransform& element, Vec3 world, Vec2 offset) {
    const Camera* camera = Camera::Main();
    const GUIManager* gui = GUIManager::Instance();
    const Canvas* canvas = gui ? gui->RootCanvas() : nullptr;
    if (!camera || !canvas) {
        return false;
    }
    const Vec3 screen = camera->WorldToScreenPoint(world);
    if (screen.z <= 0.0f) {
        return false;
    }
    // Anchored to the corner at zero, the element's position can be taken straight from screen
    // coordinates. With a scale factor of 2, pixel (540, 960) becomes (270, 480), and an offset of
    // (0, 150) gives (270, 630).
    element.SetAnchors(Vec2(0.0f), Vec2(0.0f));
    element.SetAnchoredPosition(Vec2(screen.x, screen.y) / canvas->ScaleFactor() + offset);
    return true;
}

void Onboarding::Update() {
    if (_step == Step::Off || _step == Step::Finished) {
        return;
    }
    _time += Time::UnscaledDeltaTime();
    const GameplayController* gameplay = GameplayController::Instance();
    const BoxesController* boxes = gameplay ? gameplay->BoxesController() : nullptr;
    const BoxObjectController* box = boxes ? boxes->CurrentBox() : nullptr;
    // Any link of this chain may be null, for instance while no box is current; the steps below
    // then simply wait.
    const InteriorObjectController* item = box ? box->ActiveObject() : nullptr;
    if (_step == Step::TapTheBox) {
        // An active object means that the box has been opened, so the prompt has done its job.
        if (item) {
            Show(Step::WaitForTheItem);
        } else if (box && _boxPrompt) {
            // A gentle bob above the box, so it reads as "this one".
            const float bob = std::sin(_time * PULSE_PER_SECOND * 2.0f * std::numbers::pi_v<float>);
            // The height above the box swings between 132 and 168 canvas units.
            Place(*_boxPrompt, box->Owner().Position(), Vec2(0.0f, 150.0f + 18.0f * bob));
        }
        return;
    }
    if (_step == Step::WaitForTheItem) {
        // The item exists before it is activated, and the floor hint waits for the latter.
        if (item && item->IsActivated()) {
            Show(Step::PlaceTheItem);
        }
        return;
    }
    // Where the item may go: the middle of the floor, free on the first level.
    const SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    const RoomObjectController* controller = room ? room->GetComponent<RoomObjectController>() : nullptr;
    const std::optional<AxisBox> floor = controller ? controller->FloorBounds() : std::nullopt;
    if (!floor || !_placeHint) {
        return;
    }
    // The highest y of the bounds puts the spot on the floor's surface rather than inside it.
    const Vec3 spot(floor->center.x, floor->Max().y, floor->center.z);
    const float pulse =
        1.0f + PULSE_DEPTH * std::sin(_time * PULSE_PER_SECOND * 2.0f * std::numbers::pi_v<float>);
    if (Place(*_placeHint, spot, Vec2(0.0f))) {
        // With a depth of 0.08 the square hint swings between 202.4 and 237.6 units around 220.
        _placeHint->SetSizeDelta(Vec2(220.0f * pulse));
    }
}

void Onboarding::Describe(ComponentType<Onboarding>& type) {
    type.Field("_boxPrompt", &Onboarding::_boxPrompt).Field("_placeHint", &Onboarding::_placeHint);
}

} // namespace furnish
