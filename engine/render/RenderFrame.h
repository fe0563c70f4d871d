#pragma once

// What one frame is drawn from, as the renderer works it out before drawing and hands it
// to its planners: how the camera sees the frame, and the frame's mesh draws in order.

#include "engine/core/Math.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/DrawSnapshot.h"

#include <vector>

namespace furnish {

// The camera's view of a frame, and the facts about it every planner reads.
struct FrameView {
    Mat4 view{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 cameraPosition{0.0f};
    float pixelsPerUnit = 1.0f; // pixels that one world unit spans at view distance one
    bool orthographic = false;
    bool hasShadows = false;
    bool settle = false; // the scene kept still long enough to fold what moved back in
};

// The frame's mesh draws, sorted for drawing, with what the planners need of each.
struct FrameDraws {
    std::vector<DrawKey> opaque;      // near to far in bands
    std::vector<DrawKey> translucent; // back to front in layers
    std::vector<AxisBox> bounds;      // by list position: world bounds
    std::vector<Vec4> screenRects;    // by list position: the bounds' rectangle on screen
    DrawSnapshot snapshot;            // what each draw was, to tell what changed by the next frame
};

} // namespace furnish
