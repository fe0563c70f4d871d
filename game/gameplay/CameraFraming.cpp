/*
 * Recomputes where the camera poses stand whenever the room, the spawn position, the screen size
 * or the free area differs from the last fit. Refit gathers corner points of the room and the
 * spawn area, has FitCameraPosition find a position for each pose, and lets the CameraController
 * bring the camera along. The points and the inputs of the last fit are kept between frames, so an
 * unchanged frame costs only the comparison and a HoldPose call.
 */
#include "game/gameplay/CameraFraming.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/graphics/Screen.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/GameplayController.h"
#include "game/gui/ScreenMargin.h"
#include "game/room/RoomDesignObject.h"

#include <algorithm>

namespace furnish {

namespace {
// Poses closer than this to their fit are left alone, so rounding never moves the camera.
constexpr float SETTLED_DISTANCE = 1e-4f;

// The three bits of the counter choose low or high for x, y and z: corner 5 is binary 101, giving
// high x, low y and high z.
void AddCorners(const AxisBox& box, std::vector<Vec3>& out) {
    const Vec3 low = box.Min();
    const Vec3 high = box.Max();
    for (int corner = 0; corner < 8; ++corner) {
        out.emplace_back((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                         (corner & 4) ? high.z : low.z);
    }
}
} // namespace

void CameraFraming::CollectPoints(std::vector<Vec3>& out) const {
    out.clear();
    const GameplayController* gameplay = GameplayController::Instance();
    const SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    if (!room) {
        return;
    }
    // Every variant, shown or not, so choosing another design never moves the camera; the
    // items the player brings in stay inside the room and do not count.
    std::vector<RoomDesignObject*> designs;
    room->GetComponentsInChildren(designs, Inactive::Include);
    std::vector<RendererComponent*> renderers;
    for (const RoomDesignObject* design : designs) {
        design->Owner().GetComponentsInChildren(renderers, Inactive::Include);
    }
    // A room without design variants is framed by everything it draws.
    if (designs.empty()) {
        room->GetComponentsInChildren(renderers, Inactive::Include);
    }
    for (const RendererComponent* renderer : renderers) {
        AddCorners(renderer->WorldBounds(), out);
    }
    if (const SceneObject* spawn = _spawnArea.Get()) {
        const Vec3 base = spawn->Position();
        // The half size has no height because the box stands on the spawn node instead of being
        // centred on it: with a size of 1.5, 1, 1.5 at the origin it runs from (-0.75, 0, -0.75)
        // to (0.75, 1, 0.75).
        const Vec3 half(_spawnAreaSize.x * 0.5f, 0.0f, _spawnAreaSize.z * 0.5f);
        AddCorners(AxisBox::FromMinMax(base - half, base + half + Vec3(0.0f, _spawnAreaSize.y, 0.0f)), out);
    }
}

ScreenArea CameraFraming::FreeArea() const {
    const Vec2 screen = Screen::Size();
    const ScreenInsets insets = ScreenMargin::CollectInsets();
    // Taken from the shorter side, so the gap is equally wide in pixels on all edges: 0.03 on a
    // 1080 by 1920 screen is 32.4 pixels. Dividing by the screen size below turns pixels into the
    // fractions ScreenArea holds.
    const float padding = _padding * std::min(screen.x, screen.y);
    ScreenArea area;
    area.min = Vec2(insets.left + padding, insets.bottom + padding) / screen;
    area.max = Vec2(screen.x - insets.right - padding, screen.y - insets.top - padding) / screen;
    return area;
}

void CameraFraming::Refit() {
    CameraController* controller = _cameraController.Get();
    const Camera* camera = _camera.Get();
    if (!controller || !camera || camera->Projection() != CameraProjection::Perspective) {
        return;
    }
    const GameplayController* gameplay = GameplayController::Instance();
    SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    const Vec3 spawn = _spawnArea ? _spawnArea->Position() : Vec3(0.0f);
    const ScreenArea area = FreeArea();
    // Points are gathered again only for another room or a moved spawn node; a new screen size or
    // margin reuses them.
    const bool roomChanged = room != _pointsRoom.Get() || spawn != _pointsSpawn;
    if (roomChanged) {
        CollectPoints(_points);
        _pointsRoom = room;
        _pointsSpawn = spawn;
    } else if (Screen::Size() == _fittedScreen && area.min == _fittedArea.min &&
               area.max == _fittedArea.max) {
        // Nothing the fit depends on has moved: the poses stand where they are.
        controller->HoldPose();
        return;
    }
    // Noted even when there are no points, so the following frames take the short path above until
    // a room appears.
    _fittedScreen = Screen::Size();
    _fittedArea = area;
    if (_points.empty()) {
        return;
    }
    const CameraLens lens{camera->FieldOfView(), camera->Aspect(), camera->NearClipPlane()};
    // Both poses are fitted whatever the current mode, so a later SetMode finds its target ready.
    for (GameCameraMode mode : {GameCameraMode::three_dem, GameCameraMode::two_dem}) {
        SceneObject* pose = controller->Pose(mode);
        if (!pose) {
            continue;
        }
        const std::optional<Vec3> fitted = FitCameraPosition(_points, pose->Rotation(), lens, area);
        if (!fitted) {
            continue;
        }
        // The fit is in world space, while CameraController reads the poses' local positions.
        const Vec3 local = pose->Parent() ? pose->Parent()->InverseTransformPoint(*fitted) : *fitted;
        if (glm::distance(local, pose->LocalPosition()) > SETTLED_DISTANCE) {
            pose->SetLocalPosition(local);
            TraceLine("camera_framed").Field("pose", pose->Path()).Field("position", local);
        }
    }
    // Does nothing during a transition, which keeps its old target; the first Refit after it ends
    // puts the camera on the refitted pose.
    controller->HoldPose();
}

void CameraFraming::OnFirstRun() {
    Refit();
}

void CameraFraming::Update() {
    Refit();
}

void CameraFraming::Describe(ComponentType<CameraFraming>& type) {
    type.Field("_cameraController", &CameraFraming::_cameraController)
        .Field("_camera", &CameraFraming::_camera)
        .Field("_spawnArea", &CameraFraming::_spawnArea)
        .Field("_spawnAreaSize", &CameraFraming::_spawnAreaSize)
        .Field("_padding", &CameraFraming::_padding);
}

} // namespace furnish
