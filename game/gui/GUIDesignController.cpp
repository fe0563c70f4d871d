#include "game/gui/GUIDesignController.h"

#include "engine/content/ComponentType.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/GameplayController.h"
#include "game/gui/GUIDesignItem.h"
#include "game/room/RoomDesignObject.h"

#include <algorithm>
#include <vector>

namespace furnish {

namespace {

// The variants of the current room paired with the picker's active items: entry i of each list
// belongs together, and only the first Count() entries of either take part.
struct DesignPairs {
    std::vector<RoomDesignObject*> variants;
    std::vector<GUIDesignItem*> items;

    std::size_t Count() const { return std::min(variants.size(), items.size()); }
};

// Both lists are built afresh on every use, because the room changes with every level and the
// picker's buttons may be switched on and off by content.
DesignPairs CollectPairs(const SceneObject& picker, const GameplayController& gameplay) {
    DesignPairs pairs;
    if (SceneObject* room = gameplay.CurrentRoom()) {
        room->GetComponentsInChildren(pairs.variants, Inactive::Include);
    }
    picker.GetComponentsInChildren(pairs.items, Inactive::Skip);
    return pairs;
}

} // namespace

void GUIDesignController::OnBecameActive() {
    GameplayController* gameplay = GameplayController::Instance();
    if (!gameplay) {
        return;
    }
    const DesignPairs pairs = CollectPairs(Owner(), *gameplay);
    for (std::size_t i = 0; i < pairs.Count(); ++i) {
        pairs.items[i]->Initialize(pairs.variants[i]->Icon().Name());
    }
    GameEvents::OnDesignSelected.Add(this, &GUIDesignController::OnDesignSelected);
    // A room without variants leaves nothing to select.
    if (!pairs.variants.empty()) {
        OnDesignSelected(pairs.variants.front()->Icon().Name());
    }
}

void GUIDesignController::OnBecameInactive() {
    GameEvents::OnDesignSelected.Remove(this, &GUIDesignController::OnDesignSelected);
}

void GUIDesignController::OnDesignSelected(std::string iconName) {
    GameplayController* gameplay = GameplayController::Instance();
    if (!gameplay) {
        return;
    }
    const DesignPairs pairs = CollectPairs(Owner(), *gameplay);
    for (std::size_t i = 0; i < pairs.Count(); ++i) {
        const bool match = iconName == pairs.variants[i]->Icon().Name();
        pairs.items[i]->SetSelected(match);
        pairs.variants[i]->Owner().SetActive(match);
    }
}

void GUIDesignController::Describe(ComponentType<GUIDesignController>& /*type*/) {}

} // namespace furnish
