#pragma once

// A vertex buffer refilled every frame, with its vertex array. Vertices are
// tightly packed floats; the buffer only grows, so a warmed-up frame uploads
// without reallocating on either side.

#include "engine/render/GlHeaders.h"

#include <initializer_list>

namespace furnish {

class StreamBuffer {
public:
    // Sets up attribute i (location i) with the given number of floats each.
    explicit StreamBuffer(std::initializer_list<int> attributeSizes);
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer();

    // Replaces the contents with floatCount floats and binds the vertex array.
    void Upload(const float* data, std::size_t floatCount);
    // Binds the vertex array for drawing.
    void Bind() const { glBindVertexArray(_vertexArray); }

private:
    GLuint _vertexArray = 0;
    GLuint _buffer = 0;
    std::size_t _capacityBytes = 0;
};

} // namespace furnish
