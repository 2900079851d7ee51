#pragma once

// The player's sound settings from the home screen's panel, kept in the preferences: the music
// volume and sound on or off. The speakers get the volume while sound is on and silence while it
// is off; the game's own volume changes around ads leave this level alone, and a saved song keeps
// the mix's full level.
class SoundSettings {
public:
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kSoundOnKey = "SoundOn";

    // 0..1; full until the player moves the slider.
    static float MusicVolume();
    static void SetMusicVolume(float volume);
    // On until the player switches it off.
    static bool SoundOn();
    static void SetSoundOn(bool on);
    // Hands the saved level to the speakers; the setters do it themselves.
    static void Apply();
};
