#pragma once

// The per-instance data of the lit and shadow shaders for one frame: world
// matrix, normal matrix and colour of every mesh draw, uploaded once and read
// by instanced draws. Grouping draws of one mesh into a single instanced call
// matters most on software GL, where each draw call has a high fixed cost.

#include "engine/core/Math.h"
#include "engine/render/GlHeaders.h"

#include <vector>

namespace furnish {

class InstanceBuffer {
public:
    // First attribute location of the instance data; the lit shaders declare the same.
    static constexpr GLuint FIRST_LOCATION = 2;
    // Number of attribute locations it uses (a mat4, a mat3 and a vec4).
    static constexpr GLuint LOCATION_COUNT = 8;

    InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;
    ~InstanceBuffer();

    // Turns the instance attributes on for the bound vertex array (once per vertex array).
    static void EnableOnBoundVertexArray();
    // Forgets last frame's instances, keeping capacity.
    void Clear() { _floats.clear(); }
    // Appends one instance and returns its index.
    std::size_t Add(const Mat4& world, const Color& color);
    // Sends the instances to the GPU.
    void Upload();
    // Points the bound vertex array's instance attributes at the instance with that index.
    void Attach(std::size_t firstInstance) const;

private:
    std::vector<float> _floats;
    GLuint _buffer = 0;
    std::size_t _capacityBytes = 0;
};

} // namespace furnish
