/*
 * Stores a frame's elements in drawing order, with the bytes of their text appended to one shared
 * string. Text elements refer to that string by offset and length, so an element's text can only
 * be read through the layer that holds it. The remaining functions let a caller compare two layers
 * position by position and find which pixels an element may affect.
 */
#include "engine/render/UiLayer.h"

namespace furnish {

void UiLayer::AddRect(const UiRect& rect) {
    UiElement& element = _elements.emplace_back();
    element.kind = UiElementKind::Rect;
    element.rect = rect;
}

void UiLayer::AddText(const UiText& text, std::string_view utf8) {
    UiElement& element = _elements.emplace_back();
    element.kind = UiElementKind::Text;
    element.text = text;
    // An offset stays valid when the string reallocates as more text is added, which a pointer or
    // view would not.
    element.textOffset = static_cast<std::uint32_t>(_text.size());
    element.textLength = static_cast<std::uint32_t>(utf8.size());
    _text.append(utf8);
}

void UiLayer::AddPicture(const UiPicture& picture) {
    UiElement& element = _elements.emplace_back();
    element.kind = UiElementKind::Picture;
    element.picture = picture;
}

void UiLayer::Clear() {
    // Both go together, as the elements' offsets point into the text.
    _elements.clear();
    _text.clear();
}

bool UiLayer::SameElement(std::size_t position, const UiLayer& other) const {
    if (position >= _elements.size() || position >= other._elements.size()) {
        return false;
    }
    const UiElement& a = _elements[position];
    const UiElement& b = other._elements[position];
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case UiElementKind::Rect:
        return a.rect == b.rect;
    case UiElementKind::Picture:
        return a.picture == b.picture;
    case UiElementKind::Text:
        // The bytes are compared rather than the offsets, since equal text can lie elsewhere in
        // the other layer's buffer.
        return a.text == b.text && TextOf(a) == other.TextOf(b);
    }
    return false;
}

Vec4 UiLayer::BoundsOf(const UiElement& element) {
    Vec2 position = element.picture.position;
    Vec2 size = element.picture.size;
    float margin = 1.0f;
    if (element.kind == UiElementKind::Rect) {
        position = element.rect.position;
        size = element.rect.size;
        margin += element.rect.softness;
    } else if (element.kind == UiElementKind::Text) {
        position = element.text.position;
        size = element.text.size;
        // Size 20 with an outline of 2 widens the box by 23 pixels on each side.
        margin += element.text.fontSize + element.text.outlineWidth;
    }
    return {position.x - margin, position.y - margin, position.x + size.x + margin,
            position.y + size.y + margin};
}

bool UiLayer::Invisible(const UiElement& element) {
    if (element.kind == UiElementKind::Rect) {
        const UiRect& rect = element.rect;
        // An outline needs both alpha and width to show, so lacking either one is enough to rule
        // it out.
        return rect.fill.a <= 0.0f && (rect.outline.a <= 0.0f || rect.outlineWidth <= 0.0f);
    }
    if (element.kind == UiElementKind::Picture) {
        const UiPicture& picture = element.picture;
        return picture.size.x <= 0.0f || picture.size.y <= 0.0f || picture.tint.a <= 0.0f;
    }
    // Text is always reported as visible, even with a clear colour.
    return false;
}

std::string_view UiLayer::TextOf(const UiElement& element) const {
    // The view is only good until the layer's text next changes.
    return std::string_view(_text).substr(element.textOffset, element.textLength);
}

} // namespace furnish
