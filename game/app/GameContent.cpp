#include "game/app/GameContent.h"

#include "engine/animation/AnimationContent.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/JsonFile.h"
#include "engine/graphics/GraphicsContent.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/Shader.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiComponents.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gui/GuiComponents.h"
#include "game/interiors/InteriorsComponents.h"
#include "game/room/RoomComponents.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace furnish {

namespace {
std::optional<Color> ParseMaterialColor(const rapidjson::Value& value) {
    if (value.IsString()) {
        const std::string text = value.GetString();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return std::nullopt;
        }
        float channels[4] = {1, 1, 1, 1};
        for (std::size_t index = 0; index * 2 + 1 < text.size(); ++index) {
            const std::string pair = text.substr(1 + index * 2, 2);
            char* end = nullptr;
            const long number = std::strtol(pair.c_str(), &end, 16);
            if (end != pair.c_str() + 2) {
                return std::nullopt;
            }
            channels[index] = static_cast<float>(number) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    if (value.IsArray() && (value.Size() == 3 || value.Size() == 4)) {
        float channels[4] = {1, 1, 1, 1};
        for (rapidjson::SizeType index = 0; index < value.Size(); ++index) {
            if (!value[index].IsNumber()) {
                return std::nullopt;
            }
            channels[index] = value[index].GetFloat();
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    return std::nullopt;
}
} // namespace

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
    _resources.SetLayerLookup([](std::string_view name) { return PhysicsLayers::LayerFromName(name); });
    RegisterGraphicsAssets(_resources.Assets());
    RegisterAnimationAssets(_resources.Assets(), _animations);
    RegisterLevelAssets(_resources);
}

Result<void> GameContent::LoadMaterials() {
    const std::string file = (std::filesystem::path(_resources.Root()) / "materials.json").string();
    Result<std::string> text = ReadTextFile(file);
    if (!text) {
        return Failure{text.Error()};
    }
    rapidjson::Document root;
    if (Result<void> parsed = ParseJson(text.Value(), file, root); !parsed) {
        return parsed;
    }
    if (!root.IsObject()) {
        return Failure{fmt::format("{}: expected an object of materials by name", file)};
    }
    for (auto member = root.MemberBegin(); member != root.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        const rapidjson::Value& entry = member->value;
        if (!entry.IsObject() || !entry.HasMember("shader") || !entry["shader"].IsString()) {
            return Failure{fmt::format("{}: material '{}': needs a \"shader\" name", file, name)};
        }
        const Shader* shader = Shader::Find(entry["shader"].GetString());
        if (!shader) {
            return Failure{
                fmt::format("{}: material '{}': no shader '{}'", file, name, entry["shader"].GetString())};
        }
        MaterialPtr material = Material::Create(name, shader);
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

void GameContent::InstallSceneSource(SceneManager& scenes) {
    scenes.SetSource(MakeContentSceneSource(_resources));
}

} // namespace furnish
