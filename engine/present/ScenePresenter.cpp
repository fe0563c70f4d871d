/*
 * Sets up the drawing objects in order and runs each frame through them: scenes to render list,
 * list to the smoothing's own framebuffer, and from there to the target. The list and globals are
 * members that each frame refills.
 */
#include "engine/present/ScenePresenter.h"

#include "engine/render/BuiltinPictures.h"
#include "engine/render/Renderer.h"

namespace furnish {

ScenePresenter::ScenePresenter()
    : _pictures(PICTURE_ATLAS_SIZE, PICTURE_ATLAS_SIZE), _builder(_meshes, _pictures) {
    BuiltinPictures::AddTo(_pictures);
}

// Defined here, where Renderer is a complete type, as the unique_ptr needs to delete it.
ScenePresenter::~ScenePresenter() = default;

Result<std::unique_ptr<ScenePresenter>> ScenePresenter::Create(RendererSettings settings) {
    std::unique_ptr<ScenePresenter> presenter(new ScenePresenter());
    settings.interfaceInAlpha = true; // the edge smoothing leaves the interface as drawn
    Result<std::unique_ptr<Renderer>> renderer =
        Renderer::Create(presenter->_meshes, presenter->_pictures, settings);
    if (!renderer.IsOk()) {
        // Returning early destroys the half-built presenter, so callers get a complete one or a
        // Failure.
        return Failure{"cannot start the renderer: " + renderer.Error()};
    }
    presenter->_renderer = std::move(renderer.Value());
    Result<std::unique_ptr<EdgeSmoothing>> smoothing = EdgeSmoothing::Create();
    if (!smoothing.IsOk()) {
        return Failure{"cannot start the edge smoothing: " + smoothing.Error()};
    }
    presenter->_smoothing = std::move(smoothing.Value());
    return presenter;
}

void ScenePresenter::Present(const SceneManager& scenes, const RenderTarget& target) {
    _builder.Fill(scenes, _list);
    _builder.CopyShaderGlobals(_globals);
    _renderer->Render(_list, _globals, _smoothing->SceneTarget(target.width, target.height));
    // Reads the stats of the Render call just above, so the two can't be swapped.
    _smoothing->Present(_renderer->LastFrameStats().changedParts, target);
}

const RenderStats& ScenePresenter::LastFrameStats() const {
    return _renderer->LastFrameStats();
}

} // namespace furnish
