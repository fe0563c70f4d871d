/*
 * Finds where floor cells of different groups meet and shows those borders as flat sprites while a
 * suitable item is held. LinesOf turns cell positions into whole grid steps, collects a unit
 * border for each differing pair of neighbours and merges them into runs. The activity event
 * drives the display: the first such lift in a room builds the sprites through
 * LinesForCurrentRoom, and later events switch their holder on or off.
 */
#include "game/interiors/FloorGroupBoundaries.h"

#include "engine/content/ComponentType.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/GameplayController.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/room/ConnectingCellsParentFloor.h"
#include "game/room/PlacementCell.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace furnish {

namespace {
constexpr float LIFT_OVER_FLOOR = 0.015f; // the lines lie just over the floor cells
constexpr float HALO_LIFT = 0.005f;       // the light line a little under the dark one
constexpr float SAME_POSITION = 1e-4f;    // cells closer than this along an axis line up

struct GridCell {
    const ConnectingCellsParent* group = nullptr;
    float y = 0.0f;
};
using GridKey = std::pair<long, long>; // cell steps along X and Z from the first cell found
} // namespace

std::vector<FloorGroupBoundaries::Line> FloorGroupBoundaries::LinesOf(const SceneObject& room) {
    std::vector<ConnectingCellsParentFloor*> groups;
    room.GetComponentsInChildren(groups);
    std::vector<std::pair<Vec3, const ConnectingCellsParent*>> cells;
    for (const ConnectingCellsParentFloor* group : groups) {
        if (group->Owner().GetComponentInParent<InteriorObjectController>()) {
            continue; // an item's top, not the room's floor
        }
        for (std::size_t index = 0; index < group->Owner().ChildCount(); ++index) {
            const SceneObject* cell = group->Owner().Child(index);
            if (cell->ActiveInHierarchy() && cell->GetComponent<PlacementCell>()) {
                cells.emplace_back(cell->Position(), group);
            }
        }
    }
    std::vector<Line> lines;
    if (cells.empty()) {
        return lines;
    }
    // The grid's step: the shortest distance along X or Z from the first cell to another.
    const Vec3 origin = cells.front().first;
    // Cells at x offsets of 0, 0.5 and 1 from the first give 0.5. Offsets within SAME_POSITION are
    // skipped, as cells in the same row or column would make the step almost zero.
    float cellSize = std::numeric_limits<float>::max();
    for (const auto& [position, group] : cells) {
        for (const float step : {std::fabs(position.x - origin.x), std::fabs(position.z - origin.z)}) {
            cellSize = step > SAME_POSITION ? std::min(cellSize, step) : cellSize;
        }
    }
    if (cellSize == std::numeric_limits<float>::max()) {
        return lines; // a single cell has no neighbours
    }
    std::map<GridKey, GridCell> grid;
    for (const auto& [position, group] : cells) {
        // With the first cell at x = 2 and a step of 0.5, a cell at x = 3 gets column 2. Rounding
        // absorbs small offsets, and cells on the lower side of the first get negative keys.
        grid[{std::lround((position.x - origin.x) / cellSize),
              std::lround((position.z - origin.z) / cellSize)}] = {group, position.y};
    }
    // Unit borders, keyed by the line they lie on and ordered along it, so runs join up.
    std::map<std::pair<bool, long>, std::map<long, float>> borders; // (along X, line) -> step -> y
    // Looking only towards +X and +Z meets each pair of neighbours once. The border is keyed by
    // the lower of the two indices.
    for (const auto& [key, cell] : grid) {
        const auto right = grid.find({key.first + 1, key.second});
        if (right != grid.end() && right->second.group != cell.group) {
            borders[{false, key.first}][key.second] = cell.y; // between two columns: runs along Z
        }
        const auto ahead = grid.find({key.first, key.second + 1});
        if (ahead != grid.end() && ahead->second.group != cell.group) {
            borders[{true, key.second}][key.first] = cell.y; // between two rows: runs along X
        }
    }
    for (const auto& [line, steps] : borders) {
        const auto& [alongX, across] = line;
        // The inner loop advances the iterator, so this one has no increment. Steps 0, 1, 2 and 5
        // give two runs: 0 to 2, and 5 alone.
        for (auto step = steps.begin(); step != steps.end();) {
            const long first = step->first;
            const float y = step->second;
            long last = first;
            while (++step != steps.end() && step->first == last + 1) {
                last = step->first;
            }
            // Keys count cell centres, so the border lies half a step past its index: index 1 with
            // a step of 0.5 gives 0.75, midway between centres at 0.5 and 1.
            const float acrossAt = (static_cast<float>(across) + 0.5f) * cellSize;
            const float alongAt = 0.5f * static_cast<float>(first + last) * cellSize;
            const Vec3 center = alongX ? Vec3(origin.x + alongAt, y, origin.z + acrossAt)
                                       : Vec3(origin.x + acrossAt, y, origin.z + alongAt);
            // Both end cells count in full: steps 0 to 2 at 0.5 give a length of 1.5, centred 0.5
            // from the first cell.
            lines.push_back({center, static_cast<float>(last - first + 1) * cellSize, alongX});
        }
    }
    return lines;
}

void FloorGroupBoundaries::OnBecameActive() {
    InteriorObjectController::OnActivityChanged.Add(
        this, &FloorGroupBoundaries::InteriorObjectControllerOnActivityChanged);
}

void FloorGroupBoundaries::OnBecameInactive() {
    InteriorObjectController::OnActivityChanged.Remove(
        this, &FloorGroupBoundaries::InteriorObjectControllerOnActivityChanged);
    // Once detached, the release event no longer arrives, so lines left showing would stay.
    if (SceneObject* lines = _lines.Get()) {
        lines->SetActive(false);
    }
}

void FloorGroupBoundaries::InteriorObjectControllerOnActivityChanged(InteriorObjectController* controller,
                                                                     bool isActive) {
    // Wall items do not care about floor areas.
    const bool show = isActive && controller && !controller->IsWallItem();
    // Hiding uses the holder that exists already, so a release never builds lines just to hide
    // them.
    if (SceneObject* lines = show ? LinesForCurrentRoom() : _lines.Get()) {
        lines->SetActive(show);
    }
}

SceneObject* FloorGroupBoundaries::LinesForCurrentRoom() {
    const GameplayController* gameplay = GameplayController::Instance();
    SceneObject* room = gameplay ? gameplay->CurrentRoom() : nullptr;
    if (!room) {
        return nullptr;
    }
    if (_room.Get() == room && _lines) {
        return _lines.Get();
    }
    SceneObject* holder = SceneObject::Create("FloorGroupBoundaries", room);
    for (const Line& line : LinesOf(*room)) {
        AddLine(*holder,
                {line.center + Vec3(0.0f, LIFT_OVER_FLOOR - HALO_LIFT, 0.0f), line.length, line.alongX},
                _haloWidth, _haloColor);
        AddLine(*holder, {line.center + Vec3(0.0f, LIFT_OVER_FLOOR, 0.0f), line.length, line.alongX},
                _lineWidth, _lineColor);
    }
    // Kept even when LinesOf found no borders, so a one-area room is not searched again at every
    // lift.
    _room = room;
    _lines = holder;
    return holder;
}

void FloorGroupBoundaries::AddLine(SceneObject& holder, const Line& line, float width, Color color) const {
    SceneObject* object = SceneObject::Create("Line", &holder);
    object->SetPosition(line.center);
    object->SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f)); // flat, its local Y along world Z
    auto* sprite = object->AddComponent<SpriteRenderer>();
    // After the turn the sprite's width runs along X and its height along Z, so a run along Z
    // swaps the two.
    sprite->SetSize(line.alongX ? Vec2(line.length, width) : Vec2(width, line.length));
    sprite->SetColor(color);
}

void FloorGroupBoundaries::Describe(ComponentType<FloorGroupBoundaries>& type) {
    type.Field("_lineColor", &FloorGroupBoundaries::_lineColor)
        .Field("_haloColor", &FloorGroupBoundaries::_haloColor)
        .Field("_lineWidth", &FloorGroupBoundaries::_lineWidth)
        .Field("_haloWidth", &FloorGroupBoundaries::_haloWidth);
}

} // namespace furnish
