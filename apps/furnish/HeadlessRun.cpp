#include "apps/furnish/HeadlessRun.h"

#include "apps/furnish/BotRun.h"
#include "apps/furnish/GameSetup.h"
#include "apps/furnish/HeadlessCapture.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <fmt/format.h>

namespace furnish {

namespace {
// Where a script's screenshot goes: absolute names as they are, relative ones into
// --screenshot-dir, else beside the trace file, else into the current directory.
std::string ScreenshotPath(const std::string& file, const CommandLineOptions& options) {
    const std::filesystem::path path(file);
    if (path.is_absolute()) {
        return file;
    }
    if (!options.screenshotDirectory.empty()) {
        return (std::filesystem::path(options.screenshotDirectory) / path).string();
    }
    if (!options.traceFile.empty()) {
        return (std::filesystem::path(options.traceFile).parent_path() / path).string();
    }
    return file;
}
} // namespace

int RunHeadless(const CommandLineOptions& options) {
    if (options.bot) {
        return RunBot(options);
    }
    GameSetup setup;
    Result<std::string> prepared = setup.PrepareRun(options);
    if (!prepared) {
        fmt::print(stderr, "furnish: {}\n", prepared.Error());
        return EXIT_BAD_OPTIONS;
    }
    const std::string& scene = prepared.Value();
    Engine& engine = setup.GetEngine();
    std::optional<ScriptRunner> runner;
    if (!options.scriptFile.empty()) {
        Result<AutomationScript> script = AutomationScript::Load(options.scriptFile);
        if (!script) {
            fmt::print(stderr, "furnish: {}\n", script.Error());
            return EXIT_BAD_OPTIONS;
        }
        runner.emplace(std::move(script).Value(), setup.Input());
    }
    // The setup closes the trace however the run leaves this function, after the scenes have gone
    // and the services have flushed, so a failed run's trace ends as a finished one's does.
    if (!options.traceFile.empty() && !setup.OpenTrace(options.traceFile)) {
        fmt::print(stderr, "furnish: cannot write the trace file '{}'\n", options.traceFile);
        return EXIT_BAD_OPTIONS;
    }
    HeadlessCapture capture(setup);
    auto load = engine.Scenes().LoadSceneAsync(scene, LoadSceneMode::Single);
    std::uint64_t frame = 0;
    bool lastFrameCaptured = false;
    const auto pacedStart = std::chrono::steady_clock::now();
    while (options.frames == 0 || frame < options.frames) {
        // The script's first step waits for the scene, so that it can aim at its objects.
        const bool scripted = runner && load->IsDone();
        if (scripted && !runner->BeforeFrame()) {
            fmt::print(stderr, "furnish: {}: {}\n", options.scriptFile, runner->Error());
            return EXIT_RUN_FAILED;
        }
        // A script is done once the frame of its last step has run; a step that ended without
        // taking a frame (a finished wait for seconds) leaves none to run.
        if (scripted && runner->IsFinished() && !runner->TakesFrame()) {
            break;
        }
        if (scripted && !runner->ScreenshotFile().empty()) {
            capture.Request(ScreenshotPath(runner->ScreenshotFile(), options));
        }
        const bool lastFrame = (options.frames != 0 && frame + 1 == options.frames) ||
                               (!runner && options.frames == 0) || (scripted && runner->IsFinished());
        if (lastFrame && !options.screenshotFile.empty()) {
            capture.Request(options.screenshotFile);
            lastFrameCaptured = true;
        }
        if (options.paced) {
            std::this_thread::sleep_until(pacedStart +
                                          std::chrono::duration<double>(options.fixedDeltaTime * frame));
        }
        engine.Frame(options.fixedDeltaTime);
        ++frame;
        if (scripted) {
            runner->AfterFrame();
        }
        if (!capture.Error().empty()) {
            fmt::print(stderr, "furnish: {}\n", capture.Error());
            return EXIT_RUN_FAILED;
        }
        if (load->IsDone() && !load->Succeeded()) {
            fmt::print(stderr, "furnish: scene '{}' failed to load\n", scene);
            return EXIT_BAD_OPTIONS;
        }
        if (!runner && options.frames == 0) {
            // Without a script or a frame count there is nothing to wait for in a headless run.
            break;
        }
    }
    if (!options.screenshotFile.empty() && !lastFrameCaptured) {
        // The run ended on a step that took no frame (a wait for seconds); the scenes still
        // show what the last frame left, so that is drawn now.
        capture.Request(options.screenshotFile);
        capture.RenderRequests();
        if (!capture.Error().empty()) {
            fmt::print(stderr, "furnish: {}\n", capture.Error());
            return EXIT_RUN_FAILED;
        }
    }
    Log::Info("ran {} frames of {} s", frame, options.fixedDeltaTime);
    return setup.Finish(0);
}

} // namespace furnish
