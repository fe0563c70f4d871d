#include "apps/furnish/WebRun.h"

#include "apps/furnish/GameSetup.h"
#include "apps/furnish/HeadlessRun.h"
#include "apps/furnish/PointerTrace.h"
#include "apps/furnish/PresenterSetup.h"
#include "apps/furnish/WebPageHooks.h"
#include "engine/core/Log.h"
#include "engine/graphics/Screen.h"
#include "engine/platform/WebCanvas.h"
#include "engine/present/ScenePresenter.h"
#include "engine/scene/SceneManager.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>

// clang-format off
EM_JS(void, furnish_page_show_error, (const char* message), {
    if (Module.furnishShowError) Module.furnishShowError(UTF8ToString(message));
});
EM_JS(void, furnish_page_ready, (), {
    if (Module.furnishReady) Module.furnishReady();
});
// clang-format on

namespace furnish {

namespace {
// The longest frame step handed to the game, as in the window: a tab that was in the background
// does not throw the game seconds at once.
constexpr double LONGEST_STEP = 0.1;

// Everything the frame loop keeps between the browser's frames; it lives until the page goes.
struct WebRun {
    GameSetup setup;
    std::unique_ptr<WebCanvas> canvas;
    std::unique_ptr<ScenePresenter> presenter;
    std::shared_ptr<SceneOperation> load;
    std::string scene;
    Ref<SceneObject> receiver;
    double previousMilliseconds = 0.0;
    std::uint64_t frame = 0;
    bool ready = false;
    bool stopped = false;
};

void Fail(const std::string& message) {
    Log::Error("{}", message);
    furnish_page_show_error(message.c_str());
}

void FollowCanvas(WebCanvas& canvas) {
    canvas.FollowSize();
    const glm::ivec2 size = canvas.FramebufferSize();
    if (size.x > 0 && size.y > 0 && (size.x != Screen::Width() || size.y != Screen::Height())) {
        Screen::SetSize(size.x, size.y);
    }
}

void RunFrame(void* state) {
    auto& run = *static_cast<WebRun*>(state);
    if (run.stopped) {
        return;
    }
    const double now = emscripten_get_now();
    const double step = run.frame == 0
                            ? 1.0 / 60.0
                            : std::clamp((now - run.previousMilliseconds) / 1000.0, 0.0, LONGEST_STEP);
    run.previousMilliseconds = now;
    FollowCanvas(*run.canvas);
    run.canvas->Pointer().Flush(run.setup.Input());
    run.setup.GetEngine().Frame(step);
    ++run.frame;
    TracePointerFeed(run.canvas->Pointer(), run.setup.Input(), run.receiver, "canvas");
    WebPageHooks::AfterFrame();
    if (!run.load->IsDone()) {
        return;
    }
    if (!run.load->Succeeded()) {
        Fail(fmt::format("scene '{}' failed to load", run.scene));
        run.stopped = true;
        emscripten_cancel_main_loop();
        return;
    }
    if (!run.ready) {
        run.ready = true;
        Log::Info("ready after {} frames", run.frame);
        furnish_page_ready();
    }
}
} // namespace

int StartWebRun(const CommandLineOptions& options) {
    // The run outlives this function: the browser calls the frames after main has returned.
    static std::unique_ptr<WebRun> run;
    run = std::make_unique<WebRun>();
    Result<std::string> prepared = run->setup.PrepareRun(options);
    if (!prepared) {
        Fail(prepared.Error());
        return EXIT_BAD_OPTIONS;
    }
    run->scene = prepared.Value();
    Result<std::unique_ptr<WebCanvas>> opened = WebCanvas::Open();
    if (!opened) {
        Fail(opened.Error());
        return EXIT_RUN_FAILED;
    }
    run->canvas = std::move(opened).Value();
    FollowCanvas(*run->canvas);
    Result<std::unique_ptr<ScenePresenter>> created = ScenePresenter::Create();
    if (!created.IsOk()) {
        Fail(created.Error());
        return EXIT_RUN_FAILED;
    }
    run->presenter = std::move(created.Value());
    PrepareScenePresenter(*run->presenter, run->setup);
    if (!options.traceFile.empty() && !run->setup.OpenTrace(options.traceFile)) {
        Fail(fmt::format("cannot write the trace file '{}'", options.traceFile));
        return EXIT_BAD_OPTIONS;
    }
    WebPageHooks::Install(run->setup, *run->canvas);

    Engine& engine = run->setup.GetEngine();
    ScenePresenter& presenter = *run->presenter;
    engine.Phase(FramePhase::Render).Add(HandlerKey{&presenter, {1, 0}}, [&engine, &presenter] {
        presenter.Present(engine.Scenes(), RenderTarget{0, Screen::Width(), Screen::Height()});
    });
    run->load = engine.Scenes().LoadSceneAsync(run->scene, LoadSceneMode::Single);
    // 0 frames per second: the browser's own rate (requestAnimationFrame). Not simulating an
    // endless loop lets main return normally; the runtime stays up for the frames.
    emscripten_set_main_loop_arg(RunFrame, run.get(), 0, EM_FALSE);
    return 0;
}

} // namespace furnish
