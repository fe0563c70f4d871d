#pragma once

// A label that shows the player's soft currency and follows its changes
// while it is active.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace furnish {

class Text;
template <typename T>
class ComponentType;

class GUIMoneyLabel : public Component {
public:
    // Handler of the soft currency's change event; shows the stored value, not the one passed.
    void SoftCurrencyOnValueChanged(std::int32_t value);

    // Content field: "_moneyLabel".
    static void Describe(ComponentType<GUIMoneyLabel>& type);

protected:
    // Follows the soft currency and shows it at once.
    void OnBecameActive() override;
    // Stops following it.
    void OnBecameInactive() override;

private:
    Ref<Text> _moneyLabel;
};

} // namespace furnish
