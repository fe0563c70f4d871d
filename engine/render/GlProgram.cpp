/*
 * Compiles a vertex and a fragment stage, links them, and lists the linked program's float
 * uniforms whose names start with an underscore. The list pairs a uniform location with a
 * process-wide id from GlobalShaderValues, so feeding the globals later needs no name lookups.
 * Compile hands back an owning object that can be moved but not copied, and whichever object holds
 * a nonzero handle deletes the program.
 */
#include "engine/render/GlProgram.h"

#include "engine/render/GlobalShaderValues.h"

#include <string>

namespace furnish {

namespace {

// The driver's info log of a shader or program, read with the matching pair of GL calls.
std::string InfoLog(GLuint object, void (*getParameter)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    // GL counts the terminating NUL in this length and reports 0 when there is no log. The string
    // keeps at least one NUL byte, so an empty log comes back as an empty string.
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    getLog(object, length, nullptr, log.data());
    // Going through c_str() cuts the result at the first NUL, so the terminator does not end up
    // inside the message.
    return log.c_str();
}

GLuint CompileStage(GLenum stage, std::string_view source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    // A string_view need not end in NUL, so GL gets the length explicitly.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        error = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        // GL never names a shader 0, so 0 can signal failure; the log is copied out before the
        // shader is deleted.
        return 0;
    }
    return shader;
}

} // namespace

Result<GlProgram> GlProgram::Compile(std::string_view name, std::string_view vertexSource,
                                     std::string_view fragmentSource) {
    std::string error;
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0) {
        return Failure{"shader \"" + std::string(name) + "\": vertex stage failed to compile: " + error};
    }
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return Failure{"shader \"" + std::string(name) + "\": fragment stage failed to compile: " + error};
    }
    GlProgram program;
    program._program = glCreateProgram();
    glAttachShader(program._program, vertex);
    glAttachShader(program._program, fragment);
    glLinkProgram(program._program);
    // Deleting an attached shader only flags it, and GL frees it together with the program. Doing
    // so before the link check covers both outcomes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program._program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // The log is read while the local program still exists; its destructor then deletes the GL
        // program.
        return Failure{"shader \"" + std::string(name) + "\" failed to link: " +
                       InfoLog(program._program, glGetProgramiv, glGetProgramInfoLog)};
    }
    GLint uniformCount = 0;
    glGetProgramiv(program._program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i) {
        char uniformName[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program._program, static_cast<GLuint>(i), sizeof(uniformName), &length, &size,
                           &type, uniformName);
        // The length leaves out the NUL, so a lone underscore is skipped. Uniforms of other types,
        // such as vectors and samplers, are skipped too.
        if (type == GL_FLOAT && length > 1 && uniformName[0] == '_') {
            program._globals.push_back({glGetUniformLocation(program._program, uniformName),
                                        GlobalShaderValues::PropertyToId(std::string_view(
                                            uniformName, static_cast<std::size_t>(length)))});
        }
    }
    return program;
}

GlProgram::GlProgram(GlProgram&& other) noexcept
    : _program(other._program), _globals(std::move(other._globals)) {
    // Zero marks the source as empty, so its destructor does not delete the program that moved
    // here.
    other._program = 0;
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (_program != 0) {
            glDeleteProgram(_program);
        }
        _program = other._program;
        _globals = std::move(other._globals);
        other._program = 0;
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (_program != 0) {
        glDeleteProgram(_program);
    }
}

GLint GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(_program, name);
}

void GlProgram::ApplyGlobals(const GlobalShaderValues& globals) const {
    for (const GlobalUniform& global : _globals) {
        glUniform1f(global.location, globals.GetGlobalFloat(global.globalId));
    }
}

// The order is that of the list built in Compile, so two runs over the same program line up value
// by value.
void GlProgram::AppendGlobals(const GlobalShaderValues& globals, std::vector<float>& values) const {
    for (const GlobalUniform& global : _globals) {
        values.push_back(globals.GetGlobalFloat(global.globalId));
    }
}

} // namespace furnish
