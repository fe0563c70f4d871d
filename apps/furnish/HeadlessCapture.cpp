/*
 * Collects file paths and, when the engine reaches its render phase, draws the scenes once and
 * saves that picture under each path. The GL context and presenter are made by the first call that
 * has something to save and are then reused. The first failure is kept in the error text, and from
 * then on requests are dropped without drawing.
 */
#include "apps/furnish/HeadlessCapture.h"

#include "apps/furnish/GameSetup.h"
#include "apps/furnish/PresenterSetup.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Screen.h"

#include <fmt/format.h>

#include <filesystem>

namespace furnish {

HeadlessCapture::HeadlessCapture(GameSetup& setup) : _setup(setup) {
    _setup.GetEngine().Phase(FramePhase::Render).Add(HandlerKey{this, {1, 0}}, [this] { RenderRequests(); });
}

HeadlessCapture::~HeadlessCapture() {
    // The key must equal the one used in the constructor, or the engine would keep a handler that
    // points to a destroyed object.
    _setup.GetEngine().Phase(FramePhase::Render).Remove(HandlerKey{this, {1, 0}});
}

void HeadlessCapture::Request(std::string path) {
    _requests.push_back(std::move(path));
}

bool HeadlessCapture::Start() {
    // The presenter is made last, so its presence means that the context exists too.
    if (_presenter) {
        return true;
    }
    // Single-sampled, like the window: the presenter smooths the edges the same way for both.
    Result<std::unique_ptr<OffscreenContext>> context =
        OffscreenContext::Create(Screen::Width(), Screen::Height());
    if (!context.IsOk()) {
        _error = "cannot render a screenshot: " + context.Error();
        return false;
    }
    _context = std::move(context.Value());
    Result<std::unique_ptr<ScenePresenter>> presenter = ScenePresenter::Create();
    if (!presenter.IsOk()) {
        _error = "cannot render a screenshot: " + presenter.Error();
        return false;
    }
    _presenter = std::move(presenter.Value());
    PrepareScenePresenter(*_presenter, _setup);
    return true;
}

void HeadlessCapture::RenderRequests() {
    // The list is emptied on every way out, so no path carries over to a later frame.
    if (_requests.empty() || !_error.empty()) {
        _requests.clear();
        return;
    }
    if (!Start()) {
        _requests.clear();
        return;
    }
    _context->MakeCurrent();
    _presenter->Present(_setup.GetEngine().Scenes(), _context->Target());
    for (const std::string& path : _requests) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A folder that cannot be created is not reported here; the save below then fails and
        // names the file.
        std::error_code ignored;
        if (!parent.empty()) {
            std::filesystem::create_directories(parent, ignored);
        }
        if (Result<void> saved = _context->SaveScreenshot(path); !saved.IsOk()) {
            _error = fmt::format("cannot write the screenshot '{}': {}", path, saved.Error());
            // The remaining paths of this frame are given up. With three requested and the second
            // failing, only the first is saved and traced.
            break;
        }
        TraceLine("screenshot")
            .Field("file", path)
            .Field("width", Screen::Width())
            .Field("height", Screen::Height());
    }
    _requests.clear();
}

} // namespace furnish
