#pragma once

// A stored date-time, kept as the decimal text of its 64-bit binary form
// (see DateTime::ToBinary). Its default is written on the first construction
// on a device, so a default of "now" is fixed once and read back unchanged on
// every later start.

#include "game/persistence/DateTime.h"
#include "game/persistence/PrefsValue.h"

namespace furnish {

class PrefsDate final : public PrefsValue<PrefsDate, DateTime> {
public:
    // Reads the date under the key; when there is none, takes the default and writes it at once.
    // A stored text that is not a date gives the default and a warning naming the key, and stays
    // in the store until the value is next set.
    PrefsDate(std::string key, DateTime defaultValue);

private:
    friend class PrefsValue<PrefsDate, DateTime>;
    // Only the ticks count; two markers on the same ticks are the same value.
    static bool Equal(const DateTime& cached, const DateTime& value) {
        return cached.Ticks() == value.Ticks();
    }
    // The store's text entry, holding the binary form as decimal text.
    static void Write(const std::string& key, const DateTime& value);
};

} // namespace furnish
