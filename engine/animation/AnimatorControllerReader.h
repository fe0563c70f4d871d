#pragma once

// Reads animator controllers from their JSON form (see docs/animation.md).
// A state names its clip; the name is looked up first among the clips the
// file holds inline, then through the caller's lookup (an asset database).

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Result.h"

#include <rapidjson/fwd.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace furnish {

class AnimationJsonReader;

// Finds a clip by name outside the controller file; null when there is none.
using AnimationClipLookup = std::function<std::shared_ptr<const AnimationClip>(std::string_view name)>;

class AnimatorControllerReader {
public:
    // A controller from JSON text; the source names the text in messages.
    static Result<std::shared_ptr<const AnimatorController>> Parse(std::string_view text,
                                                                   const std::string& source,
                                                                   std::string name,
                                                                   const AnimationClipLookup& clips = {});
    // A controller from a file, named after the file ("Box.controller.json" is "Box").
    static Result<std::shared_ptr<const AnimatorController>> LoadFile(const std::string& path,
                                                                      const AnimationClipLookup& clips = {});

private:
    static bool ReadParameter(AnimationJsonReader& reader, const rapidjson::Value& value,
                              const std::string& where, AnimatorController& controller);
    static bool ReadState(AnimationJsonReader& reader, const rapidjson::Value& value,
                          const std::string& where, const AnimationClipLookup& clips,
                          AnimatorController& controller);
    static bool ReadDefaultState(AnimationJsonReader& reader, const rapidjson::Value& root,
                                 AnimatorController& controller);
    static bool ReadTransition(AnimationJsonReader& reader, const rapidjson::Value& value,
                               const std::string& where, AnimatorController& controller);
    static bool ReadCondition(AnimationJsonReader& reader, const rapidjson::Value& value,
                              const std::string& where, const AnimatorController& controller,
                              AnimatorCondition& condition);
};

} // namespace furnish
