#include "game/gameplay/CameraFraming.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/graphics/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameplayController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace furnish {

namespace {
// The farthest a pose is moved back, in metres: beyond it the room would be a speck.
constexpr float FARTHEST = 200.0f;
constexpr int SEARCH_STEPS = 40;

struct Interval {
    float low = -std::numeric_limits<float>::infinity();
    float high = std::numeric_limits<float>::infinity();
    bool Holds() const { return low <= high; }
    float Middle() const { return 0.5f * (low + high); }
};
} // namespace

std::optional<Vec3> CameraFraming::FramingPosition(const AxisBox& box, Quat rotation, float fieldOfView,
                                                   float aspect, float nearPlane, Vec4 freeArea) {
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 right = rotation * Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    const float tanY = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float tanX = tanY * aspect;
    std::array<Vec3, 8> corners;
    for (int index = 0; index < 8; ++index) {
        const Vec3 sign((index & 1) ? 1.0f : -1.0f, (index & 2) ? 1.0f : -1.0f, (index & 4) ? 1.0f : -1.0f);
        corners[static_cast<std::size_t>(index)] = box.extents * sign;
    }
    // The camera stands at centre - forward * d + right * sx + up * sy. For a distance d, each
    // corner bounds the sideways shifts that keep it inside the free area; a distance frames the
    // room when those bounds leave room for a shift each way. Farther always leaves more room.
    const auto shifts = [&](float distance, Interval& sideways, Interval& upways) {
        sideways = {};
        upways = {};
        for (const Vec3& corner : corners) {
            const float depth = glm::dot(corner, forward) + distance;
            if (depth <= nearPlane) {
                return false;
            }
            const float x = glm::dot(corner, right);
            const float y = glm::dot(corner, up);
            sideways.low = std::max(sideways.low, x - freeArea.y * depth * tanX);
            sideways.high = std::min(sideways.high, x - freeArea.x * depth * tanX);
            upways.low = std::max(upways.low, y - freeArea.w * depth * tanY);
            upways.high = std::min(upways.high, y - freeArea.z * depth * tanY);
        }
        return sideways.Holds() && upways.Holds();
    };
    Interval sideways;
    Interval upways;
    if (!(freeArea.x < freeArea.y && freeArea.z < freeArea.w) || !shifts(FARTHEST, sideways, upways)) {
        return std::nullopt;
    }
    float near = 0.0f;
    float far = FARTHEST;
    for (int step = 0; step < SEARCH_STEPS; ++step) {
        const float middle = 0.5f * (near + far);
        (shifts(middle, sideways, upways) ? far : near) = middle;
    }
    shifts(far, sideways, upways);
    return box.center - forward * far + right * sideways.Middle() + up * upways.Middle();
}

std::optional<AxisBox> CameraFraming::RoomExtent() const {
    const GameplayController* gameplay = GameplayController::Instance();
    const SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    if (!room) {
        return std::nullopt;
    }
    std::vector<RendererComponent*> renderers;
    room->GetComponentsInChildren(renderers);
    std::optional<AxisBox> extent;
    for (const RendererComponent* renderer : renderers) {
        if (!renderer->IsActiveAndEnabled()) {
            continue;
        }
        const AxisBox bounds = renderer->WorldBounds();
        if (!extent) {
            extent = bounds;
        } else {
            extent->Encapsulate(bounds.Min());
            extent->Encapsulate(bounds.Max());
        }
    }
    return extent;
}

Vec4 CameraFraming::FreeArea() const {
    const Vec2 screen = Screen::Size();
    float bottom = 0.0f;
    float top = screen.y;
    if (_topLimit) {
        top = std::min(top, _topLimit->ScreenRect().min.y);
    }
    if (_bottomLimit) {
        bottom = std::max(bottom, _bottomLimit->ScreenRect().Max().y);
    }
    const float margin = _margin * std::min(screen.x, screen.y);
    const auto ndc = [](float pixel, float size) {
        return pixel / size * 2.0f - 1.0f;
    };
    return {ndc(margin, screen.x), ndc(screen.x - margin, screen.x), ndc(bottom + margin, screen.y),
            ndc(top - margin, screen.y)};
}

void CameraFraming::Update() {
    const GameplayController* gameplay = GameplayController::Instance();
    SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    if (room == _framedRoom.Get() && Screen::Size() == _framedScreen) {
        return;
    }
    _framedRoom = room;
    _framedScreen = Screen::Size();
    Frame();
}

void CameraFraming::Frame() {
    const Camera* camera = _camera.Get();
    const std::optional<AxisBox> extent = RoomExtent();
    if (!camera || !extent) {
        return;
    }
    const Vec2 screen = Screen::Size();
    const Vec4 free = FreeArea();
    SceneObject& cameraObject = camera->Owner();
    if (_authored.empty()) {
        for (const Ref<SceneObject>& reference : _poses) {
            _authored.push_back(reference ? reference->Position() : Vec3(0.0f));
        }
    }
    for (std::size_t index = 0; index < _poses.size() && index < _authored.size(); ++index) {
        SceneObject* pose = _poses[index].Get();
        if (!pose) {
            continue;
        }
        const auto framed = [&](float aspect) {
            return FramingPosition(*extent, pose->Rotation(), camera->FieldOfView(), aspect,
                                   camera->NearClipPlane(), free);
        };
        const std::optional<Vec3> here = framed(screen.x / screen.y);
        const std::optional<Vec3> reference = framed(_referenceAspect);
        if (!here || !reference) {
            continue;
        }
        const Vec3 position = _authored[index] + (*here - *reference);
        // A camera resting on the pose goes with it; one on its way there finds it at its end.
        const bool resting = glm::length(cameraObject.Position() - pose->Position()) < 1e-3f;
        pose->SetPosition(position);
        if (resting) {
            cameraObject.SetPosition(position);
        }
        TraceLine("camera_framed").Field("pose", pose->Path()).Field("position", position);
    }
}

void CameraFraming::Describe(ComponentType<CameraFraming>& type) {
    type.Field("_camera", &CameraFraming::_camera)
        .Field("_poses", &CameraFraming::_poses)
        .Field("_topLimit", &CameraFraming::_topLimit)
        .Field("_bottomLimit", &CameraFraming::_bottomLimit)
        .Field("_margin", &CameraFraming::_margin)
        .Field("_referenceAspect", &CameraFraming::_referenceAspect);
}

} // namespace furnish
