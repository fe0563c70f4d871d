#pragma once

// The component on every furnishing item: turns the player's finger into a
// position in the room, snaps the item onto the cell grid, tells valid spots
// from invalid ones, claims cells, and reports placements.
//
// The item's logical body (collider, footprint, connecting surface) moves at
// once; its visible model rides on a separate "MovingObject" that follows the
// body every frame with damped smoothing, so the model glides while the logic
// snaps. The four item kinds derive from this class and supply the validity
// rule and, for wall items, the footprint template.

#include "engine/content/TemplateRef.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/pointer/IPointerHandler.h"
#include "engine/scene/Component.h"
#include "game/interiors/ItemHighlight.h"
#include "game/interiors/ModelNudge.h"
#include "game/interiors/ObjectRaycastInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace furnish {

class Animator;
class Camera;
class DimensionsCell;
class PlacementCell;
class RoomObjectController;
class SceneObject;
struct Ray;
template <typename T>
class ComponentType;

class InteriorObjectController : public Component, public IPointerHandler {
public:
    // Raised on every release at a valid spot.
    Event<> OnPlaced;
    // Raised when any item is lifted (true) or released (false).
    static inline Event<InteriorObjectController*, bool> OnActivityChanged;
    // Raised on every release of any item at a valid spot, after it claimed its cells.
    static inline Event<InteriorObjectController*> OnAnyPlaced;

    // The lift applied to pointer positions on a 1440 x 2560 reference screen, in pixels.
    static inline const Vec2 FINGER_OFFSET{0.0f, 150.0f};
    // Reference screen height in pixels.
    static constexpr float DEFAULT_SCREEN_HEIGHT = 2560.0f;
    // Reference screen width in pixels.
    static constexpr float DEFAULT_SCREEN_WIDTH = 1440.0f;
    // The animator parameter id of "IsTaken", looked up once.
    static const int IsTaken;
    // The animator trigger of a release at a valid spot.
    static const int Placed;

    // Sets up finger offset, camera, bounds, footprint and evaluation records.
    void Initialize();
    // Fits the item's bounds to a quarter turn about the vertical axis.
    void Recalculate();
    // Moves the item into the current room at the spawn point and makes it draggable; idempotent.
    void Activate();

    // Continues a lift: evaluates the spot under the dragging pointer.
    void OnDrag(const PointerEventData& eventData) override;
    // Activates the item if needed and lifts it, unless something stands on it.
    void OnPointerDown(const PointerEventData& eventData) override;
    // Ends a lift: claims the cells of a valid spot, or goes back to the last valid one.
    void OnPointerUp(const PointerEventData& eventData) override;

    // The motions of the visible model that answer a press on an item that cannot be lifted
    // (ModelNudge.h).
    using Nudge = ModelNudge::Kind;
    // Starts a nudge of the visible model (replacing one under way); nothing before activation.
    void StartNudge(Nudge nudge);
    // The offset the running nudge adds to the model's glide; zero when none runs.
    Vec3 NudgeOffset() const { return _nudge.Offset(); }

    // Gives the visible model the translucent shader when true, the solid one when false
    // (ItemHighlight.h); nothing before activation.
    void SetObjectState(bool isPlaced);
    // Handler of OnActivityChanged: translucent while another carpet or wall item is lifted,
    // switched when this item's batch comes (ItemHighlight::SwitchDelayFrames).
    void OnOnActivityChanged(InteriorObjectController* controller, bool isTaken);
    // Handler of the fade-out signal: solid again.
    void OnFadeOut();

    // Evaluates the spot under a screen position: floor ray, clamp, footprint rays, rule, snap.
    void UpdatePosition(Vec3 screenPosition);
    // The height of the item's pivot over the spot just evaluated.
    float GetHeight() const;
    // Fills the set with the items standing on this one; true when it is empty (or a carpet).
    bool CheckPlacedObjects(std::unordered_set<InteriorObjectController*>& placedObjects) const;

    // True for wall items (wall controllers and their subclasses).
    bool IsWallItem() const;
    // True for carpet items (carpet controllers and their subclasses).
    bool IsCarpetItem() const;
    // The occupancy test of the rules: true when an item of this item's class claims the cell.
    // Standing items keep one another out, carpets keep out carpets and wall items wall items;
    // the classes pass over one another. It looks at every claimant, not only the latest, so a
    // cell shared by a bed and a wall item is still the bed's.
    bool IsCellTaken(const PlacementCell& cell) const;

    // The latest drag evaluation (read by the item kinds and tests).
    const ObjectRaycastInfo& RaycastInfo() const { return _objectRaycastInfo; }
    // How the visible model is redrawn while items are held (ItemHighlight.h).
    ItemHighlight& Highlight() { return _highlight; }
    // The item's footprint; null before Initialize.
    DimensionsCell* Footprint() const;
    // The item's world extent, read from its box collider.
    const AxisBox& ObjectBounds() const { return _objectBounds; }
    // The lift applied to pointer positions on this screen.
    Vec2 FingerOffset() const { return _fingerOffset; }
    // Whether Activate has run.
    bool IsActivated() const { return _isActive; }
    // Whether a lift is in progress.
    bool IsDragging() const { return _isDragging; }
    // Where an invalid release puts the item back.
    Vec3 LastValidPosition() const { return _lastValidPosition; }
    // The moving object carrying the visible model; null before activation.
    SceneObject* MovingTransform() const { return _movingTransform.Get(); }
    // The cells claimed at the last valid release; none before the first one.
    const std::optional<std::vector<Ref<PlacementCell>>>& LastSucessfullCells() const {
        return _lastSucessfullCells;
    }

    static void Describe(ComponentType<InteriorObjectController>& type);

protected:
    // The verdict of the kind's rule on the spot just evaluated, read from _objectRaycastInfo
    // before the snap; changes nothing. The base rule finds every spot valid.
    virtual bool UpdatePositionInternal() const;
    // Whether a spot the rule accepted still holds once the item stands snapped on it; the base
    // rule depends on nothing the snap changes.
    virtual bool HoldsWhereItStands() const;
    // Whether every entry, in footprint order, found a target cell that passes the test; stops
    // at the first that fails. The walk every rule is made of; true for an empty footprint.
    template <typename Test>
    bool EveryTargetCell(Test&& test) const {
        for (const PlacementRaycastInfo& info : _objectRaycastInfo._placementInfos) {
            const PlacementCell* cell = info._targetCell.Get();
            if (!cell || !test(*cell)) {
                return false;
            }
        }
        return true;
    }
    // Turns the item, before the clamp, for the floor point its finger leads it to; the base
    // keeps its facing.
    virtual void TurnTowardWallAt(Vec3 floorPoint, const RoomObjectController& room);
    // Turns the item about the vertical axis by the quarter turns that bring its back (local +Z)
    // nearest to the direction, with its bounds and its model.
    void TurnBackToward(Vec3 direction);
    // The footprint template to copy; the base loads "DimensionsCell_Object".
    virtual TemplateRef GetDimensionsCell();
    // The item's extent along x and z that must stay inside the room: its bounds, or its
    // footprint's whole cells where they reach further.
    Vec3 GridExtent() const;
    // Where the model stands relative to the body while the item is held; the base keeps it
    // on the body.
    virtual Vec3 HeldModelOffset() const;

    // Loads a footprint template by name, or logs why it cannot and gives an empty reference.
    static TemplateRef LoadDimensionsCellTemplate(std::string_view name);
    // Subscribes the highlight handlers.
    void OnBecameActive() override;
    // Moves the visible model toward the body with damped smoothing.
    void Update() override;
    // Unsubscribes the highlight handlers.
    void OnBecameInactive() override;

    // The latest drag evaluation.
    ObjectRaycastInfo _objectRaycastInfo;

private:
    // A copy of the kind's footprint template under the item, fitted to its bounds; null (after
    // an error) when there is none.
    DimensionsCell* AddFootprint();
    // Moves the visible model (child 1) and the animations under the moving object.
    void CarryModelOn(SceneObject& moving);
    // A press that lifts the item: it lets go of its cells and is evaluated at the lifted point.
    void Lift(Vec3 liftedPoint);
    // A press that cannot lift the item, with the items standing on it: they hop, it shakes.
    void RefuseLift(const std::unordered_set<InteriorObjectController*>& carried);
    // A release at a valid spot: the item claims the cells found below and reports its placement.
    void PlaceHere();
    // A release at an invalid spot: back to the last valid spot and its cells.
    void ReturnToLastValidSpot();
    // Shows the footprint and puts the item on the moving layer while held; at rest, the resting
    // layer and the connecting surface.
    void ShowHeld(bool held);
    // The pointer position lifted by the finger offset, as every evaluation reads it.
    Vec3 LiftedPoint(Vec2 pointer) const;
    // Notes where the item stands now as the spot an invalid release goes back to.
    void RememberValidSpot();

    // Claims every existing cell of the list, in order, and keeps the list as the item's cells.
    void ClaimCells(std::vector<Ref<PlacementCell>> cells);
    // Lets go of the item's cells; the list stays, so an invalid release can claim them again.
    void ReleaseCells();
    // The target cells found below the footprint, in footprint order.
    std::vector<Ref<PlacementCell>> TargetCells() const;
    // The names of the item's cells, for the trace.
    std::vector<std::string> ClaimedCellPaths() const;

    // The floor point the pointer ray leads to: where it meets the floor, else where the room
    // puts it down; none when neither.
    static std::optional<Vec3> FloorPointUnder(const Ray& pointerRay, const RoomObjectController& room);
    // The floor point kept far enough from the +X and +Z walls for the item's extent.
    Vec3 ClampIntoRoom(Vec3 floorPoint, const RoomObjectController& room) const;
    // Casts the two downward rays of every footprint cell and finds the target cells below.
    void CastFootprintRays();
    // Stands the item at the height of what lies below, snapped onto the cell grid when asked.
    void StandOnSpot(bool snap);
    // The horizontal move that puts the first footprint cell over the centre of its target cell.
    Vec3 SnapOffset() const;
    // Records the verdict and colours the footprint by it.
    void SetVerdict(bool isValid);

    // The physics layer the item rests on: "InteractiveObjectWall" for wall items.
    std::string_view RestingLayer() const;
    // The RoomObjectController of the current room, or null (after a warning) when there is none.
    RoomObjectController* CurrentRoomController() const;
    // Gives the item, and its model, the rotation, and the bounds that go with it.
    void SetFacing(Quat rotation, const AxisBox& bounds);
    // The box with its sizes along x and z swapped: the extent after a quarter turn.
    static AxisBox SwapXZ(const AxisBox& bounds);

    Ref<DimensionsCell> _dimensionsCell;             // the item's footprint
    bool _isActive = false;                          // set once by Activate
    Ref<Camera> _gameCamera;                         // pointer positions are projected through it
    Vec3 _lastValidPosition{0.0f};                   // where an invalid release puts the item back
    Quat _lastValidRotation{1.0f, 0.0f, 0.0f, 0.0f}; // and how it faced there
    AxisBox _lastValidBounds;                        // and its extent there
    Ref<SceneObject> _connectingSurfaceObject;       // child 0: the cells other items stand on
    Ref<Animator> _animator;                 // the root's animator; the moving object's once activated
    Vec3 _refVelocity{0.0f};                 // velocity state of the model's smoothing
    ItemHighlight _highlight;                // how the model is redrawn while items are held
    std::optional<bool> _pendingTranslucent; // the look a waiting switch gives the model
    std::uint64_t _switchAtFrame = 0;        // the frame of that switch
    Ref<SceneObject> _movingTransform;       // carries the visible model; none before activation
    bool _isDragging = false;                // a lift is in progress
    AxisBox _objectBounds;                   // the item's world extent, from its box collider
    Vec2 _fingerOffset{0.0f};                // the lift applied to pointer positions on this screen
    std::optional<std::vector<Ref<PlacementCell>>> _lastSucessfullCells; // claimed at the last valid release
    std::optional<Vec3> _lastEvaluatedPointer; // the screen point of the latest evaluation of this lift
    ModelNudge _nudge;                         // the model's answer to a refused lift
};

} // namespace furnish
