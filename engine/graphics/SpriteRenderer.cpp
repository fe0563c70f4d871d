#include "engine/graphics/SpriteRenderer.h"

namespace furnish {

void SpriteRenderer::SetSize(Vec2 size) {
    _size = glm::max(size, Vec2(0.0f));
    InvalidateBounds();
}

} // namespace furnish
