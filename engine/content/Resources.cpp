/*
 * Makes itself the single current content database and answers loads by name. A template comes
 * from the cache if it is there; otherwise a new LoadSession loads it and is committed only on
 * success, so a failed load drops what it had gathered along with the session. A scene is read
 * anew on each call, but the templates it pulled in are committed in the same way.
 */
#include "engine/content/Resources.h"

#include "engine/content/LoadSession.h"
#include "engine/content/SceneContent.h"
#include "engine/content/Template.h"

#include <cassert>

namespace furnish {

namespace {
Resources* currentResources = nullptr;
} // namespace

Resources::Resources(std::string contentRoot) : _root(std::move(contentRoot)), _layers(DefaultLayerLookup()) {
    assert(!currentResources && "only one content database at a time");
    currentResources = this;
}

Resources::~Resources() {
    currentResources = nullptr;
}

Resources& Resources::Current() {
    assert(currentResources && "no content database");
    return *currentResources;
}

bool Resources::HasCurrent() {
    return currentResources != nullptr;
}

Result<TemplateRef> Resources::LoadTemplate(std::string_view name) {
    if (const auto cached = _cache.find(std::string(name)); cached != _cache.end()) {
        return TemplateRef(cached->second);
    }
    LoadSession session(*this);
    // The empty site marks the outermost load, so messages start with the file instead of a place
    // of use.
    Result<std::shared_ptr<const Template>> loaded = session.LoadTemplate(name, "");
    if (!loaded) {
        return Failure{loaded.Error()};
    }
    session.Commit();
    return TemplateRef(std::move(loaded).Value());
}

Result<std::shared_ptr<const SceneContent>> Resources::LoadScene(std::string_view name) {
    LoadSession session(*this);
    Result<std::shared_ptr<const SceneContent>> loaded = session.LoadScene(name);
    if (loaded) {
        session.Commit();
    }
    return loaded;
}

bool Resources::IsCached(std::string_view name) const {
    return _cache.count(std::string(name)) != 0;
}

// Joins the parts without checking the name, which LoadSession does before it opens the file. Root
// "content" and name "boxes/Small" give "content/templates/boxes/Small.json".
std::string Resources::TemplateFile(std::string_view name) const {
    return _root + "/templates/" + std::string(name) + ".json";
}

std::string Resources::SceneFile(std::string_view name) const {
    return _root + "/scenes/" + std::string(name) + ".json";
}

} // namespace furnish
