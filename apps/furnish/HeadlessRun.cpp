#include "apps/furnish/HeadlessRun.h"

#include "apps/furnish/GameSetup.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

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
    auto load = engine.Scenes().LoadSceneAsync(scene, LoadSceneMode::Single);
    std::uint64_t frame = 0;
    while ((options.frames == 0 || frame < options.frames) && !setup.QuitRequested()) {
        engine.Frame(options.fixedDeltaTime);
        ++frame;
        if (load->IsDone() && !load->Succeeded()) {
            fmt::print(stderr, "furnish: scene '{}' failed to load\n", scene);
            return EXIT_BAD_OPTIONS;
        }
    }
    Log::Info("ran {} frames of {} s", frame, options.fixedDeltaTime);
    return 0;
}

} // namespace furnish
