#pragma once

// Where a UI element sits, relative to the rectangle of its parent element
// (or of the canvas, for an element right under it). The anchors are two
// points in the parent rectangle, as fractions of its size; the element's
// size is the distance between them plus the size delta, and the pivot (a
// point of the element, as fractions of its own size) sits at the anchored
// position, measured in canvas units from the anchor reference point (the
// point between the anchors that the pivot's fractions pick). With both
// anchors at the lower left of the canvas, the anchored position of an
// element is its pivot's position in canvas units from the screen's lower-left
// corner. UI elements ignore the 3D transform of their scene object.

#include "engine/content/ComponentType.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace furnish {

class Canvas;

class RectTransform : public Component {
public:
    // Content fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta".
    static void Describe(ComponentType<RectTransform>& type);

    // Lower-left anchor, as fractions of the parent rectangle.
    Vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 anchor) { _anchorMin = anchor; }
    // Upper-right anchor, as fractions of the parent rectangle.
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 anchor) { _anchorMax = anchor; }
    // Sets both anchors.
    void SetAnchors(Vec2 minimum, Vec2 maximum);
    // The point of the element that the anchored position places, as fractions of its size.
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot) { _pivot = pivot; }
    // Position of the pivot relative to the anchor reference point, canvas units.
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vec2 position) { _anchoredPosition = position; }
    // Size beyond the span of the anchors, canvas units; the whole size when the anchors meet.
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 size) { _sizeDelta = size; }

    // The element's rectangle for a given parent rectangle, both in canvas units.
    Rect LayoutIn(const Rect& parentRect) const;
    // The element's rectangle in canvas units (the whole canvas for a root canvas's own object).
    Rect CanvasRect() const;
    // The element's rectangle in screen pixels, lower-left origin.
    Rect ScreenRect() const;
    // The root canvas the element belongs to, or null outside any canvas.
    const Canvas* RootCanvas() const;

private:
    Rect ParentRect() const;

    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    Vec2 _anchoredPosition{0.0f};
    Vec2 _sizeDelta{100.0f};
};

} // namespace furnish
