/*
 * Splits scene loading in two: calling the source loads the content, and running the builder it
 * returns instantiates that content into a scene. A failed load gives an empty builder.
 */
#include "engine/content/ContentSceneSource.h"

#include "engine/content/Resources.h"
#include "engine/content/SceneContent.h"
#include "engine/core/Log.h"

namespace furnish {

SceneSource MakeContentSceneSource(Resources& resources) {
    return [&resources](const std::string& name) -> SceneBuilder {
        Result<std::shared_ptr<const SceneContent>> loaded = resources.LoadScene(name);
        if (!loaded) {
            Log::Error("{}", loaded.Error());
            return {};
        }
        // The builder shares ownership of the content, which therefore lives at least as long as
        // the builder.
        return [content = std::move(loaded).Value()](Scene& scene) {
            content->Instantiate(scene);
        };
    };
}

} // namespace furnish
