#pragma once

// The colour of a material entry in materials.json: "#RRGGBB", "#RRGGBBAA",
// or a list [r, g, b] / [r, g, b, a] of numbers in 0..1.

#include "engine/core/Math.h"

#include <rapidjson/document.h>

#include <optional>

namespace furnish {

// The colour the value gives, or nothing when it is not one of the forms above.
std::optional<Color> ParseMaterialColor(const rapidjson::Value& value);

} // namespace furnish
