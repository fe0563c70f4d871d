#pragma once

// Marks the game camera, so that draggable items can find the camera that
// turns screen positions into rays.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace furnish {

class Camera;
template <typename T>
class ComponentType;

class GameCamera : public Component {
public:
    // The game camera, set by content.
    furnish::Camera* Camera() const { return _camera.Get(); }
    // The camera of the first active GameCamera in the loaded scenes; null when there is none.
    static furnish::Camera* FindCamera();

    static void Describe(ComponentType<GameCamera>& type);

private:
    Ref<furnish::Camera> _camera;
};

} // namespace furnish
