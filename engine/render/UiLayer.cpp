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
    _elements.clear();
    _text.clear();
}

std::string_view UiLayer::TextOf(const UiElement& element) const {
    return std::string_view(_text).substr(element.textOffset, element.textLength);
}

} // namespace furnish
