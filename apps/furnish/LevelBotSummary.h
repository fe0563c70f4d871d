#pragma once

// What a run of the level bot achieved, for its summary line and trace.

#include <cstdint>
#include <string>
#include <vector>

namespace furnish {

struct LevelBotSummary {
    int levelsCompleted = 0;           // levels left through Continue
    int itemsPlaced = 0;               // first placements of items, over all levels
    std::uint64_t frames = 0;          // frames the bot ran
    std::vector<std::string> failures; // one message per level that could not be completed
};

} // namespace furnish
