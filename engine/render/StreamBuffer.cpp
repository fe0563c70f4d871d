/*
 * Pairs a vertex array with one GL buffer: the constructor records the interleaved float layout
 * once, and each upload rewrites the buffer from its start and leaves both bound.
 */
#include "engine/render/StreamBuffer.h"

#include <cstdint>

namespace furnish {

StreamBuffer::StreamBuffer(std::initializer_list<int> attributeSizes) {
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_buffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    int stride = 0;
    // The full stride must be known before the first attribute is set: sizes {2, 2, 4, 4, 1} give
    // 13 floats, 52 bytes, with the last attribute at byte 48.
    for (int size : attributeSizes) {
        stride += size;
    }
    GLuint location = 0;
    std::uintptr_t offset = 0;
    for (int size : attributeSizes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE,
                              stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(offset));
        offset += static_cast<std::uintptr_t>(size) * sizeof(float);
        ++location;
    }
    glBindVertexArray(0);
}

StreamBuffer::~StreamBuffer() {
    glDeleteBuffers(1, &_buffer);
    glDeleteVertexArrays(1, &_vertexArray);
}

void StreamBuffer::Upload(const float* data, std::size_t floatCount) {
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    const std::size_t bytes = floatCount * sizeof(float);
    if (bytes > _capacityBytes) {
        // Reserves twice the need: 400 bytes allocate 800, and later uploads up to that size reuse
        // the storage.
        _capacityBytes = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacityBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

} // namespace furnish
