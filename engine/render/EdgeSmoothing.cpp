#include "engine/render/EdgeSmoothing.h"

#include <algorithm>

namespace furnish {

namespace {

// The edge direction comes from the lightness of the four diagonal neighbours; the pixel is
// then blended with samples along that edge, two close ones or, when the wider blend stays
// within the lightness of its neighbourhood, four. Flat areas come out unchanged: there the
// direction is nothing and every sample lands on the pixel itself. The span is capped at
// SPAN pixels each way, which bounds how far the pass reads. The neighbours are read without
// filtering and the wide samples along the edge at level 0: software GL otherwise works out a
// level of detail for every lookup. Where the interface covers the scene (the renderer lowers
// the alpha there) the pixel keeps the colour drawn: text and shapes have smooth edges of
// their own, and blending them along an edge would only blur them.
constexpr const char* FRAGMENT_SOURCE = R"(#version 300 es
precision highp float;
uniform sampler2D uScene;
uniform vec2 uTexelSize;
out vec4 fragColor;

const float REDUCE_MIN = 1.0 / 128.0;
const float REDUCE_MUL = 1.0 / 8.0;
const float SPAN = 3.0;

float Lightness(vec3 color) {
    return dot(color, vec3(0.299, 0.587, 0.114));
}

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uScene, 0) - 1;
    ivec2 low = max(at - 1, ivec2(0));
    ivec2 high = min(at + 1, last);
    vec4 drawn = texelFetch(uScene, at, 0);
    vec3 middle = drawn.rgb;
    vec3 colorNW = texelFetch(uScene, ivec2(low.x, high.y), 0).rgb;
    vec3 colorN = texelFetch(uScene, ivec2(at.x, high.y), 0).rgb;
    vec3 colorNE = texelFetch(uScene, high, 0).rgb;
    vec3 colorW = texelFetch(uScene, ivec2(low.x, at.y), 0).rgb;
    vec3 colorE = texelFetch(uScene, ivec2(high.x, at.y), 0).rgb;
    vec3 colorSW = texelFetch(uScene, low, 0).rgb;
    vec3 colorS = texelFetch(uScene, ivec2(at.x, low.y), 0).rgb;
    vec3 colorSE = texelFetch(uScene, ivec2(high.x, low.y), 0).rgb;
    float lightNW = Lightness(colorNW);
    float lightNE = Lightness(colorNE);
    float lightSW = Lightness(colorSW);
    float lightSE = Lightness(colorSE);
    float lightM = Lightness(middle);
    float lowest = min(lightM, min(min(lightNW, lightNE), min(lightSW, lightSE)));
    float highest = max(lightM, max(max(lightNW, lightNE), max(lightSW, lightSE)));

    vec2 direction = vec2(-((lightNW + lightNE) - (lightSW + lightSE)), (lightNW + lightSW) - (lightNE + lightSE));
    float reduce = max((lightNW + lightNE + lightSW + lightSE) * (0.25 * REDUCE_MUL), REDUCE_MIN);
    float scale = 1.0 / (min(abs(direction.x), abs(direction.y)) + reduce);
    vec2 span = clamp(direction * scale, -SPAN, SPAN);

    // The close samples sit a sixth of the span either side of the pixel, so never more than
    // half a pixel away: the mean of their two bilinear lookups is a fixed blend of the 3 x 3
    // neighbourhood, worked out here from plain fetches. Software GL pays for a filtered
    // lookup about three times what it pays for a fetch.
    vec2 part = abs(span) * (1.0 / 6.0);
    vec2 rest = 1.0 - part;
    vec3 diagonal = span.x * span.y >= 0.0 ? colorNE + colorSW : colorNW + colorSE;
    vec3 close = rest.x * rest.y * middle +
                 0.5 * (part.x * rest.y * (colorE + colorW) + rest.x * part.y * (colorN + colorS) +
                        part.x * part.y * diagonal);

    vec2 uv = gl_FragCoord.xy * uTexelSize;
    direction = span * uTexelSize;
    vec3 wide = close * 0.5 + 0.25 * (textureLod(uScene, uv - direction * 0.5, 0.0).rgb +
                                      textureLod(uScene, uv + direction * 0.5, 0.0).rgb);
    float lightWide = Lightness(wide);
    bool outside = lightWide < lowest || lightWide > highest;
    // The interface (alpha below one where it covers the scene) keeps its own smooth edges.
    fragColor = vec4(mix(middle, outside ? close : wide, drawn.a), 1.0);
}
)";

} // namespace

Result<std::unique_ptr<EdgeSmoothing>> EdgeSmoothing::Create() {
    std::unique_ptr<EdgeSmoothing> smoothing(new EdgeSmoothing());
    Result<GlProgram> program =
        GlProgram::Compile("EdgeSmoothing", RegionQuads::VERTEX_SOURCE, FRAGMENT_SOURCE);
    if (!program.IsOk()) {
        return Failure{program.Error()};
    }
    smoothing->_program = std::move(program.Value());
    glUseProgram(smoothing->_program.Handle());
    glUniform1i(smoothing->_program.Uniform("uScene"), 0);
    smoothing->_texelSize = smoothing->_program.Uniform("uTexelSize");
    glUseProgram(0);
    smoothing->_quads = std::make_unique<RegionQuads>();
    return smoothing;
}

EdgeSmoothing::~EdgeSmoothing() {
    Release();
}

void EdgeSmoothing::Release() {
    glDeleteFramebuffers(1, &_sceneFramebuffer);
    glDeleteFramebuffers(1, &_smoothFramebuffer);
    glDeleteTextures(1, &_sceneColor);
    glDeleteRenderbuffers(1, &_sceneDepth);
    glDeleteRenderbuffers(1, &_smoothColor);
    _sceneFramebuffer = _smoothFramebuffer = _sceneColor = _sceneDepth = _smoothColor = 0;
    _width = _height = 0;
    _smoothedWhole = false;
}

RenderTarget EdgeSmoothing::SceneTarget(int width, int height) {
    if (_sceneFramebuffer == 0 || width != _width || height != _height) {
        Release();
        glGenTextures(1, &_sceneColor);
        glBindTexture(GL_TEXTURE_2D, _sceneColor);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        // Linear: the samples along an edge fall between pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &_sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenRenderbuffers(1, &_smoothColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _smoothColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &_sceneFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _sceneFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
        glGenFramebuffers(1, &_smoothFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _smoothFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _smoothColor);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _width = width;
        _height = height;
    }
    return RenderTarget{_sceneFramebuffer, _width, _height, true};
}

void EdgeSmoothing::Present(const PixelRegion& changed, const RenderTarget& target) {
    PixelRegion smooth(PixelRect{0, 0, _width, _height});
    if (_smoothedWhole) {
        smooth = changed;
        smooth.Grow(REACH, _width, _height);
    }
    if (!smooth.Empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, _smoothFramebuffer);
        glViewport(0, 0, _width, _height);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(_program.Handle());
        glUniform2f(_texelSize, 1.0f / static_cast<float>(_width), 1.0f / static_cast<float>(_height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _sceneColor);
        // Where two rectangles overlap, both smooth the same pixels alike.
        _quads->Draw(smooth, _width, _height);
        glUseProgram(0);
        glEnable(GL_DEPTH_TEST);
        _smoothedWhole = true;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _smoothFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
}

} // namespace furnish
