#pragma once

// The root of a UI tree. Everything below it is laid out in canvas units, and
// the canvas's scale factor turns canvas units into screen pixels. With
// ScaleWithScreenSize the factor follows the screen so that a layout authored
// for the reference resolution fills any screen:
//
//   s = 2 ^ lerp(log2(screenWidth / referenceWidth), log2(screenHeight / referenceHeight), match)
//
// match 0 fits the width exactly, 1 the height, values between blend the two
// on a logarithmic scale (so 0.5 on a screen twice as wide and equally high
// gives sqrt(2), not 1.5). The canvas's own rectangle is always the whole
// screen: (0, 0) to screen size / s, lower-left origin.

#include "engine/content/ComponentType.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace furnish {

class Graphic;

// How a canvas picks its scale factor.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    // Content fields: "scaleMode", "referenceResolution", "matchWidthOrHeight", "constantScaleFactor",
    // "sortOrder".
    static void Describe(ComponentType<Canvas>& type);

    // The factor of the "scale with screen size, match width or height" rule for these sizes;
    // 1 when either size is not positive, since no meaningful layout exists then.
    static float ScaleFactorFor(Vec2 screenSize, Vec2 referenceResolution, float matchWidthOrHeight);

    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    // The screen size the layout was authored for, in canvas units.
    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 resolution) { _referenceResolution = resolution; }
    // 0 matches the width, 1 the height; set values are clamped to [0, 1].
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    // The factor used in ConstantPixelSize mode.
    float ConstantScaleFactor() const { return _constantScaleFactor; }
    void SetConstantScaleFactor(float factor) { _constantScaleFactor = factor; }
    // Canvases with a higher sort order are drawn, and hit, above lower ones.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // Screen pixels per canvas unit for the current screen; a nested canvas uses its root's.
    float ScaleFactor() const;
    // True when no canvas sits above this one in the hierarchy.
    bool IsRootCanvas() const;
    // The top-most canvas at or above this one.
    const Canvas& RootCanvas() const;
    // The whole screen in canvas units.
    Rect CanvasRect() const;
    // Appends the graphics under the canvas that would be drawn now, in drawing order: parents
    // before children, siblings in order, so later entries cover earlier ones.
    void CollectGraphics(std::vector<Graphic*>& out) const;

private:
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.0f;
    float _constantScaleFactor = 1.0f;
    int _sortOrder = 0;
};

} // namespace furnish
