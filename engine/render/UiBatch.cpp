/*
 * Flattens a UI layer into two CPU vertex arrays, one for shapes and pictures and one for text,
 * and records the order to draw them in as runs. Build walks the elements in layer order, lets
 * each append its vertices, then extends or starts a run from the vertex counts before and after.
 * Both arrays are uploaded once at the end, and Draw replays the runs. Draw therefore shows the
 * last Build, and run offsets are only meaningful within their own stream.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>
#include <array>

namespace furnish {

namespace {

// Floats per vertex, which must equal both the sum of the attribute sizes given to the buffers in
// the constructor and the number of values appended per vertex; otherwise the vertex counts behind
// the runs are wrong.
constexpr std::size_t UI_FLOATS = 19;
constexpr std::size_t TEXT_FLOATS = 13;
// Two triangles over the corners below, which go counter-clockwise from the lower left; both share
// the diagonal from corner 0 to corner 2.
constexpr std::array<int, 6> QUAD_CORNERS{0, 1, 2, 0, 2, 3};
constexpr std::array<Vec2, 4> CORNER_SIGNS{Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};

// Appends the six vertices of a rectangle element centred on `center`; `reach`
// is how far the quad extends, which can exceed the shape for soft edges.
void AddUiQuad(std::vector<float>& out, Vec2 center, Vec2 halfSize, Vec2 reach, Vec3 shape, const Color& fill,
               const Color& outline, Vec4 uvRect) {
    for (int corner : QUAD_CORNERS) {
        const Vec2 sign = CORNER_SIGNS[static_cast<std::size_t>(corner)];
        // The offset from the centre travels with the vertex in pixels, next to the half size, so
        // a fragment can be placed relative to the shape's edge even where the quad reaches beyond
        // it.
        const Vec2 local = sign * reach;
        const Vec2 position = center + local;
        // The uv rectangle holds the lower-left corner in x and y and the upper-right one in z and
        // w.
        const Vec2 uv(sign.x < 0 ? uvRect.x : uvRect.z, sign.y < 0 ? uvRect.y : uvRect.w);
        out.insert(out.end(), {position.x, position.y, local.x, local.y, halfSize.x, halfSize.y, shape.x,
                               shape.y, shape.z, fill.r, fill.g, fill.b, fill.a, outline.r, outline.g,
                               outline.b, outline.a, uv.x, uv.y});
    }
}

} // namespace

UiBatch::UiBatch(const BakedFont& font)
    : _font(font), _layout(font), _uiBuffer({2, 2, 2, 3, 4, 4, 2}), _textBuffer({2, 2, 4, 4, 1}) {}

void UiBatch::ExtendRun(RunKind kind, std::size_t verticesBefore, std::size_t verticesAfter) {
    const auto added = static_cast<GLsizei>(verticesAfter - verticesBefore);
    // An element that added nothing, such as empty text or an invalid picture, must not break a
    // run: the rectangles on either side of it still share one draw call.
    if (added == 0) {
        return;
    }
    // The new vertices directly follow the run's last ones, because another kind adding to the
    // same stream would have started a run of its own. Rect, picture, rect gives three runs that
    // start at vertices 0, 6 and 12.
    if (!_runs.empty() && _runs.back().kind == kind) {
        _runs.back().count += added;
        return;
    }
    _runs.push_back({kind, static_cast<GLint>(verticesBefore), added});
}

void UiBatch::AddRect(const UiRect& rect) {
    const Vec2 halfSize = rect.size * 0.5f;
    // A radius beyond half the shorter side has no meaning: 30 on a 100 by 40 rectangle becomes
    // 20.
    const float radius = std::clamp(rect.cornerRadius, 0.0f, std::min(halfSize.x, halfSize.y));
    const float softness = std::max(rect.softness, 0.5f);
    // The quad grows by half the fade plus one pixel, so the outer part of the edge is not cut
    // off: softness 4 on a 100 by 40 rectangle extends it from 50 by 20 to 53 by 23 around the
    // centre.
    AddUiQuad(_uiVertices, rect.position + halfSize, halfSize, halfSize + Vec2(softness * 0.5f + 1.0f),
              Vec3(radius, rect.outlineWidth, softness), rect.fill, rect.outline, Vec4(0.0f));
}

void UiBatch::AddPicture(const UiPicture& picture, const PictureAtlas& pictures) {
    if (!picture.picture.IsValid()) {
        return;
    }
    const Vec2 halfSize = picture.size * 0.5f;
    AddUiQuad(_uiVertices, picture.position + halfSize, halfSize, halfSize, Vec3(0.0f), picture.tint,
              picture.tint, pictures.UvRect(picture.picture));
}

void UiBatch::AddText(const UiText& text, std::string_view utf8) {
    // Layout appends, so the previous text's quads have to go first; the vector keeps its capacity
    // between texts.
    _glyphs.clear();
    _layout.Layout(utf8, text.fontSize, text.position, text.size, text.horizontal, text.vertical, _glyphs);
    // The outline's outer edge, as a distance value: one atlas pixel moves the
    // value by 0.5 / distanceRange, and one screen pixel spans bakeSize / fontSize atlas pixels.
    const float edgePerPixel = 0.5f / _font.distanceRange * (_font.bakeSize / text.fontSize);
    const bool hasOutline = text.outlineWidth > 0.0f && text.outline.a > 0.0f;
    // The glyph's own edge lies at 0.5 and lower values are further out. With distanceRange 4,
    // bakeSize 48 and fontSize 24, a pixel is 0.25, so a width of 1 gives 0.25 and a width of 2
    // would give 0 and is held at 0.02.
    const float outlineEdge = hasOutline ? std::max(0.5f - text.outlineWidth * edgePerPixel, 0.02f) : 0.5f;
    // Without an outline the fill colour is used for both, so the edge blends to nothing but itself.
    const Color& outline = hasOutline ? text.outline : text.color;
    for (const GlyphQuad& glyph : _glyphs) {
        for (int corner : QUAD_CORNERS) {
            const Vec2 sign = CORNER_SIGNS[static_cast<std::size_t>(corner)];
            const Vec2 position(sign.x < 0 ? glyph.minimum.x : glyph.maximum.x,
                                sign.y < 0 ? glyph.minimum.y : glyph.maximum.y);
            const Vec2 uv(sign.x < 0 ? glyph.uvMinimum.x : glyph.uvMaximum.x,
                          sign.y < 0 ? glyph.uvMinimum.y : glyph.uvMaximum.y);
            _textVertices.insert(_textVertices.end(), {position.x, position.y, uv.x, uv.y, text.color.r,
                                                       text.color.g, text.color.b, text.color.a, outline.r,
                                                       outline.g, outline.b, outline.a, outlineEdge});
        }
    }
}

void UiBatch::Build(const UiLayer& layer, const PictureAtlas& pictures,
                    const std::vector<std::uint8_t>* mask) {
    _uiVertices.clear();
    _textVertices.clear();
    _runs.clear();
    for (std::size_t index = 0; index < layer.Elements().size(); ++index) {
        // Elements past the end of a short mask are left out, just like those with a zero entry.
        if (mask != nullptr && (index >= mask->size() || (*mask)[index] == 0)) {
            continue;
        }
        const UiElement& element = layer.Elements()[index];
        if (element.kind == UiElementKind::Text) {
            const std::size_t before = _textVertices.size() / TEXT_FLOATS;
            AddText(element.text, layer.TextOf(element));
            ExtendRun(RunKind::Text, before, _textVertices.size() / TEXT_FLOATS);
            continue;
        }
        const std::size_t before = _uiVertices.size() / UI_FLOATS;
        const bool isRect = element.kind == UiElementKind::Rect;
        if (isRect) {
            AddRect(element.rect);
        } else {
            AddPicture(element.picture, pictures);
        }
        // The kind is passed even though both share a stream, since a change between shapes and
        // pictures needs another program.
        ExtendRun(isRect ? RunKind::Shapes : RunKind::Pictures, before, _uiVertices.size() / UI_FLOATS);
    }
    _uiBuffer.Upload(_uiVertices.data(), _uiVertices.size());
    _textBuffer.Upload(_textVertices.data(), _textVertices.size());
}

void UiBatch::Draw(GLuint shapeProgram, GLuint pictureProgram, GLuint textProgram) const {
    // Sets only the program and vertex array for each run; uniforms and blending are left as the
    // caller set them, and the last run's bindings stay in place.
    for (const Run& run : _runs) {
        if (run.kind == RunKind::Text) {
            glUseProgram(textProgram);
            _textBuffer.Bind();
        } else {
            glUseProgram(run.kind == RunKind::Pictures ? pictureProgram : shapeProgram);
            _uiBuffer.Bind();
        }
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
}

} // namespace furnish
