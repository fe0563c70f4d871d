/*
 * Connects the audio mixer to the player's options and to interface clicks for as long as the
 * component is active. Activation applies both switches and subscribes to their changes, the first
 * run starts the music, and deactivation undoes the subscriptions and stops it. Each use of the
 * mixer first checks that one exists.
 */
#include "game/gameplay/GameAudio.h"

#include "engine/audio/AudioMixer.h"
#include "engine/content/ComponentType.h"
#include "engine/ui/Selectable.h"
#include "game/gameplay/GameFeedback.h"
#include "game/persistence/PlayerOptions.h"

namespace furnish {

void GameAudio::OnBecameActive() {
    // Applied by hand before subscribing, so the mixer matches the stored options without waiting
    // for a change.
    SoundSwitched(PlayerOptions::SoundOn().Value());
    MusicSwitched(PlayerOptions::MusicOn().Value());
    PlayerOptions::SoundOn().OnValueChanged.Add(this, &GameAudio::SoundSwitched);
    PlayerOptions::MusicOn().OnValueChanged.Add(this, &GameAudio::MusicSwitched);
    Selectable::OnAnyClick.Add(this, &GameAudio::AnyClick);
}

void GameAudio::OnFirstRun() {
    // After the first frame's set-up, so the music's line follows the level's first lines.
    if (AudioMixer* mixer = AudioMixer::Current()) {
        mixer->PlayMusic(_music);
    }
}

void GameAudio::OnBecameInactive() {
    // Mirrors the three additions in OnBecameActive; keep the two lists in step.
    PlayerOptions::SoundOn().OnValueChanged.Remove(this, &GameAudio::SoundSwitched);
    PlayerOptions::MusicOn().OnValueChanged.Remove(this, &GameAudio::MusicSwitched);
    Selectable::OnAnyClick.Remove(this, &GameAudio::AnyClick);
    if (AudioMixer* mixer = AudioMixer::Current()) {
        mixer->StopMusic();
    }
}

void GameAudio::SoundSwitched(std::int32_t on) {
    if (AudioMixer* mixer = AudioMixer::Current()) {
        // Zero is off, and any other number counts as on.
        mixer->SetEffectsOn(on != 0);
    }
}

void GameAudio::MusicSwitched(std::int32_t on) {
    if (AudioMixer* mixer = AudioMixer::Current()) {
        mixer->SetMusicOn(on != 0);
    }
}

void GameAudio::AnyClick() {
    PlayGameSound(GameSound::TAP);
}

void GameAudio::Describe(ComponentType<GameAudio>& type) {
    type.Field("_music", &GameAudio::_music);
}

} // namespace furnish
