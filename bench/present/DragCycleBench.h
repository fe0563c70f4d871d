#pragma once

// Every frame of whole drag cycles in the furnished room, phase by phase.

namespace furnish {

class FurnishedLevel;

// Registers the drag cycles of the level's largest standing item and of its largest carpet.
void RegisterDragCycles(FurnishedLevel& level);

} // namespace furnish
