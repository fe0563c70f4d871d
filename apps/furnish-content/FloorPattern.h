#pragma once

// The pattern a design draws over a floor, so that planks read as planks and
// tiles as tiles: thin strips of the accent material laid over the floor's
// top, made of the built-in cube like every other part. No picture is needed,
// and the strips stay sharp at any distance.

#include "apps/furnish-content/RoomDescription.h"
#include "apps/furnish-content/TemplateJson.h"

#include <nlohmann/json.hpp>

namespace furnish {

class FloorPattern {
public:
    // The patterns a floor look may name.
    static bool Known(const std::string& pattern);

    // An area of floor in the room's space: its corners on x and z and the height of its top.
    struct Area {
        double minX, maxX, minZ, maxZ;
        double top;
    };

    // Appends the strips of the look's pattern over the area to `parts`, their names starting with
    // `prefix`; `cellSize` is the grid's step, which tiles follow.
    static void Add(nlohmann::ordered_json& parts, const std::string& prefix, const Area& area,
                    const FloorLookDescription& look, double cellSize);

    // How far strips stand above the surface they lie on: enough to stay in front of it in the
    // depth buffer, far less than the footprint drawn over the floor.
    static constexpr double STRIP_HEIGHT = 0.004;
};

} // namespace furnish
