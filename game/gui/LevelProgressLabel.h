#pragma once

// Labels of the game screen that tell the player where they are: the level
// number and how many of the level's items have been placed. They follow the
// box controller of the gameplay controller and are rewritten only when the
// numbers change.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <cstddef>
#include <string>

namespace furnish {

class Text;
template <typename T>
class ComponentType;

class LevelProgressLabel : public Component {
public:
    // "Level 3": the stored level number, which keeps counting when the list starts again.
    static std::string LevelText(int levelNumber);
    // "2 of 5 placed".
    static std::string PlacedText(std::size_t placed, std::size_t total);

    // Content fields: "_levelLabel", "_placedLabel" (either may be left out).
    static void Describe(ComponentType<LevelProgressLabel>& type);

protected:
    // Shows the numbers of now at once, so a label never shows the previous level's.
    void OnBecameActive() override;
    void Update() override;

private:
    void Refresh();

    Ref<Text> _levelLabel;
    Ref<Text> _placedLabel;
    int _shownLevel = -1;
    std::size_t _shownPlaced = 0;
    std::size_t _shownTotal = 0;
};

} // namespace furnish
