/*
 * Runs one load from a name to a finished template or scene: check the name, read the file, parse
 * it, compile it, wrap the tree. Compiling calls back into LoadTemplate for the templates a file
 * names, so the two recurse; _loading holds the names of the chain now open and _loaded the
 * templates already finished. Both the shared cache and _loaded are searched before a file is
 * read. The cache changes only in Commit, so a session dropped without it leaves the cache as it
 * was.
 */
#include "engine/content/LoadSession.h"

#include "engine/content/JsonFile.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneContent.h"
#include "engine/content/Template.h"
#include "engine/content/TreeCompiler.h"

#include <fmt/format.h>

#include <algorithm>

namespace furnish {

LoadSession::LoadSession(Resources& resources) : _resources(resources) {}

Result<void> LoadSession::CheckName(std::string_view name, const std::string& where) const {
    // Names are relative paths below the content folders; nothing may climb out of them.
    const bool climbs = name.find("..") != std::string_view::npos;
    // The ".." test looks for the two dots anywhere, so "a..b" is refused along with "../a", while
    // "boxes/Small" passes.
    if (name.empty() || name.front() == '/' || name.back() == '/' || climbs ||
        name.find('\\') != std::string_view::npos) {
        return Failure{fmt::format("{}: '{}' is not a valid content name", where, Shortened(name))};
    }
    return {};
}

Result<std::shared_ptr<const Template>> LoadSession::LoadTemplate(std::string_view name,
                                                                  const std::string& site) {
    const std::string file = _resources.TemplateFile(name);
    if (Result<void> valid = CheckName(name, site.empty() ? file : site); !valid) {
        return Failure{valid.Error()};
    }
    const std::string key(name);
    if (const auto cached = _resources._cache.find(key); cached != _resources._cache.end()) {
        return cached->second;
    }
    if (const auto loaded = _loaded.find(key); loaded != _loaded.end()) {
        return loaded->second;
    }
    // The chain starts at the earlier use of the same name: with X, A and B open, asking for A
    // reports "A -> B -> A" and leaves X out.
    if (const auto open = std::find(_loading.begin(), _loading.end(), key); open != _loading.end()) {
        std::string chain;
        for (auto step = open; step != _loading.end(); ++step) {
            chain += *step + " -> ";
        }
        return Failure{fmt::format("{}: template cycle: {}{}", site, chain, key)};
    }
    // With 64 names open, the next one is refused before its file is read.
    if (_loading.size() >= TEMPLATE_DEPTH_LIMIT) {
        return Failure{fmt::format("{}: templates nest deeper than {} levels (from '{}' down to '{}')", site,
                                   TEMPLATE_DEPTH_LIMIT, _loading.front(), key)};
    }
    Result<std::string> text = ReadTextFile(file);
    if (!text) {
        if (site.empty()) {
            return Failure{fmt::format("{}: template '{}' not found ({})", Shortened(file), Shortened(key),
                                       text.Error())};
        }
        return Failure{
            fmt::format("{}: template '{}' not found (no file {})", site, Shortened(key), Shortened(file))};
    }
    rapidjson::Document document;
    Result<ContentTree> tree = Failure{};
    if (Result<void> parsed = ParseJson(text.Value(), file, document); !parsed) {
        tree = Failure{parsed.Error()};
    } else {
        // The name stays on the chain just while its own file compiles. It must come off after a
        // failure too, or the chain would no longer match the compiles in progress.
        _loading.push_back(key);
        tree = TreeCompiler(*this, file).CompileTemplate(document);
        _loading.pop_back();
    }
    if (!tree) {
        if (site.empty()) {
            return Failure{tree.Error()};
        }
        // Every level of the chain adds its own suffix, so a message reads from the faulty file
        // outwards to the first use.
        return Failure{fmt::format("{} (in template '{}' used at {})", tree.Error(), key, site)};
    }
    auto result = std::make_shared<const Template>(key, file, std::move(tree).Value());
    _loaded.emplace(key, result);
    return result;
}

Result<std::shared_ptr<const SceneContent>> LoadSession::LoadScene(std::string_view name) {
    const std::string file = _resources.SceneFile(name);
    if (Result<void> valid = CheckName(name, file); !valid) {
        return Failure{valid.Error()};
    }
    Result<std::string> text = ReadTextFile(file);
    if (!text) {
        return Failure{
            fmt::format("{}: scene '{}' not found ({})", Shortened(file), Shortened(name), text.Error())};
    }
    rapidjson::Document document;
    if (Result<void> parsed = ParseJson(text.Value(), file, document); !parsed) {
        return Failure{parsed.Error()};
    }
    // A scene is not put on the chain: LoadTemplate looks in the template folder, so no template
    // can lead back to a scene.
    Result<ContentTree> tree = TreeCompiler(*this, file).CompileScene(document);
    if (!tree) {
        return Failure{tree.Error()};
    }
    return std::make_shared<const SceneContent>(std::string(name), file, std::move(tree).Value());
}

void LoadSession::Commit() {
    for (auto& [name, loaded] : _loaded) {
        // emplace leaves a name that is already cached with its present template.
        _resources._cache.emplace(name, std::move(loaded));
    }
    _loaded.clear();
}

} // namespace furnish
