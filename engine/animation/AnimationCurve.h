#pragma once

// One animated value over clip time: keyframes sorted by time, read with
// linear interpolation between neighbours or held until the next key.

#include <vector>

namespace furnish {

// How a curve fills the time between two keys.
enum class CurveInterpolation { Linear, Step };

// A value at a time of the clip.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // A curve over keys already sorted by time (equal times make a jump).
    AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation);

    // The value at the time; before the first key the first value, after the last the last.
    float Sample(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }
    CurveInterpolation Interpolation() const { return _interpolation; }
    // Time of the last key, 0 for an empty curve.
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

private:
    std::vector<Keyframe> _keys;
    CurveInterpolation _interpolation = CurveInterpolation::Linear;
};

} // namespace furnish
