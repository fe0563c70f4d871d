#include "engine/content/SceneContent.h"

#include "engine/scene/SceneObject.h"

namespace furnish {

SceneContent::SceneContent(std::string name, std::string file, ContentTree tree)
    : _name(std::move(name)), _file(std::move(file)), _tree(std::move(tree)) {}

void SceneContent::Instantiate(Scene& scene) const {
    // All roots are built and linked to each other, then initialised together before any of
    // them becomes active, so every initialisation can find the whole scene.
    SceneObject::AttachRoots(_tree.Build(), scene);
}

} // namespace furnish
