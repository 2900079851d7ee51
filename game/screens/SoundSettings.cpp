/*
 * Keeps the two sound preferences, and folds both into the single output level that Apply hands to
 * the speakers after either setter.
 */
#include "game/screens/SoundSettings.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/store/Prefs.h"

// A stored value outside 0..1 is brought into range here as well.
float SoundSettings::MusicVolume() { return std::clamp(eng::Prefs::GetFloat(kMusicVolumeKey, 1.0f), 0.0f, 1.0f); }

void SoundSettings::SetMusicVolume(float volume) {
    eng::Prefs::SetFloat(kMusicVolumeKey, std::clamp(volume, 0.0f, 1.0f));
    Apply();
}

bool SoundSettings::SoundOn() { return eng::Prefs::GetInt(kSoundOnKey, 1) != 0; }

void SoundSettings::SetSoundOn(bool on) {
    eng::Prefs::SetInt(kSoundOnKey, on ? 1 : 0);
    Apply();
}

void SoundSettings::Apply() { eng::AudioListener::SetOutputVolume(SoundOn() ? MusicVolume() : 0.0f); }
