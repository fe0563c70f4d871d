#include "apps/furnish/BotRun.h"

#include "apps/furnish/GameSetup.h"
#include "apps/furnish/HeadlessRun.h"
#include "apps/furnish/LevelBot.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Engine.h"

#include <fmt/format.h>

namespace furnish {

namespace {
constexpr int LOAD_FRAME_LIMIT = 600; // frames the scene may take to load
} // namespace

int RunBot(const CommandLineOptions& options) {
    GameSetup setup;
    if (Result<void> ready = setup.Prepare(options); !ready) {
        fmt::print(stderr, "furnish: {}\n", ready.Error());
        return EXIT_BAD_OPTIONS;
    }
    const std::string scene = options.scene.empty() ? std::string(GameSetup::FIRST_SCENE) : options.scene;
    if (Result<void> known = setup.CheckScene(scene); !known) {
        fmt::print(stderr, "furnish: {}\n", known.Error());
        return EXIT_BAD_OPTIONS;
    }
    Result<LevelBotPlan> plan = LevelBotPlan::ForScene(scene, static_cast<int>(options.botLevels));
    if (!plan) {
        fmt::print(stderr, "furnish: {}\n", plan.Error());
        return EXIT_BAD_OPTIONS;
    }
    if (!options.traceFile.empty() && !Trace::Open(options.traceFile)) {
        fmt::print(stderr, "furnish: cannot write the trace file '{}'\n", options.traceFile);
        return EXIT_BAD_OPTIONS;
    }

    Engine& engine = setup.GetEngine();
    auto load = engine.Scenes().LoadSceneAsync(scene, LoadSceneMode::Single);
    for (int frame = 0; frame < LOAD_FRAME_LIMIT && !load->IsDone(); ++frame) {
        engine.Frame(options.fixedDeltaTime);
    }
    if (!load->IsDone() || !load->Succeeded()) {
        fmt::print(stderr, "furnish: scene '{}' failed to load\n", scene);
        Trace::Close();
        return EXIT_BAD_OPTIONS;
    }
    LevelBot bot(std::move(plan).Value(), setup.Input());
    bot.RunFrames(engine, options.fixedDeltaTime, options.frames);

    const LevelBotSummary& summary = bot.Summary();
    std::vector<std::string> failures = summary.failures;
    if (!bot.IsFinished()) {
        failures.push_back(fmt::format(
            "stopped after {} frames (--frames) before the planned levels were done", summary.frames));
    }
    TraceLine("bot_summary")
        .Field("levels_completed", summary.levelsCompleted)
        .Field("items_placed", summary.itemsPlaced)
        .Field("frames", summary.frames)
        .Field("failures", failures);
    Trace::Close();
    for (const std::string& failure : failures) {
        fmt::print(stderr, "furnish: bot: {}\n", failure);
    }
    fmt::print("bot: {} levels completed, {} items placed, {} frames, failed levels: {}\n",
               summary.levelsCompleted, summary.itemsPlaced, summary.frames, failures.size());
    return failures.empty() ? 0 : EXIT_RUN_FAILED;
}

} // namespace furnish
