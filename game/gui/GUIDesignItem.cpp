/*
 * Turns a press into a bus event that carries a picture name, not an index; the picker compares
 * that name with the icon names of its variants. The button's listener is attached from activation
 * to deactivation, but SelectHandler can also be called directly, as the design lock does after a
 * purchase.
 */
#include "game/gui/GUIDesignItem.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/gameplay/GameEvents.h"

namespace furnish {

void GUIDesignItem::OnBecameActive() {
    if (!_button) {
        Log::Error("'{}': the design item has no button", Owner().Path());
        return;
    }
    _button->OnClick.Add(this, &GUIDesignItem::SelectHandler);
}

void GUIDesignItem::OnBecameInactive() {
    if (_button) {
        _button->OnClick.Remove(this, &GUIDesignItem::SelectHandler);
    }
}

void GUIDesignItem::Initialize(const std::string& picture) {
    if (!_icon) {
        Log::Error("'{}': the design item has no icon image", Owner().Path());
        return;
    }
    _icon->SetOverridePicture(picture);
}

void GUIDesignItem::SetSelected(bool isSelected) {
    // The outline is optional and skipped silently, while a missing button or icon is logged as an
    // error.
    if (_selectedOutline) {
        _selectedOutline->SetActive(isSelected);
    }
}

void GUIDesignItem::SelectHandler() {
    if (!GameEvents::OnDesignSelected.HasHandlers()) {
        return;
    }
    GameEvents::OnDesignSelected.Raise(_icon ? _icon->ShownPicture() : std::string());
}

void GUIDesignItem::Describe(ComponentType<GUIDesignItem>& type) {
    type.Field("_icon", &GUIDesignItem::_icon)
        .Field("_button", &GUIDesignItem::_button)
        .Field("_selectedOutline", &GUIDesignItem::_selectedOutline);
}

} // namespace furnish
