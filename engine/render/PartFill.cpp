#include "engine/render/PartFill.h"

namespace furnish {

namespace {

constexpr const char* FRAGMENT_SOURCE = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

} // namespace

Result<std::unique_ptr<PartFill>> PartFill::Create() {
    std::unique_ptr<PartFill> fill(new PartFill());
    Result<GlProgram> program = GlProgram::Compile("PartFill", RegionQuads::VERTEX_SOURCE, FRAGMENT_SOURCE);
    if (!program.IsOk()) {
        return Failure{program.Error()};
    }
    fill->_program = std::move(program.Value());
    fill->_color = fill->_program.Uniform("uColor");
    fill->_quads = std::make_unique<RegionQuads>();
    return fill;
}

void PartFill::Fill(const PixelRegion& parts, int width, int height, Color color, int mark) {
    if (parts.Empty()) {
        return;
    }
    // Depth written wherever a part lies, whatever was there: ALWAYS, not disabled, since a
    // disabled test writes no depth either.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, mark, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(0xff);
    glDisable(GL_BLEND);
    glUseProgram(_program.Handle());
    glUniform4f(_color, color.r, color.g, color.b, 1.0f);
    _quads->Draw(parts, width, height); // at the far plane: depth one, as a clear leaves it
    glUseProgram(0);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}

} // namespace furnish
