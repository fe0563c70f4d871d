#pragma once

// The `check` subcommand: loads every template, scene and level of a content
// root through GameContent, and then enforces what the game relies on and the
// loader cannot see: rooms with wall markers on +X and +Z, a floor surface over
// their cell grid, floor cells under floor groups and design variants; items
// with the connecting surface as child 0 and the model as child 1, an item
// controller with "IsTaken" and a footprint of at least one cell; footprint
// templates whose cells match the floor cells; levels with a room and at least
// one item. Each fault names the file and the object.

#include "engine/core/Math.h"
#include "game/app/GameContent.h"

#include <optional>
#include <string>
#include <vector>

namespace furnish {

class Template;
class TemplateView;

class ContentChecker {
public:
    // The footprint templates the item kinds load by name.
    static constexpr const char* FOOTPRINT = "DimensionsCell_Object";
    static constexpr const char* WALL_FOOTPRINT = "DimensionsCell_Object_Wall";
    // The scene the game starts in.
    static constexpr const char* GAME_SCENE = "Game_Scene";

    explicit ContentChecker(std::string contentRoot);

    // Runs every check; returns the faults found, each "file: object: problem".
    std::vector<std::string> Run();

    // What was looked at, for the summary line.
    std::size_t TemplateCount() const { return _templateCount; }
    std::size_t SceneCount() const { return _sceneCount; }
    std::size_t LevelCount() const { return _levelCount; }

private:
    // A footprint template's cell: its size and, for wall cells, the height band of its sensors.
    struct FootprintCell {
        Vec3 size{0.0f};
        float sensorBottom = 0.0f;
        float sensorTop = 0.0f;
    };

    void Fault(const std::string& file, const std::string& object, const std::string& problem);
    std::vector<std::string> Names(const std::string& folder);
    // Every sound recipe makes a clip, and every sound the game plays has one.
    void CheckSounds();
    void CheckFootprint(const char* name, bool isWall);
    void CheckTemplate(const Template& loaded);
    // Positions, scales and collider sizes within the range the game can work with.
    void CheckNumbers(const std::string& file, const TemplateView& view);
    void CheckRoom(const Template& loaded, const TemplateView& view);
    void CheckItem(const Template& loaded, const TemplateView& view);
    void CheckScene(const std::string& name);
    void CheckLevel(const std::string& name);

    GameContent _content;
    std::vector<std::string> _faults;
    std::optional<FootprintCell> _footprintCell;
    std::optional<FootprintCell> _wallFootprintCell;
    std::size_t _templateCount = 0;
    std::size_t _sceneCount = 0;
    std::size_t _levelCount = 0;
};

} // namespace furnish
