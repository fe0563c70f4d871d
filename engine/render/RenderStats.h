#pragma once

// What a frame cost the renderer, for benchmarks, tests and the presenter's callers.

#include "engine/render/PixelRegion.h"

namespace furnish {

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int translucentDraws = 0;
    bool shadowMapDrawn = false; // false when the map of an earlier frame still held
    int shadowCastersDrawn = 0;  // casters drawn into the map (the moving ones only, when the rest held)
    int cachedDraws = 0;         // solid draws copied from the view cache instead of drawn
    int cachedUiElements = 0;    // interface elements copied from the view cache instead of drawn
    int cachedSprites = 0;       // sprites copied from the view cache instead of drawn
    bool viewCacheDrawn = false; // the view cache was drawn again this frame
    // The pixels that can differ from the last frame drawn into the same target: the whole
    // target, unless the frame came from the view cache into a target that keeps its pixels.
    PixelRect changed;
    // The same pixels as a few rectangles, which can hold far fewer of them.
    PixelRegion changedParts;
};

} // namespace furnish
