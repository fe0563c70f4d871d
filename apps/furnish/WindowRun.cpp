/*
 * Plays the game in a desktop window, from options to exit code. Setup, window and presenter are
 * made in that order, and a failure on the way prints a line to stderr and returns before the
 * loop. The presenter then joins the engine's render phase, so a Frame call in the loop also
 * draws, and the buffer swap after it shows the picture. Closing the window, a signal, the frame
 * limit or a failed scene load ends the loop.
 */
#include "apps/furnish/WindowRun.h"

#include "apps/furnish/GameSetup.h"
#include "apps/furnish/HeadlessRun.h"
#include "apps/furnish/PointerTrace.h"
#include "apps/furnish/PresenterSetup.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/Screen.h"
#include "engine/platform/FrameLimiter.h"
#include "engine/platform/Window.h"
#include "engine/present/ScenePresenter.h"

#include <fmt/format.h>

#include <csignal>
#include <cstdio>

namespace furnish {

namespace {
// Set by the signal handler and read by the loop before each frame; volatile sig_atomic_t is the
// type a handler may portably write.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

// The screen is the window's drawable; a minimised window (size 0) keeps the last size.
void FollowFramebuffer(const Window& window) {
    const glm::ivec2 size = window.FramebufferSize();
    if (size.x > 0 && size.y > 0 && (size.x != Screen::Width() || size.y != Screen::Height())) {
        Screen::SetSize(size.x, size.y);
    }
}
} // namespace

int RunWindow(const CommandLineOptions& options) {
    GameSetup setup;
    Result<std::string> prepared = setup.PrepareRun(options);
    if (!prepared) {
        fmt::print(stderr, "furnish: {}\n", prepared.Error());
        return EXIT_BAD_OPTIONS;
    }
    WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    Result<std::unique_ptr<Window>> opened = Window::Open(settings);
    if (!opened) {
        fmt::print(stderr, "furnish: {}\n", opened.Error());
        return EXIT_RUN_FAILED;
    }
    Window& window = *opened.Value();
    FollowFramebuffer(window);
    Result<std::unique_ptr<ScenePresenter>> created = ScenePresenter::Create();
    if (!created.IsOk()) {
        fmt::print(stderr, "furnish: {}\n", created.Error());
        return EXIT_RUN_FAILED;
    }
    ScenePresenter& presenter = *created.Value();
    PrepareScenePresenter(presenter, setup);
    if (!options.traceFile.empty() && !setup.OpenTrace(options.traceFile)) {
        fmt::print(stderr, "furnish: cannot write the trace file '{}'\n", options.traceFile);
        return EXIT_BAD_OPTIONS;
    }

    Engine& engine = setup.GetEngine();
    // The same key takes the handler out again after the loop, which matters because the lambda
    // holds references to locals.
    const HandlerKey renderKey{&presenter, {1, 0}};
    engine.Phase(FramePhase::Render).Add(renderKey, [&] {
        presenter.Present(engine.Scenes(), RenderTarget{0, Screen::Width(), Screen::Height()});
    });
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    auto load = engine.Scenes().LoadSceneAsync(prepared.Value(), LoadSceneMode::Single);
    FrameLimiter limiter;
    Ref<SceneObject> receiver;
    std::uint64_t frame = 0;
    int exitCode = 0;
    bool saveNoticeShown = false;
    // A frame limit of 0 means no limit; with 3, the loop runs for frame 0, 1 and 2 and stops at
    // 3.
    while (!window.ShouldClose() && !stopRequested && (options.frames == 0 || frame < options.frames)) {
        const double step = limiter.WaitForNextFrame(Time::TargetFrameRate());
        window.PollEvents();
        // Events are polled first, so the size and the pointer input are up to date before the
        // engine's frame uses them.
        FollowFramebuffer(window);
        window.Pointer().Flush(setup.Input());
        engine.Frame(step);
        ++frame;
        TracePointerFeed(window.Pointer(), setup.Input(), receiver, "window");
        window.SwapBuffers();
        if (frame == 1) {
            fmt::print("furnish: ready\n");
            std::fflush(stdout);
        }
        // The player learns once, in the title bar, that the progress of this run is not being kept.
        if (!saveNoticeShown && !setup.SaveProblem().empty()) {
            window.SetTitle(fmt::format("furnish - progress cannot be saved: {}", setup.SaveProblem()));
            Log::Warning("the window shows that progress cannot be saved: {}", setup.SaveProblem());
            saveNoticeShown = true;
        }
        if (load->IsDone() && !load->Succeeded()) {
            fmt::print(stderr, "furnish: scene '{}' failed to load\n", prepared.Value());
            exitCode = EXIT_BAD_OPTIONS;
            break;
        }
    }
    // Locals are destroyed in reverse order, so the presenter goes before setup; its handler must
    // not stay behind in the engine.
    engine.Phase(FramePhase::Render).Remove(renderKey);
    // From here Ctrl+C ends the process at once instead of setting a flag that no loop reads.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    Log::Info("ran {} frames in a window", frame);
    return setup.Finish(exitCode);
}

} // namespace furnish
