/*
 * Builds the bot's plan from the scene's loaded content instead of from live objects. It counts
 * the listed levels, then follows the screens' button links to object paths, and fails at the
 * first of these that gives nothing to play or tap.
 */
#include "apps/furnish/LevelBotPlan.h"

#include "engine/content/Resources.h"
#include "engine/content/SceneContent.h"
#include "game/app/LevelList.h"
#include "game/app/SceneFieldValues.h"
#include "game/gui/GameScreen.h"
#include "game/gui/MainScreen.h"
#include "game/gui/ResultScreen.h"

#include <fmt/format.h>

#include <typeindex>

namespace furnish {

Result<LevelBotPlan> LevelBotPlan::ForScene(const std::string& scene, int levels) {
    Result<std::shared_ptr<const SceneContent>> content = Resources::Current().LoadScene(scene);
    if (!content) {
        return Failure{content.Error()};
    }
    const SceneFieldValues fields(content.Value());
    const std::size_t listed = LevelList::FromFields(fields).size();
    if (listed == 0) {
        return Failure{
            fmt::format("scene '{}' has no LevelsController with levels for the bot to play", scene)};
    }
    LevelBotPlan plan;
    // Zero or a negative count means the whole list. A positive count is not capped: 15 stays 15
    // with 10 levels listed.
    plan.levels = levels > 0 ? levels : static_cast<int>(listed);
    // The field names must match those the screens use in the content; an empty path is turned
    // into a failure below.
    plan.startButtonPath = fields.LinkedObjectPath(typeid(MainScreen), "_button");
    plan.readyButtonPath = fields.LinkedObjectPath(typeid(GameScreen), "_readyButton");
    plan.continueButtonPath = fields.LinkedObjectPath(typeid(ResultScreen), "_continueButton");
    if (plan.startButtonPath.empty() || plan.readyButtonPath.empty() || plan.continueButtonPath.empty()) {
        return Failure{
            fmt::format("scene '{}' lacks a main screen start button, a game screen Ready button or a "
                        "result screen Continue button for the bot to tap",
                        scene)};
    }
    return plan;
}

} // namespace furnish
