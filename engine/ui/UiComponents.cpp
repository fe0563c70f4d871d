/*
 * Binds the field names used in content to the private members of the UI classes, and enters the
 * classes and two enums in the component registry. Each Describe is a static member, which is what
 * lets it take pointers to private fields. Graphic and Selectable are described but not registered
 * here: their fields reach content through Base in the classes derived from them.
 * RegisterUiComponents supplies the names by which content refers to types and enum values.
 */
#include "engine/ui/UiComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRaycaster.h"

namespace furnish {

void Canvas::Describe(ComponentType<Canvas>& type) {
    type.Field("scaleMode", &Canvas::_scaleMode)
        .Field("referenceResolution", &Canvas::_referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Field("constantScaleFactor", &Canvas::_constantScaleFactor)
        .Field("sortOrder", &Canvas::_sortOrder);
}

void RectTransform::Describe(ComponentType<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

// Shared by UiImage and Text through Base<Graphic>, so a field added here becomes a content field
// of both.
void Graphic::Describe(ComponentType<Graphic>& type) {
    type.Field("color", &Graphic::_color).Field("raycastTarget", &Graphic::_raycastTarget);
}

void UiImage::Describe(ComponentType<UiImage>& type) {
    type.Base<Graphic>()
        .Field("picture", &UiImage::_picture)
        .Field("overridePicture", &UiImage::_overridePicture);
}

// The alignment field is an enum whose value names are registered in RegisterUiComponents.
void Text::Describe(ComponentType<Text>& type) {
    type.Base<Graphic>()
        .Field("text", &Text::_text)
        .Field("fontSize", &Text::_fontSize)
        .Field("alignment", &Text::_alignment);
}

// Button and Toggle both take "interactable" from here through Base<Selectable>.
void Selectable::Describe(ComponentType<Selectable>& type) {
    type.Field("interactable", &Selectable::_interactable);
}

void Button::Describe(ComponentType<Button>& type) {
    type.Base<Selectable>();
}

// These bindings name the members themselves, not SetIsOn or SetCheckmark, so filling them raises
// no OnValueChanged and does not touch the checkmark graphic. Toggle::OnInitialise brings the
// graphic in line afterwards.
void Toggle::Describe(ComponentType<Toggle>& type) {
    type.Base<Selectable>().Field("isOn", &Toggle::_isOn).Field("checkmark", &Toggle::_checkmark);
}

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                           {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                            {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    // Names and enumerators are paired by hand. A new TextAlignment value needs its own entry here
    // before content can use it by name.
    registry.RegisterEnum<TextAlignment>("TextAlignment", {
                                                              {"UpperLeft", TextAlignment::UpperLeft},
                                                              {"UpperCenter", TextAlignment::UpperCenter},
                                                              {"UpperRight", TextAlignment::UpperRight},
                                                              {"MiddleLeft", TextAlignment::MiddleLeft},
                                                              {"MiddleCenter", TextAlignment::MiddleCenter},
                                                              {"MiddleRight", TextAlignment::MiddleRight},
                                                              {"LowerLeft", TextAlignment::LowerLeft},
                                                              {"LowerCenter", TextAlignment::LowerCenter},
                                                              {"LowerRight", TextAlignment::LowerRight},
                                                          });
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<UiImage>("UiImage");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<UiRaycaster>("UiRaycaster");
}

} // namespace furnish
