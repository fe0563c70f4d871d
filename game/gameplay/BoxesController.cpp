/*
 * Runs a queue of items through one box at a time. Initialize refills the queue, removes any box
 * left over and calls CreateBox; each box then reports back through its OnItemPlaced, whose
 * handler counts the placement and calls CreateBox again. The chain ends when CreateBox finds the
 * queue empty.
 */
#include "game/gameplay/BoxesController.h"

#include "engine/content/ComponentType.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/BoxObjectController.h"
#include "game/gameplay/GameEvents.h"

namespace furnish {

void BoxesController::Initialize(const std::vector<InteriorInfo>& interiorObjects) {
    _itemsToUnpack.assign(interiorObjects.begin(), interiorObjects.end());
    _itemCount = interiorObjects.size();
    _placedCount = 0;
    // Has to come before CreateBox, which overwrites _currentBoxController without destroying the
    // box it pointed to.
    OnLevelRestarted();
    CreateBox();
}

void BoxesController::OnLevelRestarted() {
    if (BoxObjectController* box = _currentBoxController.Get()) {
        // Unsubscribed before it is destroyed, so the old box can no longer advance the new queue.
        box->OnItemPlaced.Remove(this, &BoxesController::BoxControllerOnItemPlaced);
        Destroy(&box->Owner());
        _currentBoxController = nullptr;
    }
}

void BoxesController::CreateBox() {
    if (_itemsToUnpack.empty()) {
        // An empty list given to Initialize also ends here, at once and without a box.
        GameEvents::OnAllInteriorsPlaced.Raise();
        return;
    }
    InteriorInfo info = std::move(_itemsToUnpack.front());
    _itemsToUnpack.pop_front();
    if (!_boxObjectControllerPrefab) {
        Log::Error("'{}': no box template", Owner().Path());
        return;
    }
    SceneObject* object = _boxObjectControllerPrefab->Instantiate(_boxTransform.Get());
    _currentBoxController = object->GetComponent<BoxObjectController>();
    if (!_currentBoxController) {
        Log::Error("box template '{}' has no BoxObjectController on its root",
                   _boxObjectControllerPrefab.Name());
        return;
    }
    TraceLine("box_put").Field("box", object->Path()).Field("item", info._prefab.Name());
    _currentBoxController->Initialize(std::move(info));
    _currentBoxController->OnItemPlaced.Add(this, &BoxesController::BoxControllerOnItemPlaced);
}

void BoxesController::BoxControllerOnItemPlaced() {
    if (_currentBoxController) {
        _currentBoxController->OnItemPlaced.Remove(this, &BoxesController::BoxControllerOnItemPlaced);
    }
    // Counted before CreateBox, so listeners to the final announcement see the last item included:
    // with two items, PlacedCount is already 2.
    ++_placedCount;
    CreateBox();
}

void BoxesController::Describe(ComponentType<BoxesController>& type) {
    type.Field("_boxObjectControllerPrefab", &BoxesController::_boxObjectControllerPrefab)
        .Field("_boxTransform", &BoxesController::_boxTransform);
}

} // namespace furnish
