#pragma once

// An item's footprint. Laid out once for the item's size, it holds a grid of
// footprint cells under the item, each the start of one downward ray, and one
// flat coloured quad over them whose colour says whether the item's current
// spot is valid. The grid is centred on the footprint's own position, and its
// cells run row by row from the -X, -Z corner.

#include "engine/content/TemplateRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <vector>

namespace furnish {

class PlacementCell;
class SpriteRenderer;
template <typename T>
class ComponentType;

class DimensionsCell : public Component {
public:
    // Content fields: "_spriteRenderer", "_placementCellPrefab", "_validColor", "_invalidColor".
    static void Describe(ComponentType<DimensionsCell>& type);

    // The footprint cells in creation order: row by row from the -X, -Z corner cell.
    const std::vector<Ref<PlacementCell>>& ConnectionPlacements() const { return _connectionPlacements; }

    // Lays out the footprint for an item whose world bounds are `bounds`: as many cells along
    // X and Z as the bounds' size holds (rounded half to even), centred on this object's world
    // position, each a copy of _placementCellPrefab with its mesh renderer off; the quad covers
    // them all.
    void SetBounds(AxisBox bounds);
    // Colours the quad with _validColor when isValid, else with _invalidColor.
    void SetState(bool isValid);

private:
    Ref<SpriteRenderer> _spriteRenderer;                   // the footprint quad, sized in sprite units
    TemplateRef _placementCellPrefab;                      // one footprint cell, with a mesh renderer
    Color _validColor;                                     // quad colour at a valid position
    Color _invalidColor;                                   // quad colour at an invalid position
    std::vector<Ref<PlacementCell>> _connectionPlacements; // created with the component
};

} // namespace furnish
