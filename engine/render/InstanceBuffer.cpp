/*
 * Collects a frame's instances as one flat float array and sends it to a single GL buffer. The
 * order is Clear, Add for the instances, Upload, then Attach before a draw with the mesh's vertex
 * array bound. Add and Attach must agree on the float layout.
 */
#include "engine/render/InstanceBuffer.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdint>

namespace furnish {

namespace {
// World matrix, normal matrix and colour make 29 floats, a stride of 116 bytes.
constexpr std::size_t FLOATS_PER_INSTANCE = 16 + 9 + 4;
constexpr GLsizei STRIDE = static_cast<GLsizei>(FLOATS_PER_INSTANCE * sizeof(float));
} // namespace

InstanceBuffer::InstanceBuffer() {
    glGenBuffers(1, &_buffer);
}

InstanceBuffer::~InstanceBuffer() {
    glDeleteBuffers(1, &_buffer);
}

void InstanceBuffer::EnableOnBoundVertexArray() {
    for (GLuint location = FIRST_LOCATION; location < FIRST_LOCATION + LOCATION_COUNT; ++location) {
        glEnableVertexAttribArray(location);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
}

std::size_t InstanceBuffer::Add(const Mat4& world, const Color& color) {
    const std::size_t index = _floats.size() / FLOATS_PER_INSTANCE;
    const float* matrix = glm::value_ptr(world);
    _floats.insert(_floats.end(), matrix, matrix + 16);
    // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale;
    // translation is dropped by taking the 3x3 part.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
    const float* normals = glm::value_ptr(normalMatrix);
    _floats.insert(_floats.end(), normals, normals + 9);
    _floats.insert(_floats.end(), {color.r, color.g, color.b, color.a});
    return index;
}

void InstanceBuffer::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    const std::size_t bytes = _floats.size() * sizeof(float);
    if (bytes > _capacityBytes) {
        // Doubling leaves room to grow: 10 instances need 1160 bytes and reserve 2320, so up to 20
        // fit before the next reallocation.
        _capacityBytes = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacityBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _floats.data());
    }
}

void InstanceBuffer::Attach(std::size_t firstInstance) const {
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // Draws in GL ES 3.0 take no first-instance argument, so the start is folded into the
    // pointers. Instance 3 begins at byte 348, its normal matrix at 348 + 64 and its colour at 348
    // + 100.
    const std::uintptr_t base = firstInstance * static_cast<std::size_t>(STRIDE);
    // Columns of the world matrix, then of the normal matrix, then the colour.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(FIRST_LOCATION + column, 4, GL_FLOAT, GL_FALSE, STRIDE,
                              reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
    }
    for (GLuint column = 0; column < 3; ++column) {
        glVertexAttribPointer(FIRST_LOCATION + 4 + column, 3, GL_FLOAT, GL_FALSE, STRIDE,
                              reinterpret_cast<const void*>(base + (16 + column * 3) * sizeof(float)));
    }
    glVertexAttribPointer(FIRST_LOCATION + 7, 4, GL_FLOAT, GL_FALSE, STRIDE,
                          reinterpret_cast<const void*>(base + 25 * sizeof(float)));
}

} // namespace furnish
