#include "engine/content/SceneContent.h"

#include "engine/scene/SceneObject.h"

namespace furnish {

SceneContent::SceneContent(std::string name, std::string file, ContentTree tree)
    : _name(std::move(name)), _file(std::move(file)), _tree(std::move(tree)) {}

void SceneContent::Instantiate(Scene& scene) const {
    // All roots are built (and linked to each other) before the first one is attached.
    for (std::unique_ptr<SceneObject>& root : _tree.Build()) {
        SceneObject::Attach(std::move(root), nullptr, &scene);
    }
}

} // namespace furnish
