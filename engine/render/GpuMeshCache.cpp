/*
 * Mirrors the mesh library in a vector indexed by mesh handle. Prepare compares the stored
 * revision with the library's and uploads only on a mismatch or first use. Creating, uploading and
 * destroying all need the GL context to be current.
 */
#include "engine/render/GpuMeshCache.h"

#include "engine/render/InstanceBuffer.h"

#include <cstddef>

namespace furnish {

GpuMeshCache::~GpuMeshCache() {
    for (GpuMesh& gpu : _meshes) {
        if (gpu.uploaded) {
            glDeleteVertexArrays(1, &gpu.vertexArray);
            glDeleteBuffers(1, &gpu.vertexBuffer);
            glDeleteBuffers(1, &gpu.indexBuffer);
        }
    }
}

const GpuMesh* GpuMeshCache::Prepare(MeshHandle handle) {
    if (!handle.IsValid() || handle.index >= _library.Count()) {
        return nullptr;
    }
    if (handle.index >= _meshes.size()) {
        // Growing to the library's full count may move the entries, so a pointer returned by an
        // earlier Prepare is not valid past this point.
        _meshes.resize(_library.Count());
    }
    GpuMesh& gpu = _meshes[handle.index];
    const std::uint32_t revision = _library.Revision(handle);
    if (!gpu.uploaded || gpu.revision != revision) {
        Upload(gpu, _library.Get(handle), revision);
    }
    return &gpu;
}

void GpuMeshCache::PrepareAll() {
    for (std::uint32_t i = 0; i < _library.Count(); ++i) {
        Prepare(MeshHandle{i});
    }
}

void GpuMeshCache::Upload(GpuMesh& gpu, const MeshData& mesh, std::uint32_t revision) {
    // A stale mesh keeps its GL names; only the contents of its buffers are replaced.
    if (!gpu.uploaded) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute layout that follow.
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // This only enables the instance attributes. InstanceBuffer::Attach has to set their pointers
    // before a draw.
    InstanceBuffer::EnableOnBoundVertexArray();
    // Unbinding keeps later index buffer bindings from altering this vertex array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu.revision = revision;
    gpu.uploaded = true;
}

} // namespace furnish
