#pragma once

// Draws the loaded scenes into a framebuffer: owns the renderer with its mesh
// library and picture atlas, the builder that turns the scenes into a render
// list, and the list and global values it reuses every frame. A window draws
// through it every frame, a headless run only when it takes a screenshot. It
// needs a current GL ES 3.0 context from creation to destruction.

#include "engine/core/Result.h"
#include "engine/present/SceneRenderListBuilder.h"
#include "engine/render/EdgeSmoothing.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RendererSettings.h"

#include <memory>

namespace furnish {

class Renderer;
class SceneManager;

class ScenePresenter {
public:
    // Side of the square picture atlas: room for the built-in pictures and about two hundred
    // 64-pixel icons of the content.
    static constexpr int PICTURE_ATLAS_SIZE = 1024;

    // Compiles the shaders in the current context; the message says what failed.
    static Result<std::unique_ptr<ScenePresenter>> Create(RendererSettings settings = {});
    ScenePresenter(const ScenePresenter&) = delete;
    ScenePresenter& operator=(const ScenePresenter&) = delete;
    ~ScenePresenter();

    // The builder, to change the light or the sprite patterns.
    SceneRenderListBuilder& Builder() { return _builder; }
    // The meshes drawable by name (content can add its own).
    MeshLibrary& Meshes() { return _meshes; }
    // The pictures UI images can name (add content pictures before the first Present).
    PictureAtlas& Pictures() { return _pictures; }

    // Builds this frame's list from the scenes and draws it into the target, a single-sampled
    // one: the frame is drawn into a framebuffer of the presenter's and its edges smoothed on
    // the way into the target (EdgeSmoothing).
    void Present(const SceneManager& scenes, const RenderTarget& target);
    // The list drawn last.
    const RenderList& LastList() const { return _list; }
    // What the last frame cost.
    const RenderStats& LastFrameStats() const;

private:
    ScenePresenter();

    // Declared before the renderer, which keeps references to them.
    MeshLibrary _meshes;
    PictureAtlas _pictures;
    SceneRenderListBuilder _builder;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<EdgeSmoothing> _smoothing;
    RenderList _list;
    GlobalShaderValues _globals;
};

} // namespace furnish
