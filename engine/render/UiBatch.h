#pragma once

// Turns a UI layer into vertex streams for the UI and text shaders while
// keeping the layer's order: consecutive elements of one kind share a draw
// call, and a change of kind starts the next one.

#include "engine/render/PictureAtlas.h"
#include "engine/render/StreamBuffer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/UiLayer.h"

#include <vector>

namespace furnish {

class UiBatch {
public:
    // Lays text out with the font, which must outlive the batch.
    explicit UiBatch(const BakedFont& font);

    // Builds and uploads the streams of the layer.
    void Build(const UiLayer& layer, const PictureAtlas& pictures);
    // Draws the runs in order, switching between the two programs as needed.
    void Draw(GLuint uiProgram, GLuint textProgram) const;
    // Number of draw calls the last Build needs.
    int RunCount() const { return static_cast<int>(_runs.size()); }

private:
    struct Run {
        bool isText;
        GLint first;
        GLsizei count;
    };
    void AddRect(const UiRect& rect);
    void AddPicture(const UiPicture& picture, const PictureAtlas& pictures);
    void AddText(const UiText& text, std::string_view utf8);
    void ExtendRun(bool isText, std::size_t verticesBefore, std::size_t verticesAfter);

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
