#pragma once

// What the game makes the player hear and feel: the effect sounds by name and
// the buzz of a placement. Each call respects the player's switches.

#include <string_view>

namespace furnish {

namespace GameSound {
inline constexpr std::string_view BOX_OPEN = "box_open";
inline constexpr std::string_view LIFT = "lift";
inline constexpr std::string_view PLACE = "place";
inline constexpr std::string_view REFUSED = "refused";
inline constexpr std::string_view READY = "ready";
inline constexpr std::string_view COINS = "coins";
inline constexpr std::string_view TAP = "tap";
inline constexpr std::string_view MUSIC = "music";
// Every sound the game asks for, so the content check can tell a missing one.
inline constexpr std::string_view ALL[] = {BOX_OPEN, LIFT, PLACE, REFUSED, READY, COINS, TAP, MUSIC};
} // namespace GameSound

// Plays an effect on the run's mixer (nothing without one; the mixer knows the sound switch).
void PlayGameSound(std::string_view name);

// A short buzz, when the player's vibration switch is on; traced as "vibration" wherever it is
// asked for, also where the device has none.
void VibrateForPlacement();

} // namespace furnish
