#pragma once

// Named assets of every kind that content can refer to. A subsystem that owns
// assets (meshes, materials, sprites) registers its kind with a lookup from
// name to handle; the loader resolves every AssetRef field through it, so a
// misspelt name fails the load instead of showing nothing at run time.

#include "engine/core/Result.h"

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace furnish {

class AssetDatabase {
public:
    // Registers (or replaces) the lookup of an asset kind; Kind names itself with KIND_NAME.
    template <typename Kind>
    void RegisterKind(std::function<std::optional<typename Kind::Handle>(std::string_view name)> lookup) {
        Entry& entry = _kinds[typeid(Kind)];
        entry.name = std::string(Kind::KIND_NAME);
        entry.lookup = [lookup = std::move(lookup)](std::string_view name) -> Result<std::any> {
            std::optional<typename Kind::Handle> handle = lookup(name);
            return handle ? Result<std::any>(std::any(std::move(*handle))) : Result<std::any>(Failure{});
        };
    }
    // The same for a kind whose assets are loaded from files: a failed lookup says why, and the
    // reason becomes part of the message of the load that named the asset.
    template <typename Kind>
    void RegisterLoadedKind(std::function<Result<typename Kind::Handle>(std::string_view name)> lookup) {
        Entry& entry = _kinds[typeid(Kind)];
        entry.name = std::string(Kind::KIND_NAME);
        entry.lookup = [lookup = std::move(lookup)](std::string_view name) -> Result<std::any> {
            Result<typename Kind::Handle> handle = lookup(name);
            if (!handle) {
                return Failure{handle.Error()};
            }
            return std::any(std::move(handle).Value());
        };
    }

    // True when the kind has a lookup.
    bool HasKind(std::type_index kind) const { return _kinds.count(kind) != 0; }
    // The handle of the named asset of a kind; a failure says what was not found.
    Result<std::any> Resolve(std::type_index kind, std::string_view kindName, std::string_view name) const;
    // The handle of the named asset, when the kind is registered and knows the name.
    template <typename Kind>
    std::optional<typename Kind::Handle> Find(std::string_view name) const {
        Result<std::any> handle = Resolve(typeid(Kind), Kind::KIND_NAME, name);
        if (!handle) {
            return std::nullopt;
        }
        const auto* found = std::any_cast<typename Kind::Handle>(&handle.Value());
        return found ? std::optional<typename Kind::Handle>(*found) : std::nullopt;
    }

private:
    struct Entry {
        std::string name;
        std::function<Result<std::any>(std::string_view)> lookup; // an empty failure: not known
    };
    std::unordered_map<std::type_index, Entry> _kinds;
};

} // namespace furnish
