#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/AudioCommand.h"
#include "engine/core/Component.h"

namespace eng {

class AudioClip;
class AudioMixer;

// One voice of the mixer on an object (one per performer slot). Changes made in a frame reach
// the mixer together at the end of the frame, so sources started in one frame start on one sample.
// Changes made inside an AudioSystem::Schedule scope apply on that scope's sample instead; a
// SetTimeSamples to the very position the voice has then is no rewind (no cross-fade).
class AudioSource : public Component {
public:
    bool loop = false;

    void Awake() override;
    void OnDestroy() override;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // Stops the source and rewinds it.
    void SetClip(std::shared_ptr<AudioClip> clip);

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const;

    // The volume asked for last, also before a scheduled change is heard.
    float volume() const { return _volume; }
    void SetVolume(float volume);

    // Position in seconds; setting it lands on the nearest sample. A position scheduled for a later
    // sample is reported once the mixer has played past that sample.
    float time() const;
    void SetTime(float seconds);
    int64_t timeSamples() const;
    void SetTimeSamples(int64_t frame);

private:
    friend void RegisterAudioTypes();
    struct Pending {
        int64_t frame;
        int64_t atClock;
    };
    int rate() const;
    AudioMixer* Voice();

    std::optional<VoiceId> _voice;
    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;
    bool _playing = false;
    std::optional<int64_t> _playClock;  // mixer sample from which Play is heard
    std::optional<Pending> _pendingPosition;
};

// The global pause flag and volume of everything that sounds, and the player's own level at the
// speakers (see AudioMixer::SetOutputVolume), which the game's volume changes leave alone.
class AudioListener {
public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float volume);
    static float outputVolume();
    static void SetOutputVolume(float volume);
};

}  // namespace eng
