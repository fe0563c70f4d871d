#pragma once

// Fits the game camera's two poses to the screen: whatever the screen's shape,
// both views show the whole room and the spot where items come out of their
// boxes, inside the part of the screen the interface leaves free. The poses
// keep the directions content gives them; only where they stand changes, each
// frame the room, the screen or the interface's margins change, and the camera
// is kept on the pose of its mode (transitions between the poses run as
// before).

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/gameplay/CameraFit.h"

#include <vector>

namespace furnish {

class Camera;
class CameraController;
class SceneObject;
template <typename T>
class ComponentType;

class CameraFraming : public Component {
public:
    // The points the camera keeps in view: the corners of what the room's design variants draw
    // and of the box's spot. Empty without a current room.
    void CollectPoints(std::vector<Vec3>& out) const;
    // The part of the screen the room is fitted into: the screen less the interface's margins
    // and the padding.
    ScreenArea FreeArea() const;
    // Refits both poses now and puts the camera on its mode's pose when it is not moving.
    void Refit();

    // Content fields: "_cameraController", "_camera", "_spawnArea" (the node the boxes stand
    // on), "_spawnAreaSize" (the box-shaped space around it kept in view, in metres: width,
    // height, depth), "_padding" (room left between the room and the free area's edges, as a
    // fraction of the screen's shorter side).
    static void Describe(ComponentType<CameraFraming>& type);

protected:
    void OnFirstRun() override;
    void Update() override;

private:
    Ref<furnish::CameraController> _cameraController;
    Ref<furnish::Camera> _camera;
    Ref<SceneObject> _spawnArea;
    Vec3 _spawnAreaSize{1.5f, 1.0f, 1.5f};
    float _padding = 0.03f;
    // The room's points stay while the room does; what the last fit was made for.
    std::vector<Vec3> _points;
    Ref<SceneObject> _pointsRoom;
    Vec3 _pointsSpawn{0.0f};
    Vec2 _fittedScreen{0.0f};
    ScreenArea _fittedArea;
};

} // namespace furnish
