#pragma once

// Where an interface element goes on a landscape screen. Content lays the
// interface out for a portrait phone; an element with this component gets the
// rectangle below instead while the screen is wider than tall, and its
// authored one back when it turns upright again. OrientationLayout on the
// canvas switches every element of its tree, shown or hidden, so a hidden
// button is already in place when it appears.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace furnish {

class RectTransform;
template <typename T>
class ComponentType;

class LandscapeLayout : public Component {
public:
    // Gives the element its landscape or its authored rectangle.
    void Apply(bool landscape);

    // Content fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", as a
    // RectTransform's.
    static void Describe(ComponentType<LandscapeLayout>& type);

private:
    struct Placement {
        Vec2 anchorMin{0.5f};
        Vec2 anchorMax{0.5f};
        Vec2 pivot{0.5f};
        Vec2 anchoredPosition{0.0f};
        Vec2 sizeDelta{100.0f};
    };
    static Placement Read(const RectTransform& rect);
    static void Write(const Placement& placement, RectTransform& rect);

    // The landscape placement, as content gives it.
    Vec2 _anchorMin{0.5f};
    Vec2 _anchorMax{0.5f};
    Vec2 _pivot{0.5f};
    Vec2 _anchoredPosition{0.0f};
    Vec2 _sizeDelta{100.0f};
    Placement _authored; // taken from the RectTransform the first time the element turns
    bool _authoredKnown = false;
};

// On a canvas's root: gives every LandscapeLayout below it the placement of the screen's
// orientation, when the canvas starts and whenever the orientation changes.
class OrientationLayout : public Component {
public:
    // Whether the screen counts as landscape: wider than tall.
    static bool IsLandscape();

protected:
    void OnBecameActive() override;
    void Update() override;

private:
    void ApplyAll(bool landscape);

    int _applied = -1; // -1 before the first switch, else 1 for landscape
};

} // namespace furnish
