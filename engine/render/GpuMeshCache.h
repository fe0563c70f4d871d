#pragma once

// The GPU copies of a MeshLibrary's meshes: one vertex array per entry,
// uploaded on first use and again when the entry's revision moves on.

#include "engine/render/GlHeaders.h"
#include "engine/render/MeshLibrary.h"

#include <vector>

namespace furnish {

// A mesh ready to draw.
struct GpuMesh {
    GLuint vertexArray = 0;     // vertex layout, with the instance attributes enabled
    GLuint vertexBuffer = 0;    // positions and normals
    GLuint indexBuffer = 0;     // 32-bit triangle indices
    GLsizei indexCount = 0;     // indices to draw
    std::uint32_t revision = 0; // library revision of the uploaded copy
    bool uploaded = false;      // the GL names exist
};

class GpuMeshCache {
public:
    // Serves the meshes of the library, which must outlive the cache.
    explicit GpuMeshCache(const MeshLibrary& library) : _library(library) {}
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;
    ~GpuMeshCache();

    // The GPU mesh of a handle, uploading it when missing or stale; nullptr for a handle the library lacks.
    const GpuMesh* Prepare(MeshHandle handle);
    // Uploads every entry of the library now, so the first frames do not pay for it.
    void PrepareAll();

private:
    void Upload(GpuMesh& gpu, const MeshData& mesh, std::uint32_t revision);
    const MeshLibrary& _library;
    std::vector<GpuMesh> _meshes;
};

} // namespace furnish
