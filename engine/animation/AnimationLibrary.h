#pragma once

// Clips and controllers found by name, the way content refers to them. A
// controller "Box" is the file <folder>/Box.controller.json and a clip
// "BoxOpen" is <folder>/BoxOpen.clip.json; each is read on first use and kept,
// and a controller's states find their clips here unless the controller file
// holds them inline. Assets made in code can be added under a name as well.

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Result.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace furnish {

class AnimationLibrary {
public:
    // A library reading from the folder ("content/animation").
    explicit AnimationLibrary(std::string folder);

    // The folder assets are read from.
    const std::string& Folder() const { return _folder; }
    // The controller of that name, kept or read now.
    Result<std::shared_ptr<const AnimatorController>> Controller(std::string_view name);
    // The clip of that name, kept or read now.
    Result<std::shared_ptr<const AnimationClip>> Clip(std::string_view name);
    // Keeps an asset under its name, replacing one of the same name.
    void Add(std::shared_ptr<const AnimatorController> controller);
    void Add(std::shared_ptr<const AnimationClip> clip);

    // The files behind the names.
    std::string ControllerFile(std::string_view name) const;
    std::string ClipFile(std::string_view name) const;

private:
    std::string _folder;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> _controllers;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> _clips;
};

} // namespace furnish
