// What it costs to start a frame at phone resolution on this GL, without any
// scene: clearing colour and depth, shading one screenful of pixels with the
// depth test (about what a room costs when it fills the screen), and copying
// colour and depth from another framebuffer (what a frame from the view cache
// starts with). On llvmpipe the second is several times the others, which is
// why still rooms are copied rather than drawn again.

#include "engine/render/GlHeaders.h"
#include "engine/render/GlProgram.h"
#include "engine/render/OffscreenContext.h"

#include <benchmark/benchmark.h>

namespace furnish {
namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;

constexpr char VERTEX[] = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.5, 1.0); })";
constexpr char FRAGMENT[] = R"(#version 300 es
precision mediump float;
out vec4 color;
void main() { color = vec4(0.9, 0.8, 0.7, 1.0); })";

enum class Start { Clear, ShadeScreen, CopyColorAndDepth };

void FrameStart(benchmark::State& state) {
    const auto start = static_cast<Start>(state.range(0));
    auto context = OffscreenContext::Create(WIDTH, HEIGHT, 0);
    if (!context.IsOk()) {
        state.SkipWithError(context.Error().c_str());
        return;
    }
    auto program = GlProgram::Compile("FrameStart", VERTEX, FRAGMENT);
    if (!program.IsOk()) {
        state.SkipWithError(program.Error().c_str());
        return;
    }
    // One triangle that covers the screen.
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const float corners[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(program.Value().Handle());
    // The framebuffer copies come from, with the target's formats.
    GLuint source = 0;
    GLuint buffers[2] = {};
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, WIDTH, HEIGHT);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, WIDTH, HEIGHT);
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_FRAMEBUFFER, source);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const RenderTarget target = context.Value()->Target();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, WIDTH, HEIGHT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    for (auto _ : state) {
        switch (start) {
        case Start::Clear:
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Start::ShadeScreen:
            glDrawArrays(GL_TRIANGLES, 0, 3);
            break;
        case Start::CopyColorAndDepth:
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
            glBlitFramebuffer(0, 0, WIDTH, HEIGHT, 0, 0, WIDTH, HEIGHT,
                              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            break;
        }
        context.Value()->Finish();
    }
    if (glGetError() != GL_NO_ERROR) {
        state.SkipWithError("the GL reported an error");
    }
    glDeleteFramebuffers(1, &source);
    glDeleteRenderbuffers(2, buffers);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
}

// Argument: 0 clear, 1 shade the screen with the depth test, 2 copy colour and depth.
BENCHMARK(FrameStart)->ArgName("start")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace furnish
