#pragma once

// The content database: component types, named assets and layer names, and
// the templates and scenes of a content root folder, found by name
// ("DimensionsCell_Object" is <root>/templates/DimensionsCell_Object.json,
// "Game_Scene" is <root>/scenes/Game_Scene.json). A load checks the whole file,
// and every template it instantiates, before anything is kept: it either gives
// a usable template or one message naming the file, the object path and the
// field, and then leaves no cache entry behind. Loaded templates are cached.
//
// One Resources is current at a time (the game reaches it the way it reaches
// the engine); it must outlive every instantiation of its templates.

#include "engine/content/AssetDatabase.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LayerLookup.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Result.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace furnish {

class SceneContent;
class Template;

class Resources {
public:
    // Content under the folder `contentRoot` ("content").
    explicit Resources(std::string contentRoot);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The current content database; asserts that one exists.
    static Resources& Current();
    static bool HasCurrent();

    // The content root folder.
    const std::string& Root() const { return _root; }
    // The component types content can name; register them before loading.
    ComponentRegistry& Components() { return _components; }
    const ComponentRegistry& Components() const { return _components; }
    // The named assets content can refer to.
    AssetDatabase& Assets() { return _assets; }
    const AssetDatabase& Assets() const { return _assets; }
    // Replaces the layer-name lookup (the physics layer table installs its own).
    void SetLayerLookup(LayerLookup lookup) { _layers = std::move(lookup); }
    const LayerLookup& Layers() const { return _layers; }

    // The template of that name, from the cache or loaded and checked now.
    Result<TemplateRef> LoadTemplate(std::string_view name);
    // The scene of that name, loaded and checked now (scenes are not cached; the templates they use are).
    Result<std::shared_ptr<const SceneContent>> LoadScene(std::string_view name);

    // True when the template is in the cache.
    bool IsCached(std::string_view name) const;
    // Number of cached templates.
    std::size_t CachedCount() const { return _cache.size(); }
    // Forgets every cached template (instances and references keep theirs).
    void ClearCache() { _cache.clear(); }

    // The file of a template name.
    std::string TemplateFile(std::string_view name) const;
    // The file of a scene name.
    std::string SceneFile(std::string_view name) const;

private:
    friend class LoadSession;

    std::string _root;
    ComponentRegistry _components;
    AssetDatabase _assets;
    LayerLookup _layers;
    std::unordered_map<std::string, std::shared_ptr<const Template>> _cache;
};

} // namespace furnish
