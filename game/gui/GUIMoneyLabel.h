#pragma once

// A label that shows the player's soft currency and follows its changes
// while it is active. With a count time, a rise is counted up to the stored
// value (after a delay, so it starts as the reward's coins arrive) instead of
// jumping; a fall, and the value shown when it becomes active, show at once.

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

    // The number the label shows now.
    std::int32_t Shown() const { return _shown; }

    // Content fields: "_moneyLabel", "_countSeconds" (0: no counting), "_countDelay".
    static void Describe(ComponentType<GUIMoneyLabel>& type);

protected:
    // Follows the soft currency and shows it at once.
    void OnBecameActive() override;
    // Stops following it.
    void OnBecameInactive() override;
    // Counts towards the stored value.
    void Update() override;

private:
    void Show(std::int32_t value);

    Ref<Text> _moneyLabel;
    float _countSeconds = 0.0f;
    float _countDelay = 0.0f;
    std::int32_t _shown = 0;
    std::int32_t _countFrom = 0;
    std::int32_t _countTo = 0;
    float _countElapsed = 0.0f;
    bool _counting = false;
};

} // namespace furnish
