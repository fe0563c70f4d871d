#pragma once

// A text label drawn inside its element's rectangle in the graphic's colour.

#include "engine/content/ComponentType.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <string>

namespace furnish {

// Where the text sits in its rectangle: vertical position first, then horizontal.
enum class TextAlignment : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    // Content fields: those of Graphic, "text", "fontSize", "alignment".
    static void Describe(ComponentType<Text>& type);

    // The UTF-8 text shown.
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // Line height in canvas units.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    // Placement inside the element's rectangle.
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

private:
    std::string _text;
    float _fontSize = 32.0f;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
};

} // namespace furnish
