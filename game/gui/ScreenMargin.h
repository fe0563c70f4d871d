#pragma once

// Marks an interface element the game camera keeps the room out of. The
// element's anchors say which edge of the screen it takes: one anchored to the
// middle of an edge takes that edge; one in a corner takes the top or bottom
// band on a portrait screen, where height is plentiful, and the left or right
// column on a landscape one, where width is.

#include "engine/scene/Component.h"

namespace furnish {

enum class ScreenEdge { Top, Bottom, Left, Right };

// How far in from each edge of the screen the interface reaches, in pixels.
struct ScreenInsets {
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};

class ScreenMargin : public Component {
public:
    ~ScreenMargin() override;

    // The edge the element takes on the current screen.
    ScreenEdge Edge() const;
    // How far in from its edge the element reaches on the current screen, in pixels; 0 for an
    // element without a rectangle on a canvas.
    float Reach() const;

    // The insets of every marked element in the loaded scenes, shown or not: a hidden button
    // keeps its place, so the room does not move when it appears.
    static ScreenInsets CollectInsets();

protected:
    // Joins the list of marked elements, shown or not; the destructor leaves it.
    void OnInitialise() override;
};

} // namespace furnish
