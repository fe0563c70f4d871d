#pragma once

// Screenshots of a headless run. Nothing is rendered until a frame is asked
// for: the first request makes a surfaceless GL context of the screen's size
// and the presenter, so runs without screenshots stay as fast as before. The
// frame is drawn in the engine's render phase, after animation and physics,
// and written to every file asked for in that frame.

#include "engine/present/ScenePresenter.h"
#include "engine/render/OffscreenContext.h"

#include <memory>
#include <string>
#include <vector>

namespace furnish {

class GameSetup;

class HeadlessCapture {
public:
    // Hooks into the render phase of the setup's engine.
    explicit HeadlessCapture(GameSetup& setup);
    ~HeadlessCapture();
    HeadlessCapture(const HeadlessCapture&) = delete;
    HeadlessCapture& operator=(const HeadlessCapture&) = delete;

    // The coming frame is saved to this PNG file too.
    void Request(std::string path);
    // Draws the scenes as they are and saves every requested file (the render phase calls it).
    void RenderRequests();
    // The message of the first capture that failed; empty while all succeeded.
    const std::string& Error() const { return _error; }

private:
    // Creates the context and the presenter on first use; false (with Error set) when it cannot.
    bool Start();

    GameSetup& _setup;
    std::vector<std::string> _requests;
    std::unique_ptr<OffscreenContext> _context; // outlives the presenter, whose GL objects it holds
    std::unique_ptr<ScenePresenter> _presenter;
    std::string _error;
};

} // namespace furnish
