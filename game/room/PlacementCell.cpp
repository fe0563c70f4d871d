#include "game/room/PlacementCell.h"

#include "engine/content/ComponentType.h"
#include "game/interiors/InteriorObjectController.h"

#include <algorithm>

namespace furnish {

void PlacementCell::Describe(ComponentType<PlacementCell>&) {}

void PlacementCell::SetPlacedObject(InteriorObjectController* placedObject) {
    _placedObject = placedObject;
}

void PlacementCell::Claim(InteriorObjectController& item) {
    _placedObject = &item;
    _placedCells.emplace_back(&item);
}

void PlacementCell::Release(const InteriorObjectController& item) {
    const auto first =
        std::find_if(_placedCells.begin(), _placedCells.end(),
                     [&item](const Ref<InteriorObjectController>& entry) { return entry.Id() == item.Id(); });
    if (first != _placedCells.end()) {
        _placedCells.erase(first);
    }
    // The cell stays held by whoever still claims it: the latest remaining claim is the
    // placed object, none only when no claim is left.
    _placedObject = nullptr;
    for (auto entry = _placedCells.rbegin(); entry != _placedCells.rend() && !_placedObject; ++entry) {
        _placedObject = *entry;
    }
}

} // namespace furnish
