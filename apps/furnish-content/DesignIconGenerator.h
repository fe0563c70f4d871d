#pragma once

// Draws the icon of a room design for the design picker: a rounded swatch
// showing a little room corner in the design's colours (walls above, the
// floor below, the trim along the seam, the wainscot band when the design has
// one), taken from the materials of content/materials.json. The picture is a
// PNG that carries the generator's marker as a text chunk, so a stale icon is
// recognised as generated. The same design and colours give the same bytes.

#include "apps/furnish-content/AuthoringReader.h"
#include "apps/furnish-content/RoomDescription.h"
#include "engine/core/Result.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace furnish {

class DesignIconGenerator {
public:
    // Width and height of every icon in pixels.
    static constexpr int SIZE = 128;

    // An RGB colour with channels from 0 to 1.
    using Rgb = std::array<float, 3>;

    // Reads the colour of every material of the parsed materials file that has one.
    static Result<std::map<std::string, Rgb>> ReadColors(const AuthoringReader& materials);
    // The PNG bytes of the design's icon; `site` names the design in messages about missing materials.
    static Result<std::string> Generate(const RoomDesignDescription& design,
                                        const std::map<std::string, Rgb>& colors, std::string_view site,
                                        std::string_view marker);
};

} // namespace furnish
