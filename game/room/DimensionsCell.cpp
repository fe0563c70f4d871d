#include "game/room/DimensionsCell.h"

#include "engine/content/ComponentType.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/room/PlacementCell.h"

#include <cmath>
#include <optional>

namespace furnish {

namespace {

// The integer nearest to the value, a half going to the even neighbour (2.5 gives 2, 3.5 gives
// 4): the rounding the items' sizes were authored against, so an item two and a half cells wide
// keeps the two-column footprint it was designed with. Written out rather than left to the
// floating-point rounding mode, which other code may change.
int RoundHalfToEven(float value) {
    if (std::fabs(value - std::trunc(value)) == 0.5f) {
        return static_cast<int>(2.0f * std::round(value * 0.5f));
    }
    return static_cast<int>(std::round(value));
}

// The world bounds of the mesh renderer on a template's root, as the template stands on its
// own. A detached copy gives them without joining any scene or running any hook.
std::optional<AxisBox> TemplateMeshBounds(const TemplateRef& prefab) {
    const std::unique_ptr<SceneObject> copy = prefab->InstantiateDetached();
    const MeshRenderer* renderer = copy->GetComponent<MeshRenderer>();
    if (!renderer) {
        return std::nullopt;
    }
    return renderer->WorldBounds();
}

} // namespace

void DimensionsCell::Describe(ComponentType<DimensionsCell>& type) {
    type.Field("_spriteRenderer", &DimensionsCell::_spriteRenderer)
        .Field("_placementCellPrefab", &DimensionsCell::_placementCellPrefab)
        .Field("_validColor", &DimensionsCell::_validColor)
        .Field("_invalidColor", &DimensionsCell::_invalidColor);
}

void DimensionsCell::SetBounds(AxisBox bounds) {
    _connectionPlacements.clear();
    if (!_placementCellPrefab) {
        Log::Error("footprint '{}' has no placement cell template, so it lays out no cells", Owner().Path());
        return;
    }
    const std::optional<AxisBox> cellBounds = TemplateMeshBounds(_placementCellPrefab);
    const Vec3 cellSize = cellBounds ? cellBounds->Size() : Vec3(0.0f);
    if (!(cellSize.x > 0.0f && cellSize.z > 0.0f && std::isfinite(cellSize.x) && std::isfinite(cellSize.z))) {
        Log::Error("footprint '{}': placement cell template '{}' needs a mesh renderer with a size along x "
                   "and z, so it lays out no cells",
                   Owner().Path(), _placementCellPrefab.Name());
        return;
    }
    const float sx = cellSize.x;
    const float sz = cellSize.z;
    const float ex = cellBounds->extents.x;
    const float ez = cellBounds->extents.z;

    const Vec3 size = bounds.Size();
    const int nx = RoundHalfToEven(size.x / sx);
    const int nz = RoundHalfToEven(size.z / sz);

    // Only the size of the bounds counts: the grid is centred on this object, which the item
    // carries, so it stays put under the item whatever the bounds' centre says.
    const Vec3 p = Owner().Position();
    if (nz > 0) {
        const Vec3 o(p.x - static_cast<float>(nx) * sx / 2.0f + ex, p.y,
                     p.z - static_cast<float>(nz) * sz / 2.0f + ez);
        _connectionPlacements.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz));
        std::vector<PlacementCell*> found;
        for (int i = 0; i < nz; ++i) {
            for (int j = 0; j < nx; ++j) {
                SceneObject* copy = _placementCellPrefab->Instantiate(&Owner());
                copy->SetPosition(o + Vec3(static_cast<float>(j) * sx, 0.0f, static_cast<float>(i) * sz));
                if (MeshRenderer* renderer = copy->GetComponent<MeshRenderer>()) {
                    renderer->SetEnabled(false);
                }
                found.clear();
                copy->GetComponentsInChildren(found, Inactive::Skip);
                _connectionPlacements.insert(_connectionPlacements.end(), found.begin(), found.end());
            }
        }
    }
    if (SpriteRenderer* quad = _spriteRenderer.Get()) {
        quad->SetSize(Vec2(sx * static_cast<float>(nx), sz * static_cast<float>(nz)));
    }
}

void DimensionsCell::SetState(bool isValid) {
    if (SpriteRenderer* quad = _spriteRenderer.Get()) {
        quad->SetColor(isValid ? _validColor : _invalidColor);
    }
}

} // namespace furnish
