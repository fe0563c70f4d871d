/*
 * Finds the graphic under a screen point, either on one canvas or across the active raycasters.
 * Raycasters enter a shared list when they become active and leave it when they become inactive.
 * RaycastAll goes through that list, ranks the canvases by sort order and calls Raycast, which
 * converts the point to canvas units and hands it to the recursive HitBelow.
 */
#include "engine/ui/UiRaycaster.h"

#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace furnish {

namespace {
// Active raycasters in the order they became active.
std::vector<Ref<UiRaycaster>>& ActiveRaycasters() {
    // Created on first use, so it exists whenever the first raycaster becomes active.
    static std::vector<Ref<UiRaycaster>> raycasters;
    return raycasters;
}

// Walks the tree in reverse drawing order (children from last to first, then
// the object itself), so the first graphic found is the top-most one.
Graphic* HitBelow(const SceneObject& object, const Rect& rect, Vec2 canvasPoint) {
    // The index is tested before it is lowered, so three children are visited as 2, 1, 0 and an
    // empty list ends at once without the unsigned index wrapping.
    for (std::size_t index = object.ChildCount(); index-- > 0;) {
        const SceneObject& child = *object.Child(index);
        if (!child.ActiveInHierarchy()) {
            continue;
        }
        // A child without a RectTransform passes its parent's rectangle on unchanged. The point is
        // not tested before descending, so a child lying outside its parent can still be hit.
        const RectTransform* element = child.GetComponent<RectTransform>();
        const Rect childRect = element ? element->LayoutIn(rect) : rect;
        if (Graphic* hit = HitBelow(child, childRect, canvasPoint)) {
            return hit;
        }
    }
    for (std::size_t index = object.ComponentCount(); index-- > 0;) {
        auto* graphic = dynamic_cast<Graphic*>(object.ComponentAt(index));
        if (graphic && graphic->IsActiveAndEnabled() && graphic->RaycastTarget() && graphic->Element() &&
            rect.Contains(canvasPoint)) {
            return graphic;
        }
    }
    return nullptr;
}
} // namespace

Canvas* UiRaycaster::TargetCanvas() const {
    return Owner().GetComponent<Canvas>();
}

Graphic* UiRaycaster::Raycast(Vec2 screenPoint) const {
    const Canvas* canvas = TargetCanvas();
    if (!IsActiveAndEnabled() || !canvas) {
        return nullptr;
    }
    // Pixels become canvas units: at a scale of 2, the pixel (200, 100) is the canvas point (100,
    // 50).
    const float scale = canvas->ScaleFactor();
    return HitBelow(Owner(), canvas->CanvasRect(), screenPoint / scale);
}

Graphic* UiRaycaster::RaycastAll(Vec2 screenPoint) {
    Graphic* best = nullptr;
    int bestOrder = 0;
    // Later activations win ties, so walk from the newest and replace only on a higher order.
    const auto& raycasters = ActiveRaycasters();
    for (auto entry = raycasters.rbegin(); entry != raycasters.rend(); ++entry) {
        const UiRaycaster* raycaster = entry->Get();
        if (!raycaster) {
            continue;
        }
        const Canvas* canvas = raycaster->TargetCanvas();
        const int order = canvas ? canvas->RootCanvas().SortOrder() : 0;
        // Checked before the tree walk, which spares walking canvases that cannot win. With a hit
        // at order 5, canvases of order 5 or lower are skipped.
        if (best && order <= bestOrder) {
            continue;
        }
        if (Graphic* hit = raycaster->Raycast(screenPoint)) {
            best = hit;
            bestOrder = order;
        }
    }
    return best;
}

void UiRaycaster::OnBecameActive() {
    ActiveRaycasters().emplace_back(this);
}

void UiRaycaster::OnBecameInactive() {
    auto& raycasters = ActiveRaycasters();
    const Ref<UiRaycaster> self(this);
    // Erasing this way keeps the remaining entries in activation order, on which RaycastAll's tie
    // rule depends.
    raycasters.erase(std::remove(raycasters.begin(), raycasters.end(), self), raycasters.end());
}

} // namespace furnish
