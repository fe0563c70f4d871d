#pragma once

// A linked GL program. Besides the handle it knows which of its uniforms are
// global values (float uniforms whose names start with '_'), so the renderer
// can feed every global a shader declares without knowing the shader.

#include "engine/core/Result.h"
#include "engine/render/GlHeaders.h"

#include <string_view>
#include <vector>

namespace furnish {

class GlobalShaderValues;

class GlProgram {
public:
    // Compiles and links; the failure message names the shader and quotes the driver's log.
    static Result<GlProgram> Compile(std::string_view name, std::string_view vertexSource,
                                     std::string_view fragmentSource);

    GlProgram() = default;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // The GL program name.
    GLuint Handle() const { return _program; }
    // The location of a uniform, -1 when the program does not use it.
    GLint Uniform(const char* name) const;
    // Writes every global value the program declares; the program must be in use.
    void ApplyGlobals(const GlobalShaderValues& globals) const;
    // Appends the values of the globals the program declares, in a fixed order.
    void AppendGlobals(const GlobalShaderValues& globals, std::vector<float>& values) const;

private:
    struct GlobalUniform {
        GLint location;
        int globalId;
    };
    GLuint _program = 0;
    std::vector<GlobalUniform> _globals;
};

} // namespace furnish
