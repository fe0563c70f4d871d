#pragma once

// The short motions of an item's visible model that answer a press on an item
// that cannot be lifted: the item itself shakes sideways, the items standing on
// it hop, so the player sees what holds it down. A nudge rides on the model's
// glide and never moves the item's body or its cells.

#include "engine/core/Math.h"

namespace furnish {

class SceneObject;

class ModelNudge {
public:
    enum class Kind { Shake, Hop };

    // Starts a nudge, replacing one under way.
    void Start(Kind kind);
    // Advances the running nudge by the step and gives its offset for the moment reached; a
    // shake runs along the item's own width.
    Vec3 Advance(float deltaTime, const SceneObject& item);
    // The offset the running nudge adds to the model's glide now; zero when none runs.
    Vec3 Offset() const { return _offset; }

private:
    Kind _kind = Kind::Shake;
    float _time = -1.0f; // seconds into the running nudge; negative for none
    Vec3 _offset{0.0f};  // what the nudge adds to the model's position now
};

} // namespace furnish
