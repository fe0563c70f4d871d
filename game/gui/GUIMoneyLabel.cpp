#include "game/gui/GUIMoneyLabel.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/persistence/Saves.h"

#include <fmt/format.h>

namespace furnish {

void GUIMoneyLabel::OnBecameActive() {
    PrefsInt& softCurrency = Saves::SoftCurrency();
    softCurrency.OnValueChanged.Add(this, &GUIMoneyLabel::SoftCurrencyOnValueChanged);
    SoftCurrencyOnValueChanged(softCurrency.Value());
}

void GUIMoneyLabel::OnBecameInactive() {
    Saves::SoftCurrency().OnValueChanged.Remove(this, &GUIMoneyLabel::SoftCurrencyOnValueChanged);
}

void GUIMoneyLabel::SoftCurrencyOnValueChanged(std::int32_t /*value*/) {
    if (!_moneyLabel) {
        Log::Error("'{}': the money label has no text to write to", Owner().Path());
        return;
    }
    // The stored value is read again rather than trusting the argument, so the label always
    // shows what is stored.
    _moneyLabel->SetText(fmt::format("{}", Saves::SoftCurrency().Value()));
}

void GUIMoneyLabel::Describe(ComponentType<GUIMoneyLabel>& type) {
    type.Field("_moneyLabel", &GUIMoneyLabel::_moneyLabel);
}

} // namespace furnish
