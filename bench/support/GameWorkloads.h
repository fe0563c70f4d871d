#pragma once

// The game's two measured workloads on its real content, shared by the
// Google Benchmark program (bench/game) and the native-against-wasm ratio
// program (bench/web), so both time exactly the same work.
//
// DragWorkload: the item with the largest footprint, lifted in the most
// furnished level after the solver has put every other item of that level in
// place; each Step is one UpdatePosition with the finger over the next floor
// cell of the room, valid spots and taken ones alike, as a drag across the
// room does.
//
// BotLevels: the level bot plays every level of the list once a run, through
// taps and drags at the fixed step of a headless run.

#include "apps/furnish/GameSetup.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace furnish {

class InteriorObjectController;
class Solver;
struct LevelBotPlan;

class DragWorkload {
public:
    explicit DragWorkload(std::string contentDirectory);
    ~DragWorkload();
    // Solves the levels, furnishes the most furnished one and lifts its largest item.
    Result<void> Prepare();
    // One drag update over the next floor cell.
    void Step();
    // "Bed in Level07, 6 footprint cells, 9 items placed"
    const std::string& Label() const { return _label; }
    // Rays one update casts: the pointer ray and two per footprint cell.
    std::size_t Rays() const { return _rays; }

private:
    std::unique_ptr<Solver> _solver;
    InteriorObjectController* _item = nullptr;
    std::vector<Vec3> _points;
    std::size_t _next = 0;
    std::string _label;
    std::size_t _rays = 0;
};

// What one run of the bot over every level achieved.
struct BotLevelsRun {
    double levels = 0.0;
    double frames = 0.0;
    double items = 0.0;
};

class BotLevelsWorkload {
public:
    // The fixed step of the bot's frames.
    static constexpr double FRAME_STEP = 1.0 / 60.0;

    explicit BotLevelsWorkload(std::string contentDirectory);
    ~BotLevelsWorkload();
    // Sets the game up in memory and loads the game scene.
    Result<void> Prepare();
    // Plays every level once; fails with the bot's first failure.
    Result<BotLevelsRun> Run();

private:
    std::string _contentDirectory;
    GameSetup _setup;
    std::unique_ptr<LevelBotPlan> _plan;
};

} // namespace furnish
