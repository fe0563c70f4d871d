#pragma once

// A furnishing item as its author describes it in content/authoring/items.json:
// its kind, its footprint in cells, its height, the cells on its top (if
// things can stand on it) and the primitive parts of its model.

#include "apps/furnish-content/TemplateJson.h"

#include <optional>
#include <string>
#include <vector>

namespace furnish {

// One visible part: a built-in mesh with a material, centred at `position` and `size` large.
struct ItemPartDescription {
    std::string name;
    std::string mesh;
    std::string material;
    Triple position{0, 0, 0};
    Triple size{1, 1, 1};
    Triple rotation{0, 0, 0};
};

// The box collider, when the item's shape needs one other than "footprint by height from the floor".
struct ItemColliderDescription {
    Triple center{0, 0, 0};
    Triple size{0, 0, 0};
};

struct ItemDescription {
    std::string name;
    std::string kind; // "General", "Floor", "Carpet" or "Wall"
    int cellsX = 1;
    int cellsZ = 1;
    double height = 0.0;
    std::optional<ItemColliderDescription> collider;
    int topCellsX = 0; // cells other items can stand on; 0 for none
    int topCellsZ = 0;
    double topHeight = 0.0;
    std::vector<ItemPartDescription> parts;
};

} // namespace furnish
