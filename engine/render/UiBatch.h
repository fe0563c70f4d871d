#pragma once

// Turns a UI layer into vertex streams for the UI and text shaders while
// keeping the layer's order: consecutive elements of one kind share a draw
// call, and a change of kind starts the next one.

#include "engine/render/PictureAtlas.h"
#include "engine/render/StreamBuffer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiLayer.h"

#include <cstdint>
#include <vector>

namespace furnish {

class UiBatch {
public:
    // Lays text out with the font, which must outlive the batch.
    explicit UiBatch(const BakedFont& font);

    // Builds and uploads the streams of the layer; with a mask, only the elements whose
    // entry is non-zero.
    void Build(const UiLayer& layer, const PictureAtlas& pictures,
               const std::vector<std::uint8_t>* mask = nullptr);
    // Draws the runs in order, switching between the three programs as needed.
    void Draw(GLuint shapeProgram, GLuint pictureProgram, GLuint textProgram) const;
    // Number of draw calls the last Build needs.
    int RunCount() const { return static_cast<int>(_runs.size()); }

private:
    // What a run draws. Shapes and pictures share one vertex stream but not a program:
    // software GL pays for both sides of a branch, so neither carries the other's work.
    enum class RunKind : std::uint8_t { Shapes, Pictures, Text };
    struct Run {
        RunKind kind;
        GLint first;
        GLsizei count;
    };
    void AddRect(const UiRect& rect);
    void AddPicture(const UiPicture& picture, const PictureAtlas& pictures);
    void AddText(const UiText& text, std::string_view utf8);
    void ExtendRun(RunKind kind, std::size_t verticesBefore, std::size_t verticesAfter);

    const BakedFont& _font;
    TextLayout _layout;
    std::vector<float> _uiVertices;
    std::vector<float> _textVertices;
    std::vector<GlyphQuad> _glyphs;
    std::vector<Run> _runs;
    StreamBuffer _uiBuffer;
    StreamBuffer _textBuffer;
};

} // namespace furnish
