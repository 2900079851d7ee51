/*
 * Gives a component one mixer voice and answers questions about its state before the mixer has
 * caught up. Setters record the wanted state locally and pass it on through Voice(), which creates
 * the mixer voice on demand. Getters compare the mixer's published clock with the clock noted at
 * the change: until it has moved past, the local value is reported, afterwards the mixer's. The
 * listener settings live in file-wide variables, so they keep their values while no audio system
 * exists.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace eng {
namespace {

bool g_paused = false;
float g_volume = 1;
float g_outputVolume = 1;

}  // namespace

void AudioSource::Awake() {
    _volume = std::clamp(_volume, 0.0f, 1.0f);  // a template may name any number
    Voice();
}

// Sources made before the audio system (templates, tests) get their voice on first use.
AudioMixer* AudioSource::Voice() {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return nullptr;
    if (!_voice) {
        _voice = audio->mixer().CreateVoice();
        if (_clip) audio->mixer().SetClip(*_voice, _clip);
    }
    return &audio->mixer();
}

void AudioSource::OnDestroy() {
    if (AudioSystem* audio = AudioSystem::Current(); audio && _voice) audio->mixer().DestroyVoice(*_voice);
    _voice.reset();
}

int AudioSource::rate() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->mixer().rate() : kDefaultOutputRate;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    _clip = std::move(clip);
    _playing = false;
    // The mixer rewinds the voice with the new clip, so an older requested position must not be
    // reported any more.
    _playClock.reset();
    _pendingPosition.reset();
    if (AudioMixer* mixer = Voice()) mixer->SetClip(*_voice, _clip);
}

void AudioSource::Play() {
    _playing = true;
    AudioMixer* mixer = Voice();
    if (!mixer) return;
    // With no schedule open, scheduleSample() is -1 and the published clock wins; inside one, the
    // later scheduled sample does.
    _playClock = std::max(mixer->sampleClock(), mixer->scheduleSample());
    // The public loop field is sent only here, so changing it during playback reaches the mixer
    // with the next Play.
    mixer->SetLoop(*_voice, loop);
    mixer->SetVolume(*_voice, _volume);
    mixer->Play(*_voice);
}

void AudioSource::Pause() {
    _playing = false;
    if (AudioMixer* mixer = Voice()) mixer->Pause(*_voice);
}

void AudioSource::Stop() {
    _playing = false;
    _pendingPosition.reset();
    if (AudioMixer* mixer = Voice()) mixer->Stop(*_voice);
}

bool AudioSource::isPlaying() const {
    if (!_playing) return false;
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !_voice || loop || !_playClock) return true;
    // A clip that does not loop stops by itself once the mixer has played it out.
    return audio->mixer().sampleClock() <= *_playClock || audio->mixer().VoicePlaying(*_voice);
}

void AudioSource::SetVolume(float volume) {
    _volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    if (AudioMixer* mixer = Voice()) mixer->SetVolume(*_voice, _volume);
}

int64_t AudioSource::timeSamples() const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !_voice) return _pendingPosition ? _pendingPosition->frame : 0;
    // Until the mixer has rendered past the change, the position asked for is the answer.
    if (_pendingPosition && audio->mixer().sampleClock() <= _pendingPosition->atClock) return _pendingPosition->frame;
    return audio->mixer().VoicePosition(*_voice);
}

void AudioSource::SetTimeSamples(int64_t frame) {
    // A clip of 1000 samples turns 1000 into 999 and -5 into 0. Without a clip the frame passes on
    // unchanged.
    if (_clip && _clip->samples() > 0) frame = std::min<int64_t>(std::max<int64_t>(frame, 0), _clip->samples() - 1);
    AudioMixer* mixer = Voice();
    // A scheduled jump is not heard before its sample; until then the voice's own position is the answer.
    if (!mixer || mixer->scheduleSample() < 0) _pendingPosition = Pending{frame, mixer ? mixer->sampleClock() : 0};
    if (mixer) mixer->SetPosition(*_voice, frame);
}

float AudioSource::time() const { return static_cast<float>(timeSamples()) / static_cast<float>(rate()); }

// Computed in double and rounded, so 0.5 seconds at 48000 Hz becomes frame 24000.
void AudioSource::SetTime(float seconds) { SetTimeSamples(std::llround(static_cast<double>(seconds) * rate())); }

bool AudioListener::pause() { return g_paused; }

void AudioListener::SetPause(bool paused) {
    g_paused = paused;
    if (AudioSystem* audio = AudioSystem::Current()) audio->mixer().SetMasterPause(paused);
}

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float volume) {
    // The value is kept as given, so volume() may return a number outside 0..1 although the mixer
    // clamps its own copy.
    g_volume = volume;
    if (AudioSystem* audio = AudioSystem::Current()) audio->mixer().SetMasterVolume(volume);
}

float AudioListener::outputVolume() { return g_outputVolume; }

void AudioListener::SetOutputVolume(float volume) {
    g_outputVolume = volume;
    if (AudioSystem* audio = AudioSystem::Current()) audio->mixer().SetOutputVolume(volume);
}

}  // namespace eng
