#include "game/interiors/ModelNudge.h"

#include "engine/scene/SceneObject.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace furnish {

namespace {
// The item shakes this far either way, this many times, for this long; the items on it hop this
// high for this long.
constexpr float SHAKE_WIDTH = 0.04f;
constexpr float SHAKE_SWINGS = 3.0f;
constexpr float SHAKE_SECONDS = 0.3f;
constexpr float HOP_HEIGHT = 0.08f;
constexpr float HOP_SECONDS = 0.25f;
} // namespace

void ModelNudge::Start(Kind kind) {
    _kind = kind;
    _time = 0.0f;
}

Vec3 ModelNudge::Advance(float deltaTime, const SceneObject& item) {
    _offset = Vec3(0.0f);
    if (_time < 0.0f) {
        return _offset;
    }
    _time += deltaTime;
    const float duration = _kind == Kind::Shake ? SHAKE_SECONDS : HOP_SECONDS;
    if (_time >= duration) {
        _time = -1.0f;
        return _offset;
    }
    const float progress = _time / duration;
    if (_kind == Kind::Hop) {
        _offset = Vec3(0.0f, HOP_HEIGHT * std::sin(glm::pi<float>() * progress), 0.0f);
    } else {
        // Side to side, dying away.
        const float swing = std::sin(glm::two_pi<float>() * SHAKE_SWINGS * progress) * (1.0f - progress);
        _offset = item.Right() * (SHAKE_WIDTH * swing);
    }
    return _offset;
}

} // namespace furnish
