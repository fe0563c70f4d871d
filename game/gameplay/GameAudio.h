#pragma once

// The game's side of the mixer: it plays the music loop while the game scene
// runs, follows the player's sound and music switches, and gives every button
// and toggle its tap.

#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace furnish {

template <typename T>
class ComponentType;

class GameAudio : public Component {
public:
    // Content field: "_music" (the name of the music loop).
    static void Describe(ComponentType<GameAudio>& type);

protected:
    void OnBecameActive() override;
    void OnFirstRun() override;
    void OnBecameInactive() override;

private:
    void SoundSwitched(std::int32_t on);
    void MusicSwitched(std::int32_t on);
    void AnyClick();

    std::string _music = "music";
};

} // namespace furnish
