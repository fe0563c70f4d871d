#pragma once

// A stored text, which may be null (an empty optional). The store has no
// null text, so a null value is written as empty text and reads back as
// empty text after the next start.

#include "game/persistence/PrefsValue.h"

#include <optional>
#include <string>

namespace furnish {

class PrefsString final : public PrefsValue<PrefsString, std::optional<std::string>> {
public:
    // Reads the text under the key, or takes the default when there is none; writes nothing.
    PrefsString(std::string key, std::optional<std::string> defaultValue);

private:
    friend class PrefsValue<PrefsString, std::optional<std::string>>;
    // Exact comparison; null equals only null, and differs from empty text.
    static bool Equal(const std::optional<std::string>& cached, const std::optional<std::string>& value) {
        return cached == value;
    }
    // The store's text entry; null as empty text.
    static void Write(const std::string& key, const std::optional<std::string>& value);
};

} // namespace furnish
