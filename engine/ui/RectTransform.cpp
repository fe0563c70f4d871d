/*
 * Derives an element's rectangle from its anchors, pivot, position and size delta. CanvasRect and
 * ParentRect call each other up the tree until a canvas, or the bare screen, supplies a known
 * rectangle; LayoutIn then runs once per element on the way back.
 */
#include "engine/ui/RectTransform.h"

#include "engine/graphics/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace furnish {

void RectTransform::SetAnchors(Vec2 minimum, Vec2 maximum) {
    _anchorMin = minimum;
    _anchorMax = maximum;
}

Rect RectTransform::LayoutIn(const Rect& parentRect) const {
    const Vec2 anchorMinPoint = parentRect.min + parentRect.size * _anchorMin;
    const Vec2 anchorSpan = parentRect.size * (_anchorMax - _anchorMin);
    const Vec2 size = anchorSpan + _sizeDelta;
    const Vec2 pivotPoint = anchorMinPoint + anchorSpan * _pivot + _anchoredPosition;
    // Along x, with a parent from 0 to 1000, anchors 0.5 and 1, pivot 0.5, position 10 and size
    // delta -100: the span is 500, the size 400, the pivot lands at 760 and the left edge at 560.
    return {pivotPoint - size * _pivot, size};
}

Rect RectTransform::CanvasRect() const {
    // A nested canvas fails this test and is laid out by its own anchors like any element.
    if (const Canvas* canvas = Owner().GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        return canvas->CanvasRect();
    }
    return LayoutIn(ParentRect());
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = RootCanvas();
    return CanvasRect().Scaled(canvas ? canvas->ScaleFactor() : 1.0f);
}

const Canvas* RectTransform::RootCanvas() const {
    const Canvas* canvas = Owner().GetComponentInParent<Canvas>();
    return canvas ? &canvas->RootCanvas() : nullptr;
}

Rect RectTransform::ParentRect() const {
    // Objects without a UI component in between are skipped, so a plain grouping
    // object does not break the layout of the elements below it.
    for (const SceneObject* parent = Owner().Parent(); parent; parent = parent->Parent()) {
        // Tested before the canvas, so an object with both gives its laid-out rectangle, not the
        // whole screen.
        if (const auto* element = parent->GetComponent<RectTransform>()) {
            return element->CanvasRect();
        }
        if (const auto* canvas = parent->GetComponent<Canvas>()) {
            return canvas->CanvasRect();
        }
    }
    return {Vec2(0.0f), Screen::Size()};
}

} // namespace furnish
