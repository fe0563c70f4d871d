#pragma once

// The 2D layer of a frame, in pixels from the lower-left corner of the target.
// Elements are drawn in the order they were added (later ones on top). Text is
// copied into one buffer owned by the layer, so callers can pass temporaries and
// a cleared layer refills without allocating.

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

// Horizontal placement of text in its box.
enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
// Vertical placement of text in its box.
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

// Names a picture of a PictureAtlas.
struct PictureId {
    std::uint32_t index = UINT32_MAX;
    // True when the id names a picture.
    bool IsValid() const { return index != UINT32_MAX; }
    friend bool operator==(const PictureId&, const PictureId&) = default;
};

// What a UI element is.
enum class UiElementKind : std::uint8_t { Rect, Text, Picture };

// A rounded rectangle with an optional outline; a large softness makes a soft shadow.
struct UiRect {
    Vec2 position{0.0f};                   // lower-left corner, pixels
    Vec2 size{0.0f};                       // pixels
    Color fill{1.0f, 1.0f, 1.0f, 1.0f};    // sRGB
    Color outline{0.0f, 0.0f, 0.0f, 0.0f}; // sRGB
    float cornerRadius = 0.0f;             // pixels
    float outlineWidth = 0.0f;             // pixels, drawn inside the edge
    float softness = 1.0f;                 // width of the edge fade, pixels
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// A run of text laid out inside a box.
struct UiText {
    Vec2 position{0.0f};                   // lower-left corner of the box, pixels
    Vec2 size{0.0f};                       // the box, pixels
    float fontSize = 32.0f;                // line height in pixels
    Color color{1.0f, 1.0f, 1.0f, 1.0f};   // sRGB
    Color outline{0.0f, 0.0f, 0.0f, 0.0f}; // sRGB, around each glyph
    float outlineWidth = 0.0f;             // pixels
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    friend bool operator==(const UiText&, const UiText&) = default;
};

// A picture from the atlas, stretched over a rectangle.
struct UiPicture {
    Vec2 position{0.0f};                // lower-left corner, pixels
    Vec2 size{0.0f};                    // pixels
    PictureId picture;                  // which picture
    Color tint{1.0f, 1.0f, 1.0f, 1.0f}; // multiplies the picture, sRGB
    friend bool operator==(const UiPicture&, const UiPicture&) = default;
};

// One entry of the layer; only the member of its kind is meaningful.
struct UiElement {
    UiElementKind kind = UiElementKind::Rect; // which member below counts
    UiRect rect;                              // for Rect
    UiText text;                              // for Text
    UiPicture picture;                        // for Picture
    std::uint32_t textOffset = 0;             // text bytes in the layer's buffer
    std::uint32_t textLength = 0;
};

class UiLayer {
public:
    // Adds a rounded rectangle.
    void AddRect(const UiRect& rect);
    // Adds a text run; the UTF-8 text is copied.
    void AddText(const UiText& text, std::string_view utf8);
    // Adds a picture.
    void AddPicture(const UiPicture& picture);
    // Removes every element, keeping capacity.
    void Clear();

    // The elements in drawing order.
    const std::vector<UiElement>& Elements() const { return _elements; }
    // The text of a text element.
    std::string_view TextOf(const UiElement& element) const;
    // Whether the element at a position draws the same in both layers; false when either is shorter.
    bool SameElement(std::size_t position, const UiLayer& other) const;
    // The pixels an element can touch (min x, min y, max x, max y): its box with its soft
    // edge, and for text a margin for glyphs that reach out of the box.
    static Vec4 BoundsOf(const UiElement& element);
    // Whether an element leaves every pixel as it was: a shape with a clear fill and no
    // outline, a picture of no size or clear tint (effects keep their spent particles so).
    static bool Invisible(const UiElement& element);

private:
    std::vector<UiElement> _elements;
    std::string _text;
};

} // namespace furnish
