/*
 * Connects the animation library to content by registering the Animator component under its
 * content name and a lookup that answers requests for controllers by name.
 */
#include "engine/animation/AnimationContent.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerAsset.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace furnish {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

void RegisterAnimationAssets(AssetDatabase& assets, AnimationLibrary& library) {
    assets.RegisterKind<AnimatorControllerAsset>(
        [&library](std::string_view name) -> std::optional<AnimatorControllerAsset::Handle> {
            // The library is asked when the lookup runs, not at registration, so a broken
            // controller shows up only once content names it.
            auto controller = library.Controller(name);
            if (!controller) {
                // The database only learns "not found"; the reason goes to the log.
                Log::Error("{}", controller.Error());
                return std::nullopt;
            }
            return controller.Value();
        });
}

} // namespace furnish
