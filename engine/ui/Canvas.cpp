/*
 * Works out how many screen pixels a canvas unit covers and gathers the graphics to draw.
 * ScaleFactor takes its settings from the outermost canvas, so nested canvases share one factor,
 * and CanvasRect divides the screen by it. Results are not cached, so a new screen size or parent
 * counts from the next call.
 */
#include "engine/ui/Canvas.h"

#include "engine/graphics/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace furnish {

namespace {
void CollectGraphicsBelow(const SceneObject& object, std::vector<Graphic*>& out) {
    // An inactive object ends the walk for its whole subtree, while a disabled graphic further
    // down drops only itself.
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (std::size_t index = 0; index < object.ComponentCount(); ++index) {
        auto* graphic = dynamic_cast<Graphic*>(object.ComponentAt(index));
        if (graphic && graphic->IsActiveAndEnabled()) {
            out.push_back(graphic);
        }
    }
    for (std::size_t index = 0; index < object.ChildCount(); ++index) {
        CollectGraphicsBelow(*object.Child(index), out);
    }
}
} // namespace

float Canvas::ScaleFactorFor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight) {
    // A zero or negative ratio would make the logarithms below infinite or NaN.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float widthLog = std::log2(screenSize.x / referenceResolution.x);
    const float heightLog = std::log2(screenSize.y / referenceResolution.y);
    // For a 1080 x 1920 reference and a 2160 x 7680 screen the logs are 1 and 2; match 0.5 gives
    // 2^1.5, about 2.83.
    return std::exp2(widthLog + (heightLog - widthLog) * match);
}

void Canvas::SetMatchWidthOrHeight(float match) {
    _matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
}

float Canvas::ScaleFactor() const {
    const Canvas& root = RootCanvas();
    if (root._scaleMode == CanvasScaleMode::ConstantPixelSize) {
        // A factor of zero or less becomes 1, since CanvasRect divides by it.
        return root._constantScaleFactor > 0.0f ? root._constantScaleFactor : 1.0f;
    }
    return ScaleFactorFor(Screen::Size(), root._referenceResolution, root._matchWidthOrHeight);
}

bool Canvas::IsRootCanvas() const {
    const SceneObject* parent = Owner().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

const Canvas& Canvas::RootCanvas() const {
    const Canvas* root = this;
    for (const SceneObject* object = Owner().Parent(); object; object = object->Parent()) {
        if (const Canvas* canvas = object->GetComponent<Canvas>()) {
            // The loop goes on to the top of the tree, so the last canvas found, the outermost,
            // wins.
            root = canvas;
        }
    }
    return *root;
}

Rect Canvas::CanvasRect() const {
    return {Vec2(0.0f), Screen::Size() / ScaleFactor()};
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    CollectGraphicsBelow(Owner(), out);
}

} // namespace furnish
