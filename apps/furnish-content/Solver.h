#pragma once

// The proof that every level can be completed: the game scene is loaded
// headless in the game's runtime with a store in memory, and each level of its list is built by the
// gameplay controller. Every box is tapped where a finger reaches it and its
// item comes out when the box's animation ends; the item is lifted through its
// own press handler at the point the level bot presses, put at the best spot a
// PlacementSearch finds and released through its own release handler, so its
// cells are claimed as in play and the next item meets the room as a player
// would leave it.

#include "engine/core/Result.h"

#include <memory>
#include <string>
#include <vector>

namespace furnish {

class GameRuntime;

class Solver {
public:
    // One item as the solver placed it.
    struct Placement {
        std::string item;               // the item template's name
        std::vector<std::string> cells; // the cells its release claimed, by name
        int spots = 0;                  // how many valid spots the room offered it when its turn came
    };
    // One level's outcome.
    struct LevelSolution {
        int levelNumber = 0;               // the stored level number it was built for
        std::string settings;              // the level asset's name
        std::vector<Placement> placements; // the items placed, in order
        std::string failure;               // what stopped the level; empty when every item was placed

        // The placement with the fewest valid spots (the first of equals), null with none placed.
        const Placement* Hardest() const;
    };

    // Solves the levels of the content under the folder.
    explicit Solver(std::string contentRoot);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Sets up the runtime (the store, the engine, physics and content) and loads the game scene.
    Result<void> Prepare();
    // The number of levels in the game scene's list (after Prepare).
    int LevelCount() const { return _levelCount; }
    // Builds the level of that number and places its items in order.
    LevelSolution SolveLevel(int levelNumber);
    // Prepares and solves every level in order.
    Result<std::vector<LevelSolution>> SolveAll();
    // Prepares, solves every level, prints each level's placements to stdout and each failure to
    // stderr; returns 0 when every level was completed, 1 otherwise.
    int Run();

private:
    // Runs one frame at the game's fixed step.
    void Frame();
    // Runs frames until the game camera stands still for a frame; false when it never does.
    bool CameraComesToRest();

    std::string _contentRoot;
    std::unique_ptr<GameRuntime> _runtime;
    int _levelCount = 0;
};

} // namespace furnish
