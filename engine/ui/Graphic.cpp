/*
 * Looks the placement up at every call, so no pointer to it is kept.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace furnish {

RectTransform* Graphic::Element() const {
    return Owner().GetComponent<RectTransform>();
}

} // namespace furnish
