#include "engine/graphics/SpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

void SpriteRenderer::OnInitialise() {
    // Content writes the size directly; a negative side would turn the bounds inside out.
    if (_size.x < 0.0f || _size.y < 0.0f) {
        Log::Error("sprite renderer on '{}': field 'size' ({}, {}) has a negative side; it is taken as zero",
                   Owner().Path(), _size.x, _size.y);
        SetSize(_size);
    }
}

void SpriteRenderer::SetSize(Vec2 size) {
    _size = glm::max(size, Vec2(0.0f));
    InvalidateBounds();
}

} // namespace furnish
