#pragma once

// The UI hit tester of one canvas: it sits on the canvas's object and finds
// the top-most graphic under a screen point. Top-most follows drawing order:
// later siblings cover earlier ones, children cover their parents. Graphics
// that are not raycast targets, disabled, or on objects inactive in the
// hierarchy are passed over. The raycaster's own enabled switch is the switch
// for UI pointer input: while it is disabled (or its object inactive) its
// canvas catches no pointer at all, and presses go through to the 3D scene.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace furnish {

class Canvas;
class Graphic;

class UiRaycaster : public Component {
public:
    // The top-most raycast target of this canvas under the screen point (pixels, lower-left
    // origin), or null. Finds nothing while the raycaster does not count as active.
    Graphic* Raycast(Vec2 screenPoint) const;
    // The top-most raycast target of every active raycaster: canvases of higher sort order
    // first, and of equal order the one whose raycaster became active last.
    static Graphic* RaycastAll(Vec2 screenPoint);
    // The canvas served: the one on the raycaster's own object, or null.
    Canvas* TargetCanvas() const;

protected:
    // Joins the raycasters RaycastAll asks.
    void OnBecameActive() override;
    // Leaves them.
    void OnBecameInactive() override;
};

} // namespace furnish
