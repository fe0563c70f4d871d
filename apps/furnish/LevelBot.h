#pragma once

// Plays the levels of the game scene through the real input path, the way a
// script does: before each frame it may queue that frame's taps, presses,
// drags and releases on the pointer input, and the engine delivers them in
// the frame's input phase. For each level it taps the main screen's start
// button; for each item it taps the box, waits until the item is out, presses
// it, asks a PlacementSearch for the best spot, drags the finger there and
// lets go; when Ready shows it taps Ready, then Continue.
//
// The bot reads the game only to aim and to know what to wait for (which
// screen is up, where the box and the item stand, whether the item is out);
// everything it changes goes through taps and drags. A level it cannot
// finish (no spot for an item, a wait that never ends, a drop that the game
// refuses) ends the run as a failure that names the level and what went wrong.

#include "apps/furnish/LevelBotPlan.h"
#include "apps/furnish/LevelBotSummary.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class Engine;
class InteriorObjectController;
class PointerInput;
class SceneObject;

class LevelBot {
public:
    // Frames a wait may take before the bot gives up on it: a minute of game time.
    static constexpr int WAIT_LIMIT_FRAMES = 3600;
    // Frames a drag takes from the press to the spot.
    static constexpr int DRAG_FRAMES = 12;

    LevelBot(LevelBotPlan plan, PointerInput& input);

    // Looks at the game and queues the coming frame's input; call before every frame.
    void BeforeFrame();
    // Traces what the frame delivered and counts it; call after every frame.
    void AfterFrame();
    // Runs the engine's frames at the fixed step, each between BeforeFrame and AfterFrame, until the
    // bot is finished or has run frameLimit frames (0: no limit).
    void RunFrames(Engine& engine, double fixedStep, std::uint64_t frameLimit);
    // True once every planned level is completed or one has failed.
    bool IsFinished() const { return _state == State::Finished; }
    // True once a level could not be completed.
    bool Failed() const { return !_summary.failures.empty(); }
    // What the run achieved so far.
    const LevelBotSummary& Summary() const { return _summary; }

    // A screen point over the object's collider where a press reaches the object (no widget
    // above it, no other collider in front), or none. The web page's test hooks aim with it too.
    static std::optional<Vec2> PressPoint(const SceneObject& object, PointerInput& input);

private:
    // Closes a test ad on screen the way a player does, by its close button once it shows; true while
    // an ad covers the game, so the level waits for it.
    bool CloseTestAd();
    enum class State {
        WaitForLevel,    // the level is being built; then tap start
        WaitForPlay,     // the start tap is on its way; the game screen comes up
        WaitForBox,      // the next box stands; tap it, or all items are placed
        WaitForItem,     // the box opens; press the item once it is out and the camera rests
        Lifted,          // the press has lifted the item; find the spot and drag there
        Dropped,         // the drag and the release are on their way; check the placement
        WaitForReady,    // tap Ready once it shows
        WaitForResult,   // tap Continue once the result screen shows
        WaitForNextRoom, // the next level is being built
        Finished,
    };

    // Runs the state's step for the coming frame; may start a script.
    void Step();
    void EnterState(State state);
    // Ends the run with a failure of the current level.
    void Fail(const std::string& message);
    // Counts a frame spent waiting in the current state; fails the level past the limit.
    void Wait(std::string_view what);
    // Starts a script of steps; its input goes out in the coming frame.
    void Play(std::vector<ScriptStep> steps);

    void TapWidget(const std::string& path, State next);
    void TapBox();
    void PressItem();
    void DragToSpot();
    void CheckDrop();
    void CompleteLevel();

    std::optional<Vec2> PressPoint(const SceneObject& object) const { return PressPoint(object, _input); }
    // Whether the game camera stood still over the last frame.
    bool CameraAtRest() const;
    // The number of the item in hand within its level, from 1.
    int ItemNumber() const;
    // "level N (Name)" for messages.
    std::string LevelName() const;

    LevelBotPlan _plan;
    PointerInput& _input;
    LevelBotSummary _summary;
    State _state = State::WaitForLevel;
    int _waitedFrames = 0;
    std::optional<ScriptRunner> _script;
    Ref<SceneObject> _room;
    Ref<InteriorObjectController> _item;
    Vec2 _pressPoint{0.0f}; // where the finger pressed the item
    int _levelNumber = 0;
    int _levelFirstItem = 0; // items placed before the current level
    std::string _levelSettings;
    Vec3 _cameraPosition{0.0f};
    Quat _cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _cameraMoved = true;
};

} // namespace furnish
