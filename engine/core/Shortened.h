#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace furnish {

// At most `limit` characters of a text that a message echoes, with a note of how many were left
// out, so that a message quoting a huge name, field or argument stays one readable line.
inline std::string Shortened(std::string_view text, std::size_t limit = 200) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    return fmt::format("{}... ({} more characters)", text.substr(0, limit), text.size() - limit);
}

} // namespace furnish
