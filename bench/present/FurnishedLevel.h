#pragma once

// The game as the furnish executable sets it up, on a level the level bot has
// finished placing: the content, the game scene, a surfaceless GL context of
// the phone's screen size and a scene presenter prepared for the content. The
// level is the one of the largest room (most floor cells) with the most
// items. Frames of the game and frames drawn are separate steps, so a
// benchmark can time the drawing alone.

#include "apps/furnish/GameSetup.h"
#include "engine/core/Result.h"
#include "engine/present/ScenePresenter.h"
#include "engine/render/OffscreenContext.h"

#include <memory>
#include <optional>
#include <string>

namespace furnish {

class InteriorObjectController;
class SceneObject;

class FurnishedLevel {
public:
    // The phone screen the frames are drawn for, in pixels.
    static constexpr int WIDTH = 720;
    static constexpr int HEIGHT = 1280;
    // The game's fixed step in headless runs, in seconds.
    static constexpr double FRAME_STEP = 1.0 / 60.0;

    FurnishedLevel();
    ~FurnishedLevel();
    FurnishedLevel(const FurnishedLevel&) = delete;
    FurnishedLevel& operator=(const FurnishedLevel&) = delete;

    // Sets the game up, builds the level and lets the bot place every item; a failure says what
    // could not be done.
    Result<void> Prepare();
    // "Level11 (rooms/LivingRoom, 120 floor cells, 11 items)".
    const std::string& Description() const { return _description; }

    // Runs one frame of the game at the fixed step (input, logic, animation, physics).
    void Frame();
    // Runs frames of the game until the camera and every visible model have kept still for a
    // while, or a limit of frames has passed.
    void Settle();
    // Draws the scenes through the presenter and waits for the GL to finish.
    void Render();

    // The placed item with the most footprint cells of one kind (a carpet, or an item standing
    // on the floor) that a press can reach, with the point to press; null when there is none.
    InteriorObjectController* LargestReachableItem(bool carpet, Vec2& pressPoint);
    // Where the finger must be for the lifted item to stand at the position, or none when no
    // valid spot puts it there.
    std::optional<Vec2> PointerPlacing(InteriorObjectController& item, Vec3 position);
    // Drags the lifted item back onto the spot where it stood before it was lifted and lets go
    // there, then lets the room settle; false when that spot is no longer valid for it.
    bool PutBack(InteriorObjectController& item, Vec3 restPosition);
    // The screen offset, in pixels, that carries a point over the item's pivot this many metres
    // across the floor toward the middle of the room's floor cells.
    Vec2 ShiftTowardRoomMiddle(const InteriorObjectController& item, float metres) const;
    // Mesh draws of the last frame drawn that sit exactly where a placement cell's mesh
    // renderer is: the game disables those renderers, so this should be 0.
    int PlacementCellDraws() const;
    // Placement cells of the loaded scenes that carry a mesh renderer.
    int PlacementCellMeshes() const;

    ScenePresenter& Presenter() { return *_presenter; }
    // The game as set up, for another presenter of its content.
    GameSetup& Setup() { return _setup; }
    OffscreenContext& Context() { return *_context; }
    PointerInput& Input() { return _setup.Input(); }
    Engine& GetEngine() { return _setup.GetEngine(); }

private:
    // A screen point over the top of the object's collider where a press reaches the object (no
    // widget above it, no other collider in front), or none.
    std::optional<Vec2> PressPoint(const SceneObject& object);
    // Picks the level of the largest room with the most items and stores its number.
    Result<void> ChooseLevel();

    GameSetup _setup;
    std::unique_ptr<OffscreenContext> _context; // outlives the presenter, whose GL objects it holds
    std::unique_ptr<ScenePresenter> _presenter;
    std::string _levelName;
    std::string _description;
};

} // namespace furnish
