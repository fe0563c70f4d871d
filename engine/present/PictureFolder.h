#pragma once

// Pictures that content ships as PNG files in one folder, each named after its
// file ("Bedroom_Peach.png" is the picture "Bedroom_Peach"), packed into the
// atlas that UI images name their pictures from.

#include <string>

namespace furnish {

class PictureAtlas;

class PictureFolder {
public:
    // Adds every .png file of the folder, in name order; a missing folder adds none. A file
    // that cannot be read or does not fit is logged with its path and skipped. Returns how
    // many pictures were added.
    static int AddTo(PictureAtlas& atlas, const std::string& folder);
};

} // namespace furnish
