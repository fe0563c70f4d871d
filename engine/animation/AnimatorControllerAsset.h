#pragma once

// The asset kind content files name controllers by: an animator's field
// "controller": "Box" is looked up in the asset database under this kind.

#include "engine/animation/AnimatorController.h"

#include <memory>
#include <string_view>

namespace furnish {

struct AnimatorControllerAsset {
    static constexpr std::string_view KIND_NAME = "animator controller"; // the kind in load messages
    using Handle = std::shared_ptr<const AnimatorController>;            // what a name resolves to
};

} // namespace furnish
