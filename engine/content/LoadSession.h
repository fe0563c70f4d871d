#pragma once

// One top-level load with everything it pulls in (internal to the loader).
// Templates loaded on the way are kept aside and reach the cache only when the
// whole load succeeds; the chain of templates being loaded detects cycles.

#include "engine/core/Result.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace furnish {

class Resources;
class SceneContent;
class Template;

class LoadSession {
public:
    // Templates that use templates, or name them in fields, at most this deep: each level of the
    // chain is a nested compile on the stack.
    static constexpr std::size_t TEMPLATE_DEPTH_LIMIT = 64;

    explicit LoadSession(Resources& resources);

    // The named template, loaded if needed; `site` says where it is named ("" for the load
    // asked for by the caller), and every failure is one whole message.
    Result<std::shared_ptr<const Template>> LoadTemplate(std::string_view name, const std::string& site);
    // The named scene.
    Result<std::shared_ptr<const SceneContent>> LoadScene(std::string_view name);
    // Moves the templates of a successful load into the cache.
    void Commit();

    // The content database the load reads from.
    Resources& Content() { return _resources; }

private:
    Result<void> CheckName(std::string_view name, const std::string& where) const;

    Resources& _resources;
    std::vector<std::string> _loading;
    std::unordered_map<std::string, std::shared_ptr<const Template>> _loaded;
};

} // namespace furnish
