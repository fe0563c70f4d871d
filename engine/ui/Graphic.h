#pragma once

// The base of everything a canvas draws (images, text). A graphic that is a
// raycast target also catches the pointer: a press on it goes to the UI, never
// to the 3D scene behind, whether or not a widget handles it.

#include "engine/content/ComponentType.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace furnish {

class RectTransform;

class Graphic : public Component {
public:
    // Content fields: "color", "raycastTarget".
    static void Describe(ComponentType<Graphic>& type);

    // The colour the graphic is drawn with (a tint for pictures).
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Whether the graphic catches the pointer.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool isTarget) { _raycastTarget = isTarget; }
    // The placement of the graphic: the RectTransform on its own object, or null.
    RectTransform* Element() const;

private:
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _raycastTarget = true;
};

} // namespace furnish
