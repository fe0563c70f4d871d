#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cassert>

namespace furnish {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation)
    : _keys(std::move(keys)), _interpolation(interpolation) {
    assert(std::is_sorted(_keys.begin(), _keys.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; }));
}

float AnimationCurve::Sample(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (time <= _keys.front().time) {
        return _keys.front().value;
    }
    if (time >= _keys.back().time) {
        return _keys.back().value;
    }
    // The first key strictly after the time; with keys sharing a time the later one wins,
    // which makes two keys at one time an instant jump.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& after = *next;
    const Keyframe& before = *(next - 1);
    if (_interpolation == CurveInterpolation::Step) {
        return before.value;
    }
    const float span = after.time - before.time;
    const float fraction = span > 0.0f ? (time - before.time) / span : 1.0f;
    return before.value + (after.value - before.value) * fraction;
}

} // namespace furnish
