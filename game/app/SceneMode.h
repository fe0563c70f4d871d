#pragma once

#include <cstdint>

namespace furnish {

// How SceneManagerController loads a scene.
enum class SceneMode : std::int32_t {
    Single = 0,   // the new scene replaces every loaded scene
    Additive = 1, // the new scene is loaded next to the loaded ones
    Replace = 2,  // the active scene is unloaded first, then the new scene is loaded additively
};

} // namespace furnish
