#pragma once

// A loaded scene file: the checked description of the scene's root objects.

#include "engine/content/ContentTree.h"

#include <string>

namespace furnish {

class Scene;

class SceneContent {
public:
    SceneContent(std::string name, std::string file, ContentTree tree);

    // The scene's name ("Game_Scene").
    const std::string& Name() const { return _name; }
    // The file it was loaded from.
    const std::string& File() const { return _file; }
    // The checked description.
    const ContentTree& Tree() const { return _tree; }

    // Builds every root object with its fields set, then attaches the roots to the scene in order.
    void Instantiate(Scene& scene) const;

private:
    std::string _name;
    std::string _file;
    ContentTree _tree;
};

} // namespace furnish
