#pragma once

// Draws the borders between the floor areas of the room (the kitchen's wood
// and tiles, the living room's lounge, threshold and dining area) while the
// player holds an item that stands on the floor: such an item must keep its
// footprint inside one area, and without the lines a refusal on empty floor
// would have no visible reason. A border runs between neighbouring floor cells
// of different groups; each is a light line with a dark one over it, so it
// reads on every floor. The lines are made once per room, under the room, and
// hidden while nothing is held.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <vector>

namespace furnish {

class InteriorObjectController;
class SceneObject;
template <typename T>
class ComponentType;

class FloorGroupBoundaries : public Component {
public:
    // One straight border on the floor, in world units.
    struct Line {
        Vec3 center{0.0f};
        float length = 0.0f;
        bool alongX = true; // runs along world X, else along world Z
    };

    // The borders between the floor groups under the room: between neighbouring cells of
    // different groups (the grid's step is read off the cells), joined into straight runs.
    // Cells of items' tops are left out.
    static std::vector<Line> LinesOf(const SceneObject& room);

    // Handler of InteriorObjectController::OnActivityChanged: shows the lines while a floor,
    // general or carpet item is held.
    void InteriorObjectControllerOnActivityChanged(InteriorObjectController* controller, bool isActive);

    // Content fields: "_lineColor", "_haloColor", "_lineWidth", "_haloWidth".
    static void Describe(ComponentType<FloorGroupBoundaries>& type);

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    // The holder of the current room's lines, made on first use.
    SceneObject* LinesForCurrentRoom();
    void AddLine(SceneObject& holder, const Line& line, float width, Color color) const;

    Color _lineColor{0.17f, 0.11f, 0.08f, 0.9f}; // the dark line
    Color _haloColor{1.0f, 0.97f, 0.93f, 0.85f}; // the light line under it
    float _lineWidth = 0.03f;                    // world units
    float _haloWidth = 0.08f;
    Ref<SceneObject> _room;  // the room the lines were made for
    Ref<SceneObject> _lines; // their holder, a child of that room
};

} // namespace furnish
