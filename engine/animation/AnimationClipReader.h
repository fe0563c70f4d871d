#pragma once

// Reads clips from their JSON form (see docs/animation.md). Every curve and
// event is checked against the animatable types registered so far, so the
// component types must be registered before their clips are read.

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationJsonReader.h"
#include "engine/core/Result.h"

#include <memory>
#include <string>
#include <string_view>

namespace furnish {

class AnimationClipReader {
public:
    // A clip from JSON text; the source names the text in messages.
    static Result<std::shared_ptr<const AnimationClip>> Parse(std::string_view text,
                                                              const std::string& source, std::string name);
    // A clip from a file, named after the file ("BoxOpen.clip.json" is "BoxOpen").
    static Result<std::shared_ptr<const AnimationClip>> LoadFile(const std::string& path);
    // A clip from an already parsed value, for readers of files that hold clips inline;
    // null after recording the fault in the reader.
    static std::shared_ptr<const AnimationClip> Read(AnimationJsonReader& reader,
                                                     const rapidjson::Value& value, std::string name,
                                                     const std::string& where);

private:
    static bool ReadCurve(AnimationJsonReader& reader, const rapidjson::Value& value,
                          const std::string& where, AnimationClipCurve& curve);
    static bool ReadKeys(AnimationJsonReader& reader, const rapidjson::Value& keys, const std::string& where,
                         std::vector<Keyframe>& out);
    static bool ReadEvent(AnimationJsonReader& reader, const rapidjson::Value& value,
                          const std::string& where, AnimationEvent& event);
};

} // namespace furnish
