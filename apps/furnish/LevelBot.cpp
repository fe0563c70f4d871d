/*
 * Plays levels as a state machine driven once per frame. BeforeFrame either feeds the running
 * script or, when there is none, deals with a test ad or runs the current state's step, and
 * AfterFrame counts the frame and drops a finished script. A step that queues input changes state
 * right away, yet the new state's step does not run until the script has played out. The
 * remembered room, item, press point and camera pose carry what one step saw to the later ones.
 * BeforeFrame and AfterFrame must surround each engine frame, as RunFrames does.
 */
#include "apps/furnish/LevelBot.h"

#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/input/IScenePicker.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRaycaster.h"
#include "game/app/PlacementSearch.h"
#include "game/app/PressPoint.h"
#include "game/gameplay/BoxObjectController.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gui/GUIManager.h"
#include "game/gui/GUIScreen.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/persistence/Saves.h"
#include "game/room/PlacementCell.h"
#include "services/ads/AdNetwork.h"

#include <fmt/format.h>

namespace furnish {

namespace {
// Answers false while there is no GUI manager or active screen, so the steps that ask keep waiting
// instead of reading a missing screen.
bool ActiveScreenIs(ScreenTypes type) {
    const GUIManager* gui = GUIManager::Instance();
    const GUIScreen* screen = gui ? gui->ActiveScreen() : nullptr;
    return screen && screen->ScreenType() == type;
}

BoxesController* FindBoxes() {
    return Engine::Current().Scenes().FindComponent<BoxesController>();
}

ScriptStep Aimed(ScriptStep::Action action, ScriptAim aim) {
    ScriptStep step;
    step.action = action;
    step.aim = std::move(aim);
    return step;
}

ScriptAim At(Vec2 point) {
    ScriptAim aim;
    aim.kind = ScriptAim::Kind::Point;
    aim.point = point;
    return aim;
}

// Empty cell references are skipped, so the list can be shorter than the spot's own.
std::vector<std::string> CellNames(const PlacementSpot& spot) {
    std::vector<std::string> names;
    for (const Ref<PlacementCell>& cell : spot.cells) {
        if (cell) {
            names.push_back(PlacementSearch::CellName(*cell));
        }
    }
    return names;
}
} // namespace

// The pointer input is held by reference and must outlive the bot.
LevelBot::LevelBot(LevelBotPlan plan, PointerInput& input) : _plan(std::move(plan)), _input(input) {}

void LevelBot::BeforeFrame() {
    // A running script has the frame to itself: neither the ad check nor a state step can cut into
    // a tap or drag halfway.
    if (_script) {
        if (!_script->BeforeFrame()) {
            Fail(_script->Error());
        }
        return;
    }
    // While an ad is up Step is skipped, so those frames do not count towards the state's wait
    // limit.
    if (_state != State::Finished && !CloseTestAd()) {
        Step();
    }
}

bool LevelBot::CloseTestAd() {
    const ads::ScreenAdKind onScreen = ads::IAdNetwork::Current().ScreenAd();
    if (onScreen == ads::ScreenAdKind::None) {
        return false;
    }
    ScriptAim aim;
    aim.kind = ScriptAim::Kind::Widget;
    aim.path = onScreen == ads::ScreenAdKind::Interstitial ? "AdOverlay/InterstitialPanel/CloseButton"
                                                           : "AdOverlay/RewardedPanel/CloseButton";
    // The close button is tapped once a raycast at its point hits the button or one of its
    // children. Until then the bot keeps trying, one attempt per frame.
    const Result<Vec2> point = ScriptRunner::Resolve(aim, Vec2(0.0f));
    const Graphic* top = point ? UiRaycaster::RaycastAll(point.Value()) : nullptr;
    const SceneObject* button = Engine::Current().Scenes().FindObject(aim.path);
    // The rewarded ad's button shows only once its countdown has run.
    if (top && button && (&top->Owner() == button || top->Owner().IsChildOf(button))) {
        Play({Aimed(ScriptStep::Action::Tap, aim)});
    }
    // The state is left as it was, so the interrupted step resumes when the ad is gone.
    return true;
}

void LevelBot::AfterFrame() {
    ++_summary.frames;
    if (_script) {
        _script->AfterFrame();
        // Dropping the finished script is what lets the next BeforeFrame reach Step again.
        if (_script->IsFinished()) {
            _script.reset();
        }
    }
    // The pose is compared exactly with the previous frame's, so the slightest drift counts as
    // movement. Without a camera the last verdict stands.
    if (const Camera* camera = GameCamera::FindCamera()) {
        const SceneObject& node = camera->Owner();
        _cameraMoved = node.Position() != _cameraPosition || node.Rotation() != _cameraRotation;
        _cameraPosition = node.Position();
        _cameraRotation = node.Rotation();
    }
}

void LevelBot::RunFrames(Engine& engine, double fixedStep, std::uint64_t frameLimit) {
    // The limit applies to the bot's total frame count, not to this call: with a limit of 600 and
    // 600 frames already counted, the loop does not run. Stopping at the limit leaves the bot
    // unfinished.
    while (!IsFinished() && (frameLimit == 0 || _summary.frames < frameLimit)) {
        BeforeFrame();
        engine.Frame(fixedStep);
        AfterFrame();
    }
}

void LevelBot::EnterState(State state) {
    _state = state;
    // Each state entered gets the full wait limit for itself.
    _waitedFrames = 0;
}

void LevelBot::Fail(const std::string& message) {
    // The text is built before the script is reset, because the message may come from that
    // script's own error.
    const std::string failure = fmt::format("{}: {}", LevelName(), message);
    TraceLine("bot_failed").Field("level", _levelNumber).Field("message", failure);
    _summary.failures.push_back(failure);
    _script.reset();
    EnterState(State::Finished);
}

void LevelBot::Wait(std::string_view what) {
    // With a limit of 3600, the 3600th wait in a state still passes and the 3601st fails the
    // level.
    if (++_waitedFrames > WAIT_LIMIT_FRAMES) {
        Fail(fmt::format("gave up waiting for {} after {} frames", what, WAIT_LIMIT_FRAMES));
    }
}

void LevelBot::Play(std::vector<ScriptStep> steps) {
    _script.emplace(AutomationScript{std::move(steps)}, _input);
    // The script's BeforeFrame is called here because this frame's BeforeFrame has already passed
    // its script branch; without the call the input would start a frame late.
    if (!_script->BeforeFrame()) {
        Fail(_script->Error());
    }
}

int LevelBot::ItemNumber() const {
    // With 7 items placed over the run and 5 of them before this level, the item in hand is number
    // 7 - 5 + 1 = 3.
    return _summary.itemsPlaced - _levelFirstItem + 1;
}

std::string LevelBot::LevelName() const {
    // Uses the number and settings name noted when a built level was last seen, so it reads "level
    // 0 ()" before the first one.
    return fmt::format("level {} ({})", _levelNumber, _levelSettings);
}

void LevelBot::Step() {
    switch (_state) {
    case State::WaitForLevel: {
        const GameplayController* gameplay = GameplayController::Instance();
        SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
        if (!room || !gameplay->CurrentLevelSettings() || !ActiveScreenIs(ScreenTypes::Main)) {
            Wait("the level to be built");
            return;
        }
        // Remembering the room lets CompleteLevel tell the next level's room from this one. These
        // values may be noted again on several frames while the start button cannot be tapped yet;
        // no item is counted meanwhile, so the level's base count holds.
        _room = room;
        _levelFirstItem = _summary.itemsPlaced;
        _levelNumber = Saves::CurrentLevel().Value();
        _levelSettings = gameplay->CurrentLevelSettings()->Name();
        TapWidget(_plan.startButtonPath, State::WaitForPlay);
        return;
    }
    case State::WaitForPlay:
        if (ActiveScreenIs(ScreenTypes::Game)) {
            // The state changes before Step is called again, so the box is looked for in this same
            // frame.
            EnterState(State::WaitForBox);
            Step();
        } else {
            Wait("the game screen");
        }
        return;
    case State::WaitForBox:
        TapBox();
        return;
    case State::WaitForItem:
        PressItem();
        return;
    case State::Lifted:
        DragToSpot();
        return;
    case State::Dropped:
        CheckDrop();
        return;
    case State::WaitForReady:
        TapWidget(_plan.readyButtonPath, State::WaitForResult);
        return;
    case State::WaitForResult:
        if (ActiveScreenIs(ScreenTypes::Result)) {
            TapWidget(_plan.continueButtonPath, State::WaitForNextRoom);
        } else {
            Wait("the result screen");
        }
        return;
    case State::WaitForNextRoom:
        CompleteLevel();
        return;
    case State::Finished:
        return;
    }
}

void LevelBot::TapWidget(const std::string& path, State next) {
    ScriptAim aim;
    aim.kind = ScriptAim::Kind::Widget;
    aim.path = path;
    const Result<Vec2> point = ScriptRunner::Resolve(aim, Vec2(0.0f));
    // A widget that is hidden, or covered by another (the screen transition), is waited for.
    const Graphic* top = point ? UiRaycaster::RaycastAll(point.Value()) : nullptr;
    // A hit on a child, such as a label inside a button, counts as a hit on the widget. The state
    // advances once the tap is queued; until then the same state tries again each frame.
    const SceneObject* widget = Engine::Current().Scenes().FindObject(path);
    if (!top || !widget || (&top->Owner() != widget && !top->Owner().IsChildOf(widget))) {
        Wait(fmt::format("'{}' to show", path));
        return;
    }
    Play({Aimed(ScriptStep::Action::Tap, aim)});
    EnterState(next);
}

void LevelBot::TapBox() {
    BoxesController* boxes = FindBoxes();
    BoxObjectController* box = boxes ? boxes->CurrentBox() : nullptr;
    if (!box) {
        // No current box means the room is furnished only if nothing is left to unpack. With items
        // left, or no boxes controller yet, the next box is still to come.
        if (boxes && boxes->ItemsToUnpack() == 0) {
            // A benchmark of a furnished room keeps the last room as the player leaves it.
            if (_plan.stopWhenFurnished && _summary.levelsCompleted + 1 >= _plan.levels) {
                EnterState(State::Finished);
                return;
            }
            EnterState(State::WaitForReady);
            Step();
        } else {
            Wait("the next box");
        }
        return;
    }
    // The box is already open, so a tap is not needed; PressItem takes over in the next frame.
    if (box->ActiveObject()) {
        EnterState(State::WaitForItem);
        return;
    }
    // The point is worked out from the current view, so a moving camera could carry the box away
    // from it before the tap lands.
    const std::optional<Vec2> point = CameraAtRest() ? PressPoint(box->Owner()) : std::nullopt;
    if (!point) {
        Wait("a clear view of the box");
        return;
    }
    Play({Aimed(ScriptStep::Action::Tap, At(*point))});
    EnterState(State::WaitForItem);
}

void LevelBot::PressItem() {
    const BoxesController* boxes = FindBoxes();
    const BoxObjectController* box = boxes ? boxes->CurrentBox() : nullptr;
    InteriorObjectController* item = box ? box->ActiveObject() : nullptr;
    const std::optional<Vec2> point =
        item && item->IsActivated() && CameraAtRest() ? PressPoint(item->Owner()) : std::nullopt;
    if (!point) {
        Wait("the item to come out of its box");
        return;
    }
    _item = item;
    _pressPoint = *point;
    // This is a press and not a tap: the finger stays down, holding the item until DragToSpot
    // queues the release.
    Play({Aimed(ScriptStep::Action::Press, At(*point))});
    EnterState(State::Lifted);
}

void LevelBot::DragToSpot() {
    InteriorObjectController* item = _item.Get();
    // The press worked only if the item still exists, is being dragged and is the object the
    // pointer holds. Otherwise the search below would move an item that no finger carries.
    if (!item || !item->IsDragging() || _input.PressTarget() != &item->Owner()) {
        Fail(fmt::format("pressing '{}' did not lift it", item ? item->Owner().Path() : "the item"));
        return;
    }
    PlacementSearch search(*item);
    const std::optional<PlacementSpot> spot = search.FindBest();
    if (!spot) {
        Fail(fmt::format("item {} '{}': no valid spot in the room ({} finger positions tried)", ItemNumber(),
                         item->Owner().Name(), search.EvaluatedCount()));
        return;
    }
    TraceLine("bot_spot")
        .Field("item", item->Owner().Path())
        .Field("pointer", spot->pointerPosition)
        .Field("position", spot->itemPosition)
        .Field("cells", CellNames(*spot))
        .Field("evaluated", static_cast<std::uint64_t>(search.EvaluatedCount()));

    // The finger goes from where it pressed to the spot at an even pace, one move a frame.
    std::vector<ScriptStep> steps;
    const Vec2 from = _pressPoint;
    std::vector<Vec2> points;
    for (int frame = 1; frame <= DRAG_FRAMES; ++frame) {
        // With 12 frames and x going from 100 to 340, frame 3 gives 100 + 240 * 3 / 12 = 160 and
        // frame 12 gives 340.
        points.push_back(glm::mix(from, spot->pointerPosition, static_cast<float>(frame) / DRAG_FRAMES));
    }
    // Pins the last move to the exact point the search accepted, so interpolation rounding cannot
    // shift the drop.
    points.back() = spot->pointerPosition;
    for (const Vec2 point : points) {
        ScriptStep move;
        move.action = ScriptStep::Action::Drag;
        move.path = {At(point)};
        move.frames = 1;
        steps.push_back(std::move(move));
    }
    // The release needs no aim of its own, as the last move has already brought the finger to the
    // spot.
    steps.push_back(Aimed(ScriptStep::Action::Release, ScriptAim{}));
    Play(std::move(steps));
    EnterState(State::Dropped);
}

void LevelBot::CheckDrop() {
    const InteriorObjectController* item = _item.Get();
    // Runs after the release has been played. Recorded cells are the sign that the game accepted
    // the drop.
    if (!item || !item->LastSucessfullCells()) {
        Fail(fmt::format("item {} '{}': the game refused it at the spot the search found", ItemNumber(),
                         item ? item->Owner().Name() : ""));
        return;
    }
    ++_summary.itemsPlaced;
    _item = nullptr;
    EnterState(State::WaitForBox);
    Step();
}

void LevelBot::CompleteLevel() {
    const GameplayController* gameplay = GameplayController::Instance();
    const SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    // The old room can still be current just after Continue is tapped, so a different room and the
    // main screen are both required.
    if (!room || room == _room.Get() || !ActiveScreenIs(ScreenTypes::Main)) {
        Wait("the next level to be built");
        return;
    }
    ++_summary.levelsCompleted;
    TraceLine("bot_level_completed")
        .Field("level", _levelNumber)
        .Field("settings", _levelSettings)
        .Field("frames", _summary.frames);
    // Checked once the next room is up, so even the last planned level counts only after Continue
    // has led on to a new room.
    if (_summary.levelsCompleted >= _plan.levels) {
        EnterState(State::Finished);
        return;
    }
    EnterState(State::WaitForLevel);
    Step();
}

std::optional<Vec2> LevelBot::PressPoint(const SceneObject& object, PointerInput& input) {
    IScenePicker* picker = input.ScenePicker();
    // The namespace is spelled out because the member of the same name hides the free function.
    // Without a scene picker there is no point to give.
    return picker ? furnish::PressPoint(object, *picker) : std::nullopt;
}

bool LevelBot::CameraAtRest() const {
    return !_cameraMoved;
}

} // namespace furnish
