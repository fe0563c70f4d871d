/*
 * Keeps a date in the key-value store as the decimal text of DateTime::ToBinary. Construction
 * settles the value: a missing key gets the default written at once, a readable text replaces the
 * default, and an unreadable or out-of-range one leaves the default in place with a warning.
 */
#include "game/persistence/PrefsDate.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace furnish {

namespace {
// A signed 64-bit decimal integer and nothing else: no sign but a leading '-', no spaces.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so 12x parses as 12 and is turned
    // down because end falls short.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Enough of a bad stored text to recognise it in the log.
constexpr std::size_t LOGGED_TEXT_LIMIT = 40;
} // namespace

PrefsDate::PrefsDate(std::string key, DateTime defaultValue) : PrefsValue(std::move(key), defaultValue) {
    const KeyValueStore& store = KeyValueStore::Current();
    if (!store.HasKey(_key)) {
        Write(_key, _value);
        return;
    }
    const std::string text = store.GetString(_key);
    const std::optional<std::int64_t> binary = ParseInteger(text);
    const std::optional<DateTime> stored = binary ? DateTime::FromBinary(*binary) : std::nullopt;
    if (stored) {
        _value = *stored;
        return;
    }
    // The bad text stays in the store until a later write replaces it.
    Log::Warning("stored date under key \"{}\" is {} (\"{}\"); using the default {}", _key,
                 binary ? "outside the calendar's range" : "not a signed 64-bit decimal integer",
                 text.substr(0, LOGGED_TEXT_LIMIT), _value.ToIsoString());
}

void PrefsDate::Write(const std::string& key, const DateTime& value) {
    // A local date sets bit 63, so its text is a negative number.
    const std::string text = std::to_string(value.ToBinary());
    KeyValueStore::Current().SetString(key, text);
    TraceLine("stored").Field("key", key).Field("value", text);
}

} // namespace furnish
