#include "apps/furnish/HeadlessRun.h"

#include "apps/furnish/GameSetup.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Trace.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

#include <optional>

#include <fmt/format.h>

namespace furnish {

int RunHeadless(const CommandLineOptions& options) {
    GameSetup setup;
    if (Result<void> ready = setup.Prepare(options); !ready) {
        fmt::print(stderr, "furnish: {}\n", ready.Error());
        return EXIT_BAD_OPTIONS;
    }
    Engine& engine = setup.GetEngine();
    const std::string scene = options.scene.empty() ? std::string(GameSetup::FIRST_SCENE) : options.scene;
    if (Result<void> known = setup.CheckScene(scene); !known) {
        fmt::print(stderr, "furnish: {}\n", known.Error());
        return EXIT_BAD_OPTIONS;
    }
    std::optional<ScriptRunner> runner;
    if (!options.scriptFile.empty()) {
        Result<AutomationScript> script = AutomationScript::Load(options.scriptFile);
        if (!script) {
            fmt::print(stderr, "furnish: {}\n", script.Error());
            return EXIT_BAD_OPTIONS;
        }
        runner.emplace(std::move(script).Value(), setup.Input());
    }
    if (!options.traceFile.empty() && !Trace::Open(options.traceFile)) {
        fmt::print(stderr, "furnish: cannot write the trace file '{}'\n", options.traceFile);
        return EXIT_BAD_OPTIONS;
    }
    auto load = engine.Scenes().LoadSceneAsync(scene, LoadSceneMode::Single);
    std::uint64_t frame = 0;
    while ((options.frames == 0 || frame < options.frames) && !setup.QuitRequested()) {
        // The script's first step waits for the scene, so that it can aim at its objects.
        const bool scripted = runner && load->IsDone();
        if (scripted && !runner->BeforeFrame()) {
            fmt::print(stderr, "furnish: {}: {}\n", options.scriptFile, runner->Error());
            Trace::Close();
            return EXIT_RUN_FAILED;
        }
        if (scripted && runner->IsFinished() && !runner->HasQueuedInput()) {
            break;
        }
        engine.Frame(options.fixedDeltaTime);
        ++frame;
        if (scripted) {
            runner->AfterFrame();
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
    Trace::Close();
    Log::Info("ran {} frames of {} s", frame, options.fixedDeltaTime);
    return 0;
}

} // namespace furnish
