#include "game/interiors/InteriorObjectController.h"

#include "engine/animation/Animator.h"
#include "engine/content/ComponentType.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Ray.h"
#include "engine/core/SmoothDamp.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/GameplayController.h"
#include "game/interiors/InteriorObjectFloorCarpetController.h"
#include "game/interiors/InteriorObjectWallController.h"
#include "game/interiors/ShaderTest.h"
#include "game/room/DimensionsCell.h"
#include "game/room/PlacementCell.h"
#include "game/room/RoomObjectController.h"
#include "game/room/SceneObjectExtentions.h"
#include "game/room/VectorExtentions.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace furnish {

namespace {
constexpr float LOWEST_HEIGHT = -0.22f;   // no item's pivot goes below this
constexpr float SMOOTH_TIME = 0.1f;       // seconds the model takes to catch up with the body
constexpr float FLOOR_RAY_LENGTH = 50.0f; // reach of the pointer ray onto the floor
constexpr float CELL_RAY_LENGTH = 20.0f;  // reach of the downward footprint rays
constexpr float CELL_RAY_LIFT = 5.0f;     // footprint rays start this far above their cell
constexpr float QUARTER_TURN_TEST = 0.1f; // |forward . z| below this means a quarter turn
constexpr std::string_view MOVING_LAYER = "MovingObject";
} // namespace

const int InteriorObjectController::IsTaken = Animator::StringToHash("IsTaken");
const int InteriorObjectController::Placed = Animator::StringToHash("Placed");

void InteriorObjectController::Initialize() {
    SceneObject& item = Owner();
    const Vec2 screen = Screen::Size();
    _fingerOffset = Vec2(FINGER_OFFSET.x * screen.x / DEFAULT_SCREEN_WIDTH,
                         FINGER_OFFSET.y * screen.y / DEFAULT_SCREEN_HEIGHT);

    _gameCamera = GameCamera::FindCamera();
    if (!_gameCamera) {
        Log::Warning("item '{}': no GameCamera with a camera in the loaded scenes", item.Path());
    }

    if (const BoxCollider* collider = item.GetComponent<BoxCollider>()) {
        _objectBounds = collider->Bounds();
    } else {
        Log::Error("item '{}' has no BoxCollider on its root; its size is taken as zero", item.Path());
    }

    // Child 0 is read before the footprint is added, so an item without children cannot
    // mistake its own footprint for its connecting surface.
    SceneObject* connectingSurface = item.ChildCount() > 0 ? item.Child(0) : nullptr;

    _dimensionsCell = AddFootprint();
    _connectingSurfaceObject = connectingSurface;
    if (connectingSurface) {
        connectingSurface->SetActive(false);
    } else {
        Log::Error("item '{}' has no connecting surface (child 0)", item.Path());
    }
    if (DimensionsCell* footprint = _dimensionsCell.Get()) {
        footprint->Owner().SetActive(false);
    }

    _animator = item.GetComponent<Animator>();
    _objectRaycastInfo =
        _dimensionsCell ? ObjectRaycastInfo(_dimensionsCell->ConnectionPlacements()) : ObjectRaycastInfo();
}

DimensionsCell* InteriorObjectController::AddFootprint() {
    const TemplateRef footprintTemplate = GetDimensionsCell();
    if (!footprintTemplate) {
        return nullptr; // the loader said why
    }
    auto* footprint = footprintTemplate->Instantiate(&Owner())->GetComponent<DimensionsCell>();
    if (!footprint) {
        Log::Error("footprint template '{}' has no DimensionsCell on its root", footprintTemplate.Name());
        return nullptr;
    }
    footprint->SetBounds(_objectBounds);
    return footprint;
}

void InteriorObjectController::Recalculate() {
    const Vec3 forward = Owner().Forward();
    if (std::abs(glm::dot(forward, Vec3(0.0f, 0.0f, 1.0f))) < QUARTER_TURN_TEST) {
        _objectBounds = SwapXZ(_objectBounds);
    }
}

void InteriorObjectController::Activate() {
    if (_isActive) {
        return;
    }
    SceneObject& item = Owner();
    const GameplayController* gameplay = GameplayController::Instance();
    SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    const SceneObject* spawn = gameplay ? gameplay->ObjectFinalSpawnTransform() : nullptr;
    if (!room || !spawn) {
        Log::Warning("item '{}' cannot be activated: no current room or no spawn point", item.Path());
        return;
    }

    item.SetParent(room, KeepWorldPose::Yes);

    SceneObject* moving = SceneObject::Create("MovingObject", room);
    _movingTransform = moving;
    moving->SetRotation(item.Rotation());
    moving->SetPosition(spawn->Position());

    CarryModelOn(*moving);

    SceneObjectExtentions::SetLayer(item, RestingLayer(), true, false);
    item.SetPosition(spawn->Position());
    item.SetLocalScale(Vec3(1.0f));
    RememberValidSpot();
    _isActive = true;
}

void InteriorObjectController::CarryModelOn(SceneObject& moving) {
    SceneObject& item = Owner();
    const SceneObject* footprint = _dimensionsCell ? &_dimensionsCell->Owner() : nullptr;
    SceneObject* model = item.ChildCount() > 1 ? item.Child(1) : nullptr;
    if (model && model != footprint) {
        model->SetParent(&moving, KeepWorldPose::Yes);
    } else {
        Log::Error("item '{}' has no visible model (child 1)", item.Path());
    }
    // The model's animations play on its new parent: the item's own animator stops, and one
    // with the same controller, bound to the moving object's tree, takes over.
    if (Animator* own = _animator.Get()) {
        own->SetEnabled(false);
        Animator* movingAnimator = moving.AddComponent<Animator>();
        movingAnimator->SetController(own->Controller());
        movingAnimator->Rebind();
        _animator = movingAnimator;
        movingAnimator->SetEnabled(true);
    } else {
        Log::Warning("item '{}' has no Animator on its root", item.Path());
    }
}

void InteriorObjectController::Update() {
    if (_pendingTranslucent && Time::FrameCount() >= _switchAtFrame) {
        SetObjectState(*_pendingTranslucent);
        _pendingTranslucent.reset();
    }
    SceneObject* moving = _movingTransform.Get();
    if (!moving) {
        return;
    }
    const Vec3 current = moving->Position();
    // The glide follows the body; a nudge rides on top of it and never disturbs it.
    const Vec3 gliding = current - _nudge.Offset();
    const Vec3 target = Owner().Position() + (_isDragging ? HeldModelOffset() : Vec3(0.0f));
    const Vec3 next = SmoothDamp(gliding, target, _refVelocity, SMOOTH_TIME, Time::DeltaTime());
    const Vec3 nudged = next + _nudge.Advance(Time::DeltaTime(), Owner());
    // A model at rest over its body stays untouched, so a still room does not mark every item's
    // model moved each frame.
    if (nudged != current) {
        moving->SetPosition(nudged);
    }
}

void InteriorObjectController::StartNudge(Nudge nudge) {
    if (_movingTransform) {
        _nudge.Start(nudge);
    }
}

void InteriorObjectController::OnPointerDown(const PointerEventData& eventData) {
    if (!_isActive) {
        Activate();
        if (!_isActive) {
            return; // already logged; an item outside a room cannot be lifted
        }
    }
    const Vec2 pointer = eventData.position;
    GameEvents::OnHandUpdate.Raise(Vec3(pointer.x, pointer.y, 0.0f));
    std::unordered_set<InteriorObjectController*> placedObjects;
    if (CheckPlacedObjects(placedObjects)) {
        Lift(LiftedPoint(pointer));
    } else {
        RefuseLift(placedObjects);
    }
}

void InteriorObjectController::OnDrag(const PointerEventData& eventData) {
    if (!_isActive || !_isDragging) {
        return;
    }
    UpdatePosition(LiftedPoint(eventData.position));
}

void InteriorObjectController::OnPointerUp(const PointerEventData& eventData) {
    if (!_isActive || !_isDragging) {
        return;
    }
    // The release decides by the spot under the finger where it lets go; a pointer that moved
    // since the last evaluation (without a drag event) is evaluated there first.
    const Vec3 lifted = LiftedPoint(eventData.position);
    if (!_lastEvaluatedPointer || *_lastEvaluatedPointer != lifted) {
        UpdatePosition(lifted);
    }
    _isDragging = false;
    if (_objectRaycastInfo._isValid) {
        PlaceHere();
    } else {
        ReturnToLastValidSpot();
    }
    ShowHeld(false);
    OnActivityChanged.Raise(this, false);
}

void InteriorObjectController::Lift(Vec3 liftedPoint) {
    _isDragging = true;
    ReleaseCells();
    ShowHeld(true);
    // Each lift starts from a fresh verdict: an earlier lift's must never decide this release.
    SetVerdict(false);
    _lastEvaluatedPointer.reset();
    UpdatePosition(liftedPoint);
    TraceLine("item_lifted").Field("item", Owner().Path()).Field("position", Owner().Position());
    PlayGameSound(GameSound::LIFT);
    OnActivityChanged.Raise(this, true);
}

void InteriorObjectController::RefuseLift(const std::unordered_set<InteriorObjectController*>& carried) {
    // The item stays, and says so by a shake under a hop of what holds it down.
    StartNudge(Nudge::Shake);
    std::vector<std::string> paths;
    for (InteriorObjectController* other : carried) {
        other->StartNudge(Nudge::Hop);
        paths.push_back(other->Owner().Path());
    }
    std::sort(paths.begin(), paths.end()); // the set's order is no order a trace can be compared by
    TraceLine("item_refused").Field("item", Owner().Path()).Field("carrying", paths);
    PlayGameSound(GameSound::REFUSED);
}

void InteriorObjectController::PlaceHere() {
    RememberValidSpot();
    ClaimCells(TargetCells());
    SceneObject& item = Owner();
    TraceLine("item_placed")
        .Field("item", item.Path())
        .Field("position", item.Position())
        .Field("cells", ClaimedCellPaths());
    PlayGameSound(GameSound::PLACE);
    VibrateForPlacement();
    // The model lands with a squash where its controller has one.
    if (Animator* animator = _animator.Get(); animator && animator->HasParameter(Placed)) {
        animator->SetTrigger(Placed);
    }
    OnAnyPlaced.Raise(this);
    OnPlaced.Raise();
}

void InteriorObjectController::ReturnToLastValidSpot() {
    SceneObject& item = Owner();
    item.SetPosition(_lastValidPosition); // the model glides back by the per-frame smoothing
    SetFacing(_lastValidRotation, _lastValidBounds);
    if (_lastSucessfullCells) {
        ClaimCells(*_lastSucessfullCells);
    }
    TraceLine("item_returned").Field("item", item.Path()).Field("position", item.Position());
    PlayGameSound(GameSound::REFUSED);
}

void InteriorObjectController::ShowHeld(bool held) {
    // SetLayer skips inactive children, so the layer changes while the footprint is shown and
    // the connecting surface hidden, at a lift and at a release alike: the footprint follows the
    // item's layer and the connecting surface keeps its own.
    DimensionsCell* footprint = _dimensionsCell.Get();
    SceneObject* connectingSurface = _connectingSurfaceObject.Get();
    if (held) {
        if (footprint) {
            footprint->Owner().SetActive(true);
        }
        if (connectingSurface) {
            connectingSurface->SetActive(false);
        }
    }
    SceneObjectExtentions::SetLayer(Owner(), held ? MOVING_LAYER : RestingLayer(), true, false);
    if (!held) {
        if (connectingSurface) {
            connectingSurface->SetActive(true);
        }
        if (footprint) {
            footprint->Owner().SetActive(false);
        }
    }
    if (Animator* animator = _animator.Get()) {
        animator->SetBool(IsTaken, held);
    }
}

Vec3 InteriorObjectController::LiftedPoint(Vec2 pointer) const {
    return Vec3(pointer.x + _fingerOffset.x, pointer.y + _fingerOffset.y, 0.0f);
}

void InteriorObjectController::RememberValidSpot() {
    const SceneObject& item = Owner();
    _lastValidPosition = item.Position();
    _lastValidRotation = item.Rotation();
    _lastValidBounds = _objectBounds;
}

void InteriorObjectController::ClaimCells(std::vector<Ref<PlacementCell>> cells) {
    // A cell destroyed since the list was made (with its room) is skipped, not dropped: the
    // list stays as it was claimed.
    for (const Ref<PlacementCell>& cell : cells) {
        if (PlacementCell* alive = cell.Get()) {
            alive->Claim(*this);
        }
    }
    _lastSucessfullCells = std::move(cells);
}

void InteriorObjectController::ReleaseCells() {
    if (!_lastSucessfullCells) {
        return;
    }
    for (const Ref<PlacementCell>& cell : *_lastSucessfullCells) {
        if (PlacementCell* alive = cell.Get()) {
            alive->Release(*this);
        }
    }
}

std::vector<Ref<PlacementCell>> InteriorObjectController::TargetCells() const {
    std::vector<Ref<PlacementCell>> cells;
    for (const PlacementRaycastInfo& info : _objectRaycastInfo._placementInfos) {
        if (PlacementCell* cell = info._targetCell.Get()) {
            cells.emplace_back(cell);
        }
    }
    return cells;
}

std::vector<std::string> InteriorObjectController::ClaimedCellPaths() const {
    std::vector<std::string> paths;
    if (_lastSucessfullCells) {
        for (const Ref<PlacementCell>& cell : *_lastSucessfullCells) {
            if (cell) {
                paths.push_back(cell->Owner().Path());
            }
        }
    }
    return paths;
}

bool InteriorObjectController::CheckPlacedObjects(
    std::unordered_set<InteriorObjectController*>& placedObjects) const {
    placedObjects.clear();
    if (IsCarpetItem()) {
        return true;
    }
    if (const SceneObject* connectingSurface = _connectingSurfaceObject.Get()) {
        for (std::size_t index = 0; index < connectingSurface->ChildCount(); ++index) {
            const PlacementCell* cell = connectingSurface->Child(index)->GetComponent<PlacementCell>();
            if (!cell) {
                continue;
            }
            for (const Ref<InteriorObjectController>& placed : cell->PlacedObjects()) {
                if (placed) {
                    placedObjects.insert(placed.Get());
                }
            }
        }
    }
    return placedObjects.empty();
}

void InteriorObjectController::UpdatePosition(Vec3 screenPosition) {
    const Camera* camera = _gameCamera.Get();
    if (!camera) {
        Log::Warning("item '{}' has no game camera to project the pointer through", Owner().Path());
        return;
    }
    const RoomObjectController* room = CurrentRoomController();
    if (!room) {
        return;
    }
    const std::optional<Vec3> floorPoint = FloorPointUnder(camera->ScreenPointToRay(screenPosition), *room);
    if (!floorPoint) {
        return; // nothing under the finger: the item and its verdict stay as they were
    }
    _lastEvaluatedPointer = screenPosition;
    TurnTowardWallAt(*floorPoint, *room);
    _objectRaycastInfo._raycastPosition = ClampIntoRoom(*floorPoint, *room);
    GameEvents::OnHandUpdate.Raise(screenPosition);
    Owner().SetPosition(_objectRaycastInfo._raycastPosition);
    CastFootprintRays();
    const bool ruleAccepts = UpdatePositionInternal();
    StandOnSpot(ruleAccepts);
    // The verdict is that of the item where it now stands, after the snap.
    SetVerdict(ruleAccepts && HoldsWhereItStands());
}

std::optional<Vec3> InteriorObjectController::FloorPointUnder(const Ray& pointerRay,
                                                              const RoomObjectController& room) {
    const RayHit floorHit = Physics::Raycast(pointerRay, FLOOR_RAY_LENGTH, LayerMask::GetMask({"Floor"}));
    if (floorHit.collider) {
        return floorHit.point;
    }
    // Over a wall, or beside the floor, the finger still leads: the item goes to the foot of the
    // wall under it, or to the floor's nearest edge.
    return room.FloorPointAlong(pointerRay);
}

Vec3 InteriorObjectController::ClampIntoRoom(Vec3 floorPoint, const RoomObjectController& room) const {
    // Only the +X and +Z walls bound the room; towards -X and -Z the floor's extent does.
    const Vec3 size = GridExtent();
    floorPoint.x = std::min(floorPoint.x, room.MaxX() - size.x / 2.0f);
    floorPoint.z = std::min(floorPoint.z, room.MaxZ() - size.z / 2.0f);
    return floorPoint;
}

void InteriorObjectController::CastFootprintRays() {
    // Wall items and carpets look at the room's floor cells only, never at other items' tops.
    const LayerMask surfaceMask = IsWallItem() || IsCarpetItem()
                                      ? LayerMask::GetMask({"ConnectingSurfaceFloor"})
                                      : LayerMask::GetMask({"ConnectingSurfaceFloor", "ConnectingSurface"});
    const LayerMask objectMask = LayerMask::GetMask({"InteractiveObject"});
    for (PlacementRaycastInfo& info : _objectRaycastInfo._placementInfos) {
        const SceneObject* footprintCell = info._raycastTransform.Get();
        if (!footprintCell) {
            info = PlacementRaycastInfo{};
            continue;
        }
        const Ray ray{footprintCell->Position() + Vec3(0.0f, CELL_RAY_LIFT, 0.0f), Vec3(0.0f, -1.0f, 0.0f)};
        info._connectingSurfaceHitInfo = Physics::Raycast(ray, CELL_RAY_LENGTH, surfaceMask);
        info._objectHitInfo = Physics::Raycast(ray, CELL_RAY_LENGTH, objectMask);
        const BoxCollider* surface = info._connectingSurfaceHitInfo.collider.Get();
        info._targetCell = surface ? surface->Owner().GetComponent<PlacementCell>() : nullptr;
    }
}

void InteriorObjectController::StandOnSpot(bool snap) {
    // The snap and the height go in as one move, since every move marks the item's whole tree.
    SceneObject& item = Owner();
    const Vec3 position = item.Position() + (snap ? SnapOffset() : Vec3(0.0f));
    item.SetPosition(VectorExtentions::SetY(position, GetHeight()));
}

Vec3 InteriorObjectController::SnapOffset() const {
    // Snap by the first footprint cell, the corner the footprint was laid out from; the rays
    // are not cast again, so the cells claimed on release are those found before the snap.
    if (_objectRaycastInfo._placementInfos.empty()) {
        return Vec3(0.0f);
    }
    const PlacementRaycastInfo& first = _objectRaycastInfo._placementInfos.front();
    const SceneObject* footprintCell = first._raycastTransform.Get();
    const PlacementCell* target = first._targetCell.Get();
    if (!footprintCell || !target) {
        return Vec3(0.0f);
    }
    const Vec3 a = footprintCell->Position();
    const Vec3 b = target->Owner().Position();
    return Vec3(b.x - a.x, 0.0f, b.z - a.z);
}

void InteriorObjectController::SetVerdict(bool isValid) {
    _objectRaycastInfo._isValid = isValid;
    if (DimensionsCell* footprint = _dimensionsCell.Get()) {
        footprint->SetState(isValid);
    }
}

Vec3 InteriorObjectController::GridExtent() const {
    Vec3 size = _objectBounds.Size();
    // The footprint covers whole cells, so it can reach past a body thinner than a cell (a wall
    // item's body is only as deep as the picture or clock it is). Held by the body alone, such an
    // item at a refused spot would stand deeper than the row it hangs on, its model in the wall.
    const DimensionsCell* footprint = _dimensionsCell.Get();
    if (const SpriteRenderer* quad =
            footprint ? footprint->Owner().GetComponentInChildren<SpriteRenderer>() : nullptr) {
        const Vec3 cells = quad->WorldBounds().Size();
        size.x = std::max(size.x, cells.x);
        size.z = std::max(size.z, cells.z);
    }
    return size;
}

float InteriorObjectController::GetHeight() const {
    if (IsWallItem() || IsCarpetItem()) {
        return LOWEST_HEIGHT;
    }
    float height = std::max(_objectRaycastInfo._raycastPosition.y, LOWEST_HEIGHT);
    for (const PlacementRaycastInfo& info : _objectRaycastInfo._placementInfos) {
        for (const RayHit* hit : {&info._objectHitInfo, &info._connectingSurfaceHitInfo}) {
            if (hit->collider && hit->point.y > height) {
                height = std::max(hit->point.y, LOWEST_HEIGHT);
            }
        }
    }
    return height;
}

bool InteriorObjectController::UpdatePositionInternal() const {
    return true;
}

void InteriorObjectController::TurnTowardWallAt(Vec3, const RoomObjectController&) {}

Vec3 InteriorObjectController::HeldModelOffset() const {
    return Vec3(0.0f);
}

void InteriorObjectController::TurnBackToward(Vec3 direction) {
    SceneObject& item = Owner();
    const Vec3 back = item.Forward();
    const float angle =
        std::atan2(back.z * direction.x - back.x * direction.z, back.x * direction.x + back.z * direction.z);
    const int quarterTurns = static_cast<int>(std::lround(angle / glm::half_pi<float>()));
    if (quarterTurns == 0) {
        return;
    }
    // Only quarter turns, so the item's extent along x and z swaps or stays, as Recalculate has it.
    const Quat turn =
        glm::angleAxis(static_cast<float>(quarterTurns) * glm::half_pi<float>(), Vec3(0.0f, 1.0f, 0.0f));
    SetFacing(turn * item.Rotation(), quarterTurns % 2 != 0 ? SwapXZ(_objectBounds) : _objectBounds);
}

void InteriorObjectController::SetFacing(Quat rotation, const AxisBox& bounds) {
    Owner().SetRotation(rotation);
    _objectBounds = bounds;
    if (SceneObject* moving = _movingTransform.Get()) {
        moving->SetRotation(rotation);
    }
}

AxisBox InteriorObjectController::SwapXZ(const AxisBox& bounds) {
    const Vec3 size = bounds.Size();
    return AxisBox::FromCenterSize(bounds.center, Vec3(size.z, size.y, size.x));
}

bool InteriorObjectController::HoldsWhereItStands() const {
    return true;
}

TemplateRef InteriorObjectController::GetDimensionsCell() {
    return LoadDimensionsCellTemplate("DimensionsCell_Object");
}

TemplateRef InteriorObjectController::LoadDimensionsCellTemplate(std::string_view name) {
    if (!Resources::HasCurrent()) {
        Log::Error("footprint template '{}' cannot be loaded: no content database", name);
        return {};
    }
    Result<TemplateRef> loaded = Resources::Current().LoadTemplate(name);
    if (!loaded) {
        Log::Error("footprint template '{}' failed to load: {}", name, loaded.Error());
        return {};
    }
    return std::move(loaded).Value();
}

namespace {
// Items of one class keep one another out of a cell.
enum class OccupancyClass { Standing, Carpet, Wall };

OccupancyClass OccupancyClassOf(const InteriorObjectController& item) {
    if (item.IsWallItem()) {
        return OccupancyClass::Wall;
    }
    return item.IsCarpetItem() ? OccupancyClass::Carpet : OccupancyClass::Standing;
}
} // namespace

bool InteriorObjectController::IsCellTaken(const PlacementCell& cell) const {
    // Every claimant counts, not only the latest one.
    const OccupancyClass mine = OccupancyClassOf(*this);
    const std::vector<Ref<InteriorObjectController>>& claimants = cell.PlacedObjects();
    return std::any_of(claimants.begin(), claimants.end(),
                       [mine](const Ref<InteriorObjectController>& claimant) {
                           return claimant && OccupancyClassOf(*claimant) == mine;
                       });
}

void InteriorObjectController::SetObjectState(bool isPlaced) {
    if (const SceneObject* moving = _movingTransform.Get()) {
        _highlight.SetTranslucent(*moving, isPlaced);
    }
}

void InteriorObjectController::OnOnActivityChanged(InteriorObjectController* controller, bool isTaken) {
    const bool others = ItemHighlight::LiftTurnsOthersTranslucent(controller);
    const bool translucent = isTaken && controller != this && others;
    _pendingTranslucent.reset();
    // The lifted item itself is solid at once: it is what the player looks at.
    const int delay = others && controller != this ? ItemHighlight::SwitchDelayFrames(*this, *controller) : 0;
    if (delay == 0) {
        SetObjectState(translucent);
    } else {
        _pendingTranslucent = translucent;
        _switchAtFrame = Time::FrameCount() + static_cast<std::uint64_t>(delay);
    }
}

void InteriorObjectController::OnFadeOut() {
    _pendingTranslucent.reset();
    SetObjectState(false);
}

void InteriorObjectController::OnBecameActive() {
    OnActivityChanged.Add(this, &InteriorObjectController::OnOnActivityChanged);
    ShaderTest::OnFadeOut.Add(this, &InteriorObjectController::OnFadeOut);
}

void InteriorObjectController::OnBecameInactive() {
    OnActivityChanged.Remove(this, &InteriorObjectController::OnOnActivityChanged);
    ShaderTest::OnFadeOut.Remove(this, &InteriorObjectController::OnFadeOut);
}

bool InteriorObjectController::IsWallItem() const {
    return dynamic_cast<const InteriorObjectWallController*>(this) != nullptr;
}

bool InteriorObjectController::IsCarpetItem() const {
    return dynamic_cast<const InteriorObjectFloorCarpetController*>(this) != nullptr;
}

DimensionsCell* InteriorObjectController::Footprint() const {
    return _dimensionsCell.Get();
}

std::string_view InteriorObjectController::RestingLayer() const {
    return IsWallItem() ? "InteractiveObjectWall" : "InteractiveObject";
}

RoomObjectController* InteriorObjectController::CurrentRoomController() const {
    const GameplayController* gameplay = GameplayController::Instance();
    SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    RoomObjectController* controller = room ? room->GetComponent<RoomObjectController>() : nullptr;
    if (!controller) {
        Log::Warning("item '{}' is dragged outside a room: no RoomObjectController on the current room",
                     Owner().Path());
    }
    return controller;
}

void InteriorObjectController::Describe(ComponentType<InteriorObjectController>&) {}

} // namespace furnish
