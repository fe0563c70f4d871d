#pragma once

// The choices a renderer is started with. Kept apart from the renderer so the code that
// picks them (the presenter, the benchmarks) needs none of its drawing machinery.

namespace furnish {

// How shadow edges are filtered.
enum class ShadowFilter {
    Soft,   // four filtered lookups: softer edges, four times the lookups
    Paired, // two filtered lookups a filter spacing apart: fewer dots in thin shadows; the default
    Hard,   // one filtered lookup (2x2 comparisons blended): thin shadows break into dots
};

// Choices fixed when the renderer starts.
struct RendererSettings {
    ShadowFilter shadowFilter = ShadowFilter::Paired; // edge filtering of shadows
    int shadowMapSize = 512;                          // texels on a side
    float shadowSoftness = 1.5f;                      // spacing of the soft filter's taps, in texels
    bool cacheStillView = true; // copy the meshes that kept still from an earlier frame (ViewCache)
    // The interface lowers the target's alpha where it covers the scene (alpha is 1 minus its
    // coverage), so a pass after the frame can tell it apart (EdgeSmoothing leaves it as drawn).
    bool interfaceInAlpha = false;
};

} // namespace furnish
