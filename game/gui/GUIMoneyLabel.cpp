/*
 * Writes the stored soft currency into a text, either at once or as a count spread over several
 * frames. The change event only sets up a count (_countFrom, _countTo, _countElapsed, _counting);
 * Update then advances it, and both paths write through Show, which keeps _shown equal to the
 * latest number.
 */
#include "game/gui/GUIMoneyLabel.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/persistence/Saves.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace furnish {

void GUIMoneyLabel::OnBecameActive() {
    PrefsInt& softCurrency = Saves::SoftCurrency();
    softCurrency.OnValueChanged.Add(this, &GUIMoneyLabel::SoftCurrencyOnValueChanged);
    // Drops a count left over from an earlier activation, which would otherwise carry on from old
    // numbers.
    _counting = false;
    Show(softCurrency.Value());
}

void GUIMoneyLabel::OnBecameInactive() {
    Saves::SoftCurrency().OnValueChanged.Remove(this, &GUIMoneyLabel::SoftCurrencyOnValueChanged);
}

void GUIMoneyLabel::SoftCurrencyOnValueChanged(std::int32_t /*value*/) {
    // The stored value is read again rather than trusting the argument, so the label always
    // ends on what is stored.
    const std::int32_t stored = Saves::SoftCurrency().Value();
    if (_countSeconds > 0.0f && stored > _shown) {
        // A rise during a running count starts over from the number now on the label, delay
        // included, so the label never jumps back.
        _countFrom = _shown;
        _countTo = stored;
        // Negative time is the delay: with 0.5 the count starts at -0.5 and the number stays put
        // until 0 is reached.
        _countElapsed = -_countDelay;
        _counting = true;
        return;
    }
    _counting = false;
    Show(stored);
}

void GUIMoneyLabel::Update() {
    if (!_counting) {
        return;
    }
    _countElapsed += Time::UnscaledDeltaTime();
    if (_countElapsed < 0.0f) {
        return;
    }
    // _countSeconds is above zero here, since a count starts only then. Going from 100 to 150 in 1
    // second, 0.5 seconds give progress 0.5 and show 125; the cap at 1.0 makes the last step land
    // exactly on _countTo.
    const double progress = std::min(1.0, static_cast<double>(_countElapsed / _countSeconds));
    Show(_countFrom +
         static_cast<std::int32_t>(std::lround((static_cast<double>(_countTo) - _countFrom) * progress)));
    if (progress >= 1.0) {
        _counting = false;
        TraceLine("money_counted").Field("value", _shown);
    }
}

void GUIMoneyLabel::Show(std::int32_t value) {
    _shown = value;
    if (!_moneyLabel) {
        Log::Error("'{}': the money label has no text to write to", Owner().Path());
        return;
    }
    _moneyLabel->SetText(fmt::format("{}", value));
}

void GUIMoneyLabel::Describe(ComponentType<GUIMoneyLabel>& type) {
    type.Field("_moneyLabel", &GUIMoneyLabel::_moneyLabel)
        .Field("_countSeconds", &GUIMoneyLabel::_countSeconds)
        .Field("_countDelay", &GUIMoneyLabel::_countDelay);
}

} // namespace furnish
