/*
 * Keeps two depth targets of one size, the map and a static layer, and the light's orthographic
 * view that both are drawn with. Fit stores that view and the box it framed; Covers, StillFits and
 * TexelsOf measure other boxes against this state, so they mean something only after a Fit. A
 * frame may redraw the static layer between BeginStaticPass and EndStaticPass. BeginMovingPass
 * then copies its depth into the map and leaves the map bound for the casters that move.
 */
#include "engine/render/ShadowMap.h"

#include "engine/render/DrawOrder.h"
#include "engine/render/SameBits.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace furnish {

namespace {

// A kept view must span at least this share of the map across the light in both directions.
constexpr float MIN_FILL = 0.75f;

// A depth texture that the lit shaders sample with hardware comparison (2x2 PCF with
// linear filtering), and a framebuffer that draws into it.
void CreateDepthTarget(int size, GLuint& texture, GLuint& framebuffer) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, colour output and reads are turned off; some GL versions
    // otherwise count the framebuffer as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

ShadowMap::ShadowMap(int size) : _size(size) {
    CreateDepthTarget(size, _texture, _framebuffer);
    // Same size and depth format as the map, because a depth blit between the two needs matching
    // formats.
    CreateDepthTarget(size, _staticTexture, _staticFramebuffer);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_texture);
    glDeleteFramebuffers(1, &_staticFramebuffer);
    glDeleteTextures(1, &_staticTexture);
}

void ShadowMap::Fit(Vec3 lightDirection, const AxisBox& casters) {
    const Vec3 direction = glm::normalize(lightDirection);
    // lookAt needs an up vector that is not parallel to the view; within about 8 degrees of
    // vertical, Z takes over from Y.
    const Vec3 up = std::abs(direction.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Mat4 view = glm::lookAt(casters.center - direction, casters.center, up);
    Vec3 minimum(1e30f);
    Vec3 maximum(-1e30f);
    // Bits 0, 1 and 2 of the corner number pick the sign of x, y and z, so corner 5 is (+, -, +).
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
        const Vec3 point = Vec3(view * Vec4(casters.center + casters.extents * sign, 1.0f));
        minimum = glm::min(minimum, point);
        maximum = glm::max(maximum, point);
    }
    _lightView = view;
    // Kept as passed in, not normalized, because StillFits compares it bit for bit with its own
    // argument.
    _fittedDirection = lightDirection;
    _fittedMinimum = minimum;
    _fittedMaximum = maximum;
    // A little room around the casters keeps the filter kernel inside the map.
    const float margin = 0.02f * std::max(maximum.x - minimum.x, maximum.y - minimum.y) + 0.05f;
    // A box 10 by 6 across the light gets a margin of 0.02 * 10 + 0.05 = 0.25 on each side, and so
    // a 10.5 by 6.5 view.
    minimum -= Vec3(margin);
    maximum += Vec3(margin);
    // The view looks down negative z, so the nearest point has the largest z: a range of -3 to 1
    // gives near -1 and far 3.
    const Mat4 projection = glm::ortho(minimum.x, maximum.x, minimum.y, maximum.y, -maximum.z, -minimum.z);
    _lightViewProjection = projection * view;
    // The longer side decides, so this is the coarser of the map's two texel sizes.
    _texelWorldSize = std::max(maximum.x - minimum.x, maximum.y - minimum.y) / static_cast<float>(_size);
}

bool ShadowMap::Covers(const AxisBox& casters) const {
    // Inside the box the last Fit framed, not merely inside its margin, which must stay
    // clear for lookups that fall off the map.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
        const Vec3 point(_lightView * Vec4(casters.center + casters.extents * sign, 1.0f));
        // Touching the limits still counts as inside. Eight corners are enough, since the fitted
        // box is convex.
        if (glm::any(glm::lessThan(point, _fittedMinimum)) ||
            glm::any(glm::greaterThan(point, _fittedMaximum))) {
            return false;
        }
    }
    return true;
}

bool ShadowMap::StillFits(Vec3 lightDirection, const AxisBox& casters) const {
    if (!SameBits(lightDirection, _fittedDirection) || !Covers(casters)) {
        return false;
    }
    // The box's spread across the light, against the fitted one's.
    Vec2 minimum(1e30f);
    Vec2 maximum(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
        const Vec2 point(_lightView * Vec4(casters.center + casters.extents * sign, 1.0f));
        minimum = glm::min(minimum, point);
        maximum = glm::max(maximum, point);
    }
    const Vec2 fitted = Vec2(_fittedMaximum - _fittedMinimum);
    const Vec2 spread = maximum - minimum;
    // Depth is left out, as it takes up no texels. With a fitted 10 by 6, the spread must reach
    // 7.5 by 4.5; 9 by 4 fails, although it is covered.
    return spread.x >= MIN_FILL * fitted.x && spread.y >= MIN_FILL * fitted.y;
}

PixelRect ShadowMap::TexelsOf(const AxisBox& box) const {
    // The light's projection is orthographic, so its clip coordinates are device coordinates.
    const Vec4 device = glm::clamp(DrawOrder::ScreenRectangle(_lightViewProjection, box), -1.0f, 1.0f);
    const float size = static_cast<float>(_size);
    // With 1024 texels, device x from -0.5 to 0.25 gives 256 to 640, widened to 255 and 641. A box
    // wholly off the map is clamped to its edge and still yields a strip one texel wide.
    const int left = std::max(0, static_cast<int>(std::floor((device.x * 0.5f + 0.5f) * size)) - 1);
    const int bottom = std::max(0, static_cast<int>(std::floor((device.y * 0.5f + 0.5f) * size)) - 1);
    const int right = std::min(_size, static_cast<int>(std::ceil((device.z * 0.5f + 0.5f) * size)) + 1);
    const int top = std::min(_size, static_cast<int>(std::ceil((device.w * 0.5f + 0.5f) * size)) + 1);
    return {left, bottom, right - left, top - bottom};
}

void ShadowMap::BeginStaticPass(const PixelRect* texels) const {
    glBindFramebuffer(GL_FRAMEBUFFER, _staticFramebuffer);
    glViewport(0, 0, _size, _size);
    if (texels != nullptr) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(texels->x, texels->y, texels->width, texels->height);
    }
    // The clear obeys the scissor, so depth outside the rectangle survives; it must therefore
    // follow glScissor.
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::EndStaticPass() const {
    // Must run before BeginMovingPass, whose blit the scissor would clip as well.
    glDisable(GL_SCISSOR_TEST);
}

void ShadowMap::BeginMovingPass(const PixelRect* texels) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _staticFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    const PixelRect copy = texels != nullptr ? *texels : PixelRect{0, 0, _size, _size};
    // An empty rectangle copies nothing, but the map is still bound below.
    if (!copy.Empty()) {
        const int right = copy.x + copy.width;
        const int top = copy.y + copy.height;
        // Source and destination rectangles are equal, so texels keep their place; GL accepts only
        // GL_NEAREST for depth. The copied depth stands in for a clear.
        glBlitFramebuffer(copy.x, copy.y, right, top, copy.x, copy.y, right, top, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _size, _size);
}

} // namespace furnish
