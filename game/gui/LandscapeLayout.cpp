/*
 * Swaps interface rectangles between a portrait and a landscape placement. OrientationLayout
 * compares the screen's shape with the last applied one each frame and, on a difference, calls
 * Apply on the LandscapeLayout components of its tree, which write one of two stored placements.
 */
#include "game/gui/LandscapeLayout.h"

#include "engine/content/ComponentType.h"
#include "engine/graphics/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace furnish {

LandscapeLayout::Placement LandscapeLayout::Read(const RectTransform& rect) {
    // The values must follow the member order of Placement, because they are matched by position.
    return {rect.AnchorMin(), rect.AnchorMax(), rect.Pivot(), rect.AnchoredPosition(), rect.SizeDelta()};
}

void LandscapeLayout::Write(const Placement& placement, RectTransform& rect) {
    rect.SetAnchors(placement.anchorMin, placement.anchorMax);
    rect.SetPivot(placement.pivot);
    rect.SetAnchoredPosition(placement.anchoredPosition);
    rect.SetSizeDelta(placement.sizeDelta);
}

void LandscapeLayout::Apply(bool landscape) {
    RectTransform* rect = Owner().GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    // The authored rectangle must be captured before the first Write below, or the landscape
    // values would be taken for it. It is read only once, so later changes made to the rectangle
    // elsewhere are overwritten at the next switch.
    if (!_authoredKnown) {
        _authored = Read(*rect);
        _authoredKnown = true;
    }
    Write(landscape ? Placement{_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta} : _authored,
          *rect);
}

void LandscapeLayout::Describe(ComponentType<LandscapeLayout>& type) {
    type.Field("anchorMin", &LandscapeLayout::_anchorMin)
        .Field("anchorMax", &LandscapeLayout::_anchorMax)
        .Field("pivot", &LandscapeLayout::_pivot)
        .Field("anchoredPosition", &LandscapeLayout::_anchoredPosition)
        .Field("sizeDelta", &LandscapeLayout::_sizeDelta);
}

bool OrientationLayout::IsLandscape() {
    // A square screen, such as 1000 by 1000, counts as portrait.
    return Screen::Width() > Screen::Height();
}

void OrientationLayout::OnBecameActive() {
    _applied = -1;
    ApplyAll(IsLandscape());
}

void OrientationLayout::Update() {
    // An element added between switches gets its placement only at the next change or activation.
    if (_applied != (IsLandscape() ? 1 : 0)) {
        ApplyAll(IsLandscape());
    }
}

void OrientationLayout::ApplyAll(bool landscape) {
    std::vector<LandscapeLayout*> layouts;
    Owner().GetComponentsInChildren(layouts, Inactive::Include);
    for (LandscapeLayout* layout : layouts) {
        layout->Apply(landscape);
    }
    _applied = landscape ? 1 : 0;
}

} // namespace furnish
