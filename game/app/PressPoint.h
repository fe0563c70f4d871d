#pragma once

// Where a finger presses an object in the game camera's view: a screen point
// over the object's collider that no widget covers and no other collider hides.
// The level bot aims its taps and presses with it, and the solver presses the
// items at the same points, so the finger offset a drag keeps, and with it the
// spots a finger on screen can reach, are the same for both.

#include "engine/core/Math.h"

#include <optional>

namespace furnish {

class IScenePicker;
class SceneObject;

// The middle of the collider first, then toward its top and its four upper corners; none when
// every one of them is off screen, under a widget or behind another object.
std::optional<Vec2> PressPoint(const SceneObject& object, IScenePicker& picker);

} // namespace furnish
