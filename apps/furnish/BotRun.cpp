#include "apps/furnish/BotRun.h"

#include "apps/furnish/GameSetup.h"
#include "apps/furnish/HeadlessRun.h"
#include "apps/furnish/LevelBot.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneContent.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Engine.h"
#include "game/app/SceneFieldValues.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gameplay/LevelsController.h"
#include "game/gui/GameScreen.h"
#include "game/gui/MainScreen.h"
#include "game/gui/ResultScreen.h"

#include <fmt/format.h>

#include <typeindex>

namespace furnish {

namespace {
// The plan for the scene: the buttons its screens link to and the number of levels to play
// (the options' count, else every level of the scene's list once).
Result<LevelBotPlan> PlanFor(const std::string& scene, const CommandLineOptions& options) {
    Result<std::shared_ptr<const SceneContent>> content = Resources::Current().LoadScene(scene);
    if (!content) {
        return Failure{content.Error()};
    }
    const SceneFieldValues fields(content.Value());
    LevelBotPlan plan;
    const std::size_t levels = fields.Assets<LevelSettingsAsset>(typeid(LevelsController), "_levels").size();
    plan.levels = options.botLevels > 0 ? static_cast<int>(options.botLevels) : static_cast<int>(levels);
    plan.startButtonPath = fields.LinkedObjectPath(typeid(MainScreen), "_button");
    plan.readyButtonPath = fields.LinkedObjectPath(typeid(GameScreen), "_readyButton");
    plan.continueButtonPath = fields.LinkedObjectPath(typeid(ResultScreen), "_continueButton");
    if (levels == 0) {
        return Failure{
            fmt::format("scene '{}' has no LevelsController with levels for the bot to play", scene)};
    }
    if (plan.startButtonPath.empty() || plan.readyButtonPath.empty() || plan.continueButtonPath.empty()) {
        return Failure{
            fmt::format("scene '{}' lacks a main screen start button, a game screen Ready button or a "
                        "result screen Continue button for the bot to tap",
                        scene)};
    }
    return plan;
}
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
    Result<LevelBotPlan> plan = PlanFor(scene, options);
    if (!plan) {
        fmt::print(stderr, "furnish: {}\n", plan.Error());
        return EXIT_BAD_OPTIONS;
    }
    if (!options.traceFile.empty() && !Trace::Open(options.traceFile)) {
        fmt::print(stderr, "furnish: cannot write the trace file '{}'\n", options.traceFile);
        return EXIT_BAD_OPTIONS;
    }

    Engine& engine = setup.GetEngine();
    LevelBot bot(std::move(plan).Value(), setup.Input());
    auto load = engine.Scenes().LoadSceneAsync(scene, LoadSceneMode::Single);
    while (!bot.IsFinished() && (options.frames == 0 || bot.Summary().frames < options.frames)) {
        bot.BeforeFrame();
        engine.Frame(options.fixedDeltaTime);
        bot.AfterFrame();
        if (load->IsDone() && !load->Succeeded()) {
            fmt::print(stderr, "furnish: scene '{}' failed to load\n", scene);
            Trace::Close();
            return EXIT_BAD_OPTIONS;
        }
    }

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
