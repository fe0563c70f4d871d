#pragma once

// One item of a level: the template of the furnishing item and its yaw when it
// comes out of its box.

#include "engine/content/TemplateRef.h"

namespace furnish {

struct InteriorInfo {
    TemplateRef _prefab; // the item; its root carries an InteriorObjectController
    float _angle = 0.0f; // degrees about the vertical axis
};

} // namespace furnish
