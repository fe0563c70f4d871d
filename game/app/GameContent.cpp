/*
 * Fills the resource database with component types, layer names and asset kinds, then readies a
 * run on top of it. The constructor does all the registering, so names in the data can be resolved
 * once scenes are read. PrepareRun takes the materials first and installs the scene source last,
 * so a fault in the materials returns before the scene manager is given its source. Faults are
 * returned as Result values, not thrown, and the materials themselves go into the shared
 * MaterialLibrary, not into a member here.
 */
#include "game/app/GameContent.h"

#include "game/app/AppComponents.h"
#include "game/app/GameLayers.h"
#include "game/app/MaterialColor.h"
#include "game/consent/ConsentComponents.h"
#include "game/remotes/RemoteConfigAssets.h"
#include "game/remotes/RemotesComponents.h"

#include "engine/animation/AnimationContent.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/JsonFile.h"
#include "engine/graphics/GraphicsContent.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialAsset.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/Shader.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiComponents.h"
#include "game/advertising/AdvertisingComponents.h"
#include "game/analytics/AnalyticsComponents.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gui/GuiComponents.h"
#include "game/interiors/InteriorsComponents.h"
#include "game/room/RoomComponents.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

namespace furnish {

// Both members take the same root, the animation library its "animations" subfolder. _animations
// is declared after _resources but is already built when the body runs, so it can be handed to
// RegisterAnimationAssets.
GameContent::GameContent(std::string contentRoot)
    : _resources(contentRoot), _animations((std::filesystem::path(contentRoot) / "animations").string()) {
    ComponentRegistry& components = _resources.Components();
    RegisterPhysicsComponents(components);
    RegisterGraphicsComponents(components);
    RegisterAnimationComponents(components);
    RegisterUiComponents(components);
    RegisterGameplayComponents(components);
    RegisterRoomComponents(components);
    RegisterInteriorsComponents(components);
    RegisterGuiComponents(components);
    RegisterAppComponents(components);
    RegisterRemotesComponents(components);
    RegisterConsentComponents(components);
    RegisterAdvertisingComponents(components);
    RegisterAnalyticsComponents(components);
    NameGameLayers();
    // The lookup holds no copy of the names: it asks PhysicsLayers at each call, so names set
    // after this point are found too.
    _resources.SetLayerLookup([](std::string_view name) { return PhysicsLayers::LayerFromName(name); });
    RegisterGraphicsAssets(_resources.Assets());
    RegisterAnimationAssets(_resources.Assets(), _animations);
    RegisterLevelAssets(_resources);
    RegisterRemoteConfigAssets(_resources);
}

// Checks and adds one entry at a time and stops at the first fault, so the materials before the
// faulty entry are already in the library when a failure is returned.
Result<void> GameContent::LoadMaterials() {
    const std::string file = (std::filesystem::path(_resources.Root()) / "materials.json").string();
    Result<std::string> text = ReadTextFile(file);
    if (!text) {
        return Failure{fmt::format("{}: {}", file, text.Error())};
    }
    rapidjson::Document root;
    if (Result<void> parsed = ParseJson(text.Value(), file, root); !parsed) {
        return parsed;
    }
    if (!root.IsObject()) {
        return Failure{fmt::format("{}: expected an object of materials by name", file)};
    }
    // RapidJSON keeps repeated keys when it parses, and a lookup by name finds just one of them,
    // so a repeated material name needs this separate check. The same goes for the keys inside an
    // entry, below.
    if (Result<void> unique = CheckDuplicateKeys(root, file); !unique) {
        return unique;
    }
    for (auto member = root.MemberBegin(); member != root.MemberEnd(); ++member) {
        // The shortened name is for messages only; the material itself is created under the full
        // member name.
        const std::string name = Shortened(StringOf(member->name));
        const rapidjson::Value& entry = member->value;
        if (!entry.IsObject() || !entry.HasMember("shader") || !entry["shader"].IsString()) {
            return Failure{fmt::format("{}: material '{}': needs a \"shader\" name", file, name)};
        }
        const std::string site = fmt::format("{}: material '{}'", file, name);
        if (Result<void> unique = CheckDuplicateKeys(entry, site); !unique) {
            return unique;
        }
        // Unknown keys are refused so that a misspelt one, such as "colour", is reported instead
        // of leaving the material without its colour.
        for (auto key = entry.MemberBegin(); key != entry.MemberEnd(); ++key) {
            if (StringOf(key->name) != "shader" && StringOf(key->name) != "color") {
                return Failure{fmt::format("{}: unknown key '{}' (a material takes shader, color)", site,
                                           Shortened(StringOf(key->name)))};
            }
        }
        const Shader* shader = Shader::Find(entry["shader"].GetString());
        if (!shader) {
            return Failure{fmt::format("{}: no shader '{}'", site, Shortened(StringOf(entry["shader"])))};
        }
        MaterialPtr material = Material::Create(std::string(StringOf(member->name)), shader);
        // The colour is optional: without the key the material keeps the one Material::Create gave
        // it. A key that is there but cannot be parsed is a failure.
        if (entry.HasMember("color")) {
            std::optional<Color> color = ParseMaterialColor(entry["color"]);
            if (!color) {
                return Failure{fmt::format(
                    "{}: material '{}': color: expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]", file,
                    name)};
            }
            material->SetColor(*color);
        }
        MaterialLibrary::Add(std::move(material));
    }
    return {};
}

Result<void> GameContent::PrepareRun(SceneManager& scenes) {
    const std::string materialsFile = (std::filesystem::path(_resources.Root()) / "materials.json").string();
    std::error_code missing;
    // With the error_code overload, exists answers false on a file system error instead of
    // throwing, so an unreachable file takes the same path as a missing one.
    if (std::filesystem::exists(materialsFile, missing)) {
        if (Result<void> materials = LoadMaterials(); !materials) {
            return materials;
        }
    } else {
        // Content that draws nothing runs without shared materials; a name that would have come
        // from the missing file names that file as the cause, not just the material.
        const Result<std::string> unread = ReadTextFile(materialsFile);
        // The read is expected to fail and supply the reason. If it succeeds, the file came into
        // being after the check above, and there is no error text to quote.
        const std::string cause = fmt::format(
            "{}: {}", materialsFile, unread ? "it appeared while the content was prepared" : unread.Error());
        // The loader can be called long after this method has returned, so it captures the cause
        // by value.
        _resources.Assets().RegisterLoadedKind<MaterialAsset>(
            [cause](std::string_view name) -> Result<MaterialPtr> {
                // The library is asked first, so materials that were added by other means are
                // still found without the file.
                if (MaterialLibrary::Contains(name)) {
                    return MaterialLibrary::Find(name);
                }
                return Failure{cause};
            });
    }
    InstallSceneSource(scenes);
    return {};
}

void GameContent::InstallSceneSource(SceneManager& scenes) {
    scenes.SetSource(MakeContentSceneSource(_resources));
}

} // namespace furnish
