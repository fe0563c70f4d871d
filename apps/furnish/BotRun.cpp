#include "apps/furnish/BotRun.h"

#include "apps/furnish/GameSetup.h"
#include "apps/furnish/HeadlessCapture.h"
#include "apps/furnish/HeadlessRun.h"
#include "apps/furnish/LevelBot.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Engine.h"

#include <fmt/format.h>

namespace furnish {

int RunBot(const CommandLineOptions& given) {
    // The bot plays the game's levels; without --scene it starts in the game scene itself.
    CommandLineOptions options = given;
    if (options.scene.empty()) {
        options.scene = std::string(GameSetup::GAME_SCENE);
    }
    GameSetup setup;
    Result<std::string> prepared = setup.PrepareRun(options);
    if (!prepared) {
        fmt::print(stderr, "furnish: {}\n", prepared.Error());
        return EXIT_BAD_OPTIONS;
    }
    const std::string& scene = prepared.Value();
    // A scene without the levels (the entry scene, "General") leads to the game scene, whose levels the
    // bot plays once the start sequence has loaded it.
    Result<LevelBotPlan> plan = LevelBotPlan::ForScene(scene, static_cast<int>(options.botLevels));
    if (!plan && scene != GameSetup::GAME_SCENE) {
        plan =
            LevelBotPlan::ForScene(std::string(GameSetup::GAME_SCENE), static_cast<int>(options.botLevels));
    }
    if (!plan) {
        fmt::print(stderr, "furnish: {}\n", plan.Error());
        return EXIT_BAD_OPTIONS;
    }
    if (!options.traceFile.empty() && !setup.OpenTrace(options.traceFile)) {
        fmt::print(stderr, "furnish: cannot write the trace file '{}'\n", options.traceFile);
        return EXIT_BAD_OPTIONS;
    }

    if (Result<void> loaded = setup.LoadSceneNow(scene, options.fixedDeltaTime); !loaded) {
        fmt::print(stderr, "furnish: {}\n", loaded.Error());
        return EXIT_BAD_OPTIONS;
    }
    LevelBot bot(std::move(plan).Value(), setup.Input());
    bot.RunFrames(setup.GetEngine(), options.fixedDeltaTime, options.frames);

    const LevelBotSummary& summary = bot.Summary();
    std::vector<std::string> failures = summary.failures;
    if (!options.screenshotFile.empty()) {
        // The picture of where the bot left the game: the scenes as its last frame left them.
        HeadlessCapture capture(setup);
        capture.Request(options.screenshotFile);
        capture.RenderRequests();
        if (!capture.Error().empty()) {
            failures.push_back(capture.Error());
        }
    }
    if (!bot.IsFinished()) {
        failures.push_back(fmt::format(
            "stopped after {} frames (--frames) before the planned levels were done", summary.frames));
    }
    TraceLine("bot_summary")
        .Field("levels_completed", summary.levelsCompleted)
        .Field("items_placed", summary.itemsPlaced)
        .Field("frames", summary.frames)
        .Field("failures", failures);
    for (const std::string& failure : failures) {
        fmt::print(stderr, "furnish: bot: {}\n", failure);
    }
    fmt::print("bot: {} levels completed, {} items placed, {} frames, failed levels: {}\n",
               summary.levelsCompleted, summary.itemsPlaced, summary.frames, failures.size());
    return setup.Finish(failures.empty() ? 0 : EXIT_RUN_FAILED);
}

} // namespace furnish
