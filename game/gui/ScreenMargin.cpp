/*
 * Works out how far the interface covers each edge of the screen, for the camera's framing.
 * Elements join a shared list when initialised and leave it in their destructor; CollectInsets
 * walks that list, asks each element for its edge and its reach, and keeps the largest reach per
 * edge.
 */
#include "game/gui/ScreenMargin.h"

#include "engine/graphics/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace furnish {

namespace {
// Every marked element that exists, so the camera's framing reads them each frame without a
// walk of the scenes.
std::vector<ScreenMargin*>& Marked() {
    static std::vector<ScreenMargin*> marked;
    return marked;
}
} // namespace

ScreenMargin::~ScreenMargin() {
    std::erase(Marked(), this);
}

void ScreenMargin::OnInitialise() {
    Marked().push_back(this);
}

ScreenEdge ScreenMargin::Edge() const {
    const RectTransform* rect = Owner().GetComponent<RectTransform>();
    // The midpoint of the anchors stands for the element, so one stretched along the top, from (0,
    // 1) to (1, 1), gives (0.5, 1).
    const Vec2 anchor = rect ? (rect->AnchorMin() + rect->AnchorMax()) * 0.5f : Vec2(0.5f);
    const bool atTop = anchor.y >= 0.999f;
    const bool atBottom = anchor.y <= 0.001f;
    const bool atLeft = anchor.x <= 0.001f;
    const bool atRight = anchor.x >= 0.999f;
    const bool landscape = Screen::Width() > Screen::Height();
    // A corner at (0, 1) passes both tests: at 1920x1080 it goes Left, at 1080x1920 it falls
    // through to Top. A square screen counts as portrait.
    if ((atLeft || atRight) && (landscape || !(atTop || atBottom))) {
        return atLeft ? ScreenEdge::Left : ScreenEdge::Right;
    }
    if (atBottom) {
        return ScreenEdge::Bottom;
    }
    if (atTop) {
        return ScreenEdge::Top;
    }
    // An element floating inside the screen takes the edge it lies nearest to.
    const Vec2 centre = rect ? rect->ScreenRect().Center() / Screen::Size() : Vec2(0.5f);
    // The order must match ScreenEdge, since the index is cast to it: a centre at (0.9, 0.4) gives
    // 0.6, 0.4, 0.9, 0.1, so index 3, Right.
    const float distances[] = {1.0f - centre.y, centre.y, centre.x, 1.0f - centre.x};
    const auto nearest = std::min_element(std::begin(distances), std::end(distances)) - std::begin(distances);
    return static_cast<ScreenEdge>(nearest);
}

float ScreenMargin::Reach() const {
    const RectTransform* rect = Owner().GetComponent<RectTransform>();
    if (!rect || !rect->RootCanvas()) {
        return 0.0f;
    }
    const Rect area = rect->ScreenRect();
    const Vec2 screen = Screen::Size();
    float reach = 0.0f;
    switch (Edge()) {
    case ScreenEdge::Top:
        reach = screen.y - area.min.y;
        break;
    case ScreenEdge::Bottom:
        reach = area.Max().y;
        break;
    case ScreenEdge::Left:
        reach = area.Max().x;
        break;
    case ScreenEdge::Right:
        reach = screen.x - area.min.x;
        break;
    }
    // An element lying wholly beyond its edge gives a negative reach, which counts as none.
    return std::max(reach, 0.0f);
}

ScreenInsets ScreenMargin::CollectInsets() {
    ScreenInsets insets;
    for (const ScreenMargin* margin : Marked()) {
        // Such an element stays listed until its destructor runs.
        if (margin->IsDestroyQueued()) {
            continue;
        }
        const float reach = margin->Reach();
        switch (margin->Edge()) {
        case ScreenEdge::Top:
            insets.top = std::max(insets.top, reach);
            break;
        case ScreenEdge::Bottom:
            insets.bottom = std::max(insets.bottom, reach);
            break;
        case ScreenEdge::Left:
            insets.left = std::max(insets.left, reach);
            break;
        case ScreenEdge::Right:
            insets.right = std::max(insets.right, reach);
            break;
        }
    }
    return insets;
}

} // namespace furnish
