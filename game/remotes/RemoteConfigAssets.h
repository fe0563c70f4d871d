#pragma once

// The asset kinds that let a component field name a tunable value: any kind
// (RemoteConfigAsset, for the remote-configuration controller's list) or one
// of the four (for the readers of a value).

#include "engine/core/Result.h"
#include "game/remotes/RemoteConfig.h"

#include <memory>
#include <string_view>

namespace furnish {

class Resources;

struct RemoteConfigAsset {
    static constexpr std::string_view KIND_NAME = "remote config";
    using Handle = std::shared_ptr<RemoteConfig>;
};
struct RemoteConfigBoolAsset {
    static constexpr std::string_view KIND_NAME = "remote bool";
    using Handle = std::shared_ptr<RemoteConfigBool>;
};
struct RemoteConfigIntAsset {
    static constexpr std::string_view KIND_NAME = "remote int";
    using Handle = std::shared_ptr<RemoteConfigInt>;
};
struct RemoteConfigFloatAsset {
    static constexpr std::string_view KIND_NAME = "remote float";
    using Handle = std::shared_ptr<RemoteConfigFloat>;
};
struct RemoteConfigStringAsset {
    static constexpr std::string_view KIND_NAME = "remote string";
    using Handle = std::shared_ptr<RemoteConfigString>;
};

// Reads <content>/remotes/<name>.json; a fault names the file and the field.
class RemoteConfigLoader {
public:
    static Result<std::shared_ptr<RemoteConfig>> Load(const std::string& file, std::string_view name);
};

// Registers the five kinds, read from the content's "remotes" folder; each name is loaded once.
void RegisterRemoteConfigAssets(Resources& resources);

} // namespace furnish
