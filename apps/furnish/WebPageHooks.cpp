/*
 * Answers the page's questions about where to touch, as JSON text. The exported function passes
 * the request to Answer, which picks a widget, object, box, item or spot lookup and converts the
 * resulting buffer point to whole CSS pixels. Install must run first to supply the setup and
 * canvas, and AfterFrame must follow each frame so that box and item aims know whether the camera
 * rests. All of them share one Hooks state.
 */
#include "apps/furnish/WebPageHooks.h"

#include "apps/furnish/GameSetup.h"
#include "apps/furnish/LevelBot.h"
#include "apps/furnish/LevelBotPlan.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/WebCanvas.h"
#include "engine/scene/SceneObject.h"
#include "game/app/PlacementSearch.h"
#include "game/gameplay/BoxObjectController.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/GameCamera.h"
#include "game/interiors/InteriorObjectController.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string_view>

namespace furnish {

namespace {
// The pointers are borrowed, and a null setup marks that Install has not run. The camera counts as
// moving until AfterFrame has compared a pose.
struct Hooks {
    GameSetup* setup = nullptr;
    WebCanvas* canvas = nullptr;
    bool cameraMoved = true;
    Vec3 cameraPosition{0.0f};
    Quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string answer; // the text the last call handed to the page
};

Hooks& State() {
    static Hooks hooks;
    return hooks;
}

// The whole CSS pixel nearest to a buffer point: where a touch can actually land.
glm::dvec2 TouchPoint(Vec2 pixels) {
    const glm::dvec2 css = State().canvas->ToCss(pixels);
    return {std::round(css.x), std::round(css.y)};
}

Vec2 PixelsOf(glm::dvec2 css) {
    return State().canvas->ToPixels(css.x, css.y);
}

std::string Point(glm::dvec2 css) {
    // Doubled braces print as single ones, so 12 and 40 give {"x": 12, "y": 40}.
    return fmt::format(R"({{"x": {}, "y": {}}})", css.x, css.y);
}

std::string Error(std::string_view message) {
    std::string escaped;
    for (const char c : message) {
        // Quotes and backslashes are escaped and a newline becomes a space, since each would break
        // the JSON string.
        if (c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c == '\n' ? ' ' : c;
    }
    return fmt::format(R"({{"error": "{}"}})", escaped);
}

std::string AimAt(ScriptAim::Kind kind, std::string path) {
    ScriptAim aim;
    aim.kind = kind;
    aim.path = std::move(path);
    const Result<Vec2> point = ScriptRunner::Resolve(aim, Vec2(0.0f));
    return point ? Point(TouchPoint(point.Value())) : Error(point.Error());
}

std::string Button(const std::string LevelBotPlan::*button) {
    // The buttons are the level screens' of the game scene, wherever the run started.
    const Result<LevelBotPlan> plan = LevelBotPlan::ForScene(std::string(GameSetup::GAME_SCENE), 1);
    return plan ? AimAt(ScriptAim::Kind::Widget, plan.Value().*button) : Error(plan.Error());
}

BoxObjectController* CurrentBox() {
    auto* boxes = Engine::Current().Scenes().FindComponent<BoxesController>();
    return boxes ? boxes->CurrentBox() : nullptr;
}

std::string PressOn(const SceneObject* object, std::string_view what) {
    // Callers pass null when their object is not in the right state, so "closed box" gives the
    // error "no closed box now".
    if (!object) {
        return Error(fmt::format("no {} now", what));
    }
    if (State().cameraMoved) {
        return Error("the camera is moving");
    }
    const std::optional<Vec2> point = LevelBot::PressPoint(*object, State().setup->Input());
    return point ? Point(TouchPoint(*point)) : Error(fmt::format("no clear view of the {}", what));
}

std::string ItemOutOfBox() {
    BoxObjectController* box = CurrentBox();
    InteriorObjectController* item = box ? box->ActiveObject() : nullptr;
    return PressOn(item && item->IsActivated() ? &item->Owner() : nullptr, "item out of its box");
}

std::string SpotForHeldItem() {
    SceneObject* held = State().setup->Input().PressTarget();
    // The held item is found through the pointer's press target, so a finger must already be down
    // on it and dragging.
    auto* item = held ? held->GetComponent<InteriorObjectController>() : nullptr;
    if (!item || !item->IsDragging()) {
        return Error("no item is held");
    }
    PlacementSearch search(*item);
    // Spots are tried in the search's order and the first that still holds at a whole CSS pixel is
    // answered.
    for (const PlacementSpot& spot : search.FindSpots()) {
        const glm::dvec2 touch = TouchPoint(spot.pointerPosition);
        // CSS y grows downwards, so the approach is one pixel above: a touch at (120, 300) is
        // approached from (120, 299).
        const glm::dvec2 approach = touch - glm::dvec2(0.0, 1.0);
        // The approach is evaluated before the touch, in the order the finger will visit them.
        // Evaluating the touch last also leaves the item at the answered spot.
        if (item->IsWallItem() && !search.Evaluate(PixelsOf(approach))) {
            continue;
        }
        if (!search.Evaluate(PixelsOf(touch))) {
            continue; // valid at its exact point, not at the pixel a finger can reach
        }
        if (item->IsWallItem()) {
            return fmt::format(R"({{"x": {}, "y": {}, "approach": {}}})", touch.x, touch.y, Point(approach));
        }
        return Point(touch);
    }
    return Error(fmt::format("no valid spot for '{}'", item->Owner().Name()));
}

std::string Answer(std::string_view what) {
    if (!State().setup) {
        return Error("the game is not running");
    }
    if (what == "start") {
        return Button(&LevelBotPlan::startButtonPath);
    }
    if (what == "ready") {
        return Button(&LevelBotPlan::readyButtonPath);
    }
    if (what == "continue") {
        return Button(&LevelBotPlan::continueButtonPath);
    }
    if (what.starts_with("widget:")) {
        // Both prefixes, "widget:" and "object:", are 7 characters long; the rest is the path.
        return AimAt(ScriptAim::Kind::Widget, std::string(what.substr(7)));
    }
    if (what.starts_with("object:")) {
        return AimAt(ScriptAim::Kind::Object, std::string(what.substr(7)));
    }
    if (what == "box") {
        BoxObjectController* box = CurrentBox();
        // A box that already has its item out is reported as no closed box, so a test does not tap
        // it twice.
        return PressOn(box && !box->ActiveObject() ? &box->Owner() : nullptr, "closed box");
    }
    if (what == "item") {
        return ItemOutOfBox();
    }
    if (what == "spot") {
        return SpotForHeldItem();
    }
    return Error(fmt::format("unknown aim '{}'", what));
}
} // namespace

void WebPageHooks::Install(GameSetup& setup, WebCanvas& canvas) {
    State().setup = &setup;
    State().canvas = &canvas;
}

void WebPageHooks::AfterFrame() {
    Hooks& hooks = State();
    if (const Camera* camera = GameCamera::FindCamera()) {
        const SceneObject& node = camera->Owner();
        // An exact comparison, made before the stored pose is overwritten. Without a camera the
        // previous answer is kept.
        hooks.cameraMoved =
            node.Position() != hooks.cameraPosition || node.Rotation() != hooks.cameraRotation;
        hooks.cameraPosition = node.Position();
        hooks.cameraRotation = node.Rotation();
    }
}

} // namespace furnish

// C linkage keeps the name plain for the page to call, and the keepalive mark stops the linker
// from dropping a function no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE const char* furnish_web_aim(const char* what) {
    // The text is stored in the shared state so the returned pointer stays valid after the call;
    // the next call replaces it, so the page must copy it first. A null request gets an error
    // answer.
    furnish::State().answer = furnish::Answer(what ? what : "");
    return furnish::State().answer.c_str();
}
