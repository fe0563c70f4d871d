#pragma once

// The price of a room design beyond the first: while the design is locked its
// button shows a lock with the price and takes no selection; a tap buys it
// when the player has the coins (paid once, stored for the room) and selects
// it, or says politely how many coins are missing.

#include "engine/core/Object.h"
#include "engine/pointer/IPointerHandler.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace furnish {

class Button;
class GUIDesignItem;
class SceneObject;
class Text;
template <typename T>
class ComponentType;

class DesignLock : public Component, public IPointerHandler {
public:
    // Whether the design is bought for the current room (the first one always is).
    bool IsUnlocked() const;

    // Content fields: "_design" (1 for the second design ...), "_price", "_button", "_item",
    // "_lock" (shown while locked), "_priceLabel", "_notice" (a text for the refusal).
    static void Describe(ComponentType<DesignLock>& type);

    // A tap on a locked design: buys it, or says what is missing.
    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    void OnBecameActive() override;
    void Update() override;

private:
    // The template name of the current room, or empty.
    static std::string RoomName();
    void Refresh();

    int _design = 1;
    std::int32_t _price = 50;
    Ref<Button> _button;
    Ref<GUIDesignItem> _item;
    Ref<SceneObject> _lock;
    Ref<Text> _priceLabel;
    Ref<Text> _notice;
    float _noticeLeft = 0.0f;
};

} // namespace furnish
