/*
 * Turns names into shared clips and controllers, reading a JSON file when a name is not kept yet
 * and answering from a map after that. Reading a controller calls back into the clip lookup, so
 * the clips it asks for land in the clip map and are shared with later controllers. Assets added
 * from code go into the same maps and are found before a file is looked for.
 */
#include "engine/animation/AnimationLibrary.h"

#include "engine/animation/AnimationClipReader.h"
#include "engine/animation/AnimatorControllerReader.h"

#include <fmt/format.h>

namespace furnish {

AnimationLibrary::AnimationLibrary(std::string folder) : _folder(std::move(folder)) {}

std::string AnimationLibrary::ControllerFile(std::string_view name) const {
    return fmt::format("{}/{}.controller.json", _folder, name);
}

std::string AnimationLibrary::ClipFile(std::string_view name) const {
    return fmt::format("{}/{}.clip.json", _folder, name);
}

Result<std::shared_ptr<const AnimationClip>> AnimationLibrary::Clip(std::string_view name) {
    const auto kept = _clips.find(name);
    if (kept != _clips.end()) {
        return kept->second;
    }
    auto clip = AnimationClipReader::LoadFile(ClipFile(name));
    // Only a successful read is kept, so after a failure the next request for this name tries the
    // file again.
    if (clip) {
        _clips.emplace(std::string(name), clip.Value());
    }
    return clip;
}

Result<std::shared_ptr<const AnimatorController>> AnimationLibrary::Controller(std::string_view name) {
    const auto kept = _controllers.find(name);
    if (kept != _controllers.end()) {
        return kept->second;
    }
    // A clip that fails to read makes the controller fail at the state naming it; the
    // clip's own message says why, so it goes along.
    std::string clipError;
    auto controller = AnimatorControllerReader::LoadFile(
        ControllerFile(name), [&](std::string_view clipName) -> std::shared_ptr<const AnimationClip> {
            auto clip = Clip(clipName);
            if (!clip) {
                clipError = clip.Error();
                return nullptr;
            }
            return clip.Value();
        });
    if (!controller && !clipError.empty()) {
        return Failure{fmt::format("{}\n  because {}", controller.Error(), clipError)};
    }
    if (controller) {
        _controllers.emplace(std::string(name), controller.Value());
    }
    return controller;
}

void AnimationLibrary::Add(std::shared_ptr<const AnimatorController> controller) {
    std::string name = controller->Name();
    _controllers.insert_or_assign(std::move(name), std::move(controller));
}

void AnimationLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    std::string name = clip->Name();
    // Controllers already kept are not read again, so a replaced clip is found by later lookups
    // only.
    _clips.insert_or_assign(std::move(name), std::move(clip));
}

} // namespace furnish
