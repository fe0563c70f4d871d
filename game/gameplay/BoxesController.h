#pragma once

// Hands out the level's items, one box at a time: puts a box, and when its
// item has first been placed, removes it and puts the next one; after the
// last item it announces that all items are placed.

#include "engine/content/TemplateRef.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/gameplay/InteriorInfo.h"

#include <deque>
#include <vector>

namespace furnish {

class BoxObjectController;
class SceneObject;
template <typename T>
class ComponentType;

class BoxesController : public Component {
public:
    // Takes the level's item list, removes any box left from before and puts the first box.
    void Initialize(const std::vector<InteriorInfo>& interiorObjects);
    // Removes the current box (with any item still inside it).
    void OnLevelRestarted();
    // Puts the next box, or announces that all items are placed.
    void CreateBox();
    // Handler of the current box's OnItemPlaced.
    void BoxControllerOnItemPlaced();
    // The box in the scene, or null.
    BoxObjectController* CurrentBox() const { return _currentBoxController.Get(); }
    // Items still to hand out.
    std::size_t ItemsToUnpack() const { return _itemsToUnpack.size(); }
    // Items of the level given to Initialize, and how many of them have been placed once.
    std::size_t ItemCount() const { return _itemCount; }
    std::size_t PlacedCount() const { return _placedCount; }

    static void Describe(ComponentType<BoxesController>& type);

private:
    TemplateRef _boxObjectControllerPrefab;
    Ref<SceneObject> _boxTransform;
    std::deque<InteriorInfo> _itemsToUnpack;
    Ref<BoxObjectController> _currentBoxController;
    std::size_t _itemCount = 0;
    std::size_t _placedCount = 0;
};

} // namespace furnish
