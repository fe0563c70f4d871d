/*
 * Reads a JSON string or array into four channels that start at 1, so a form without alpha comes
 * out opaque.
 */
#include "game/app/MaterialColor.h"

#include <cstdlib>
#include <string>

namespace furnish {

std::optional<Color> ParseMaterialColor(const rapidjson::Value& value) {
    float channels[4] = {1, 1, 1, 1};
    if (value.IsString()) {
        const std::string text = value.GetString();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return std::nullopt;
        }
        // Seven characters give three passes and leave alpha alone, nine give four. "#FF8000"
        // splits into FF, 80 and 00, which are 255, 128 and 0 and become 1.0, about 0.502 and 0.0.
        for (std::size_t index = 0; index * 2 + 1 < text.size(); ++index) {
            const std::string pair = text.substr(1 + index * 2, 2);
            char* end = nullptr;
            const long number = std::strtol(pair.c_str(), &end, 16);
            // strtol stops at the first character that is not a hex digit, so "1G" ends one
            // character early and is refused.
            if (end != pair.c_str() + 2) {
                return std::nullopt;
            }
            channels[index] = static_cast<float>(number) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    if (value.IsArray() && (value.Size() == 3 || value.Size() == 4)) {
        for (rapidjson::SizeType index = 0; index < value.Size(); ++index) {
            if (!value[index].IsNumber()) {
                return std::nullopt;
            }
            channels[index] = value[index].GetFloat();
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    return std::nullopt;
}

} // namespace furnish
