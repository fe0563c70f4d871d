/*
 * Maps two built-in layer names to fixed indices, matching case exactly, so "ui" gives -1.
 */
#include "engine/content/LayerLookup.h"

namespace furnish {

LayerLookup DefaultLayerLookup() {
    return [](std::string_view name) {
        if (name == "Default") {
            return 0;
        }
        if (name == "UI") {
            return 5;
        }
        return -1;
    };
}

} // namespace furnish
