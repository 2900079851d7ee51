#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/template/ComponentRegistry.h"

namespace eng {

// The volume is read straight into the source: a dormant template object must not claim a voice.
void RegisterAudioTypes() {
    ComponentRegistry::Instance()
        .Register<AudioSource>("AudioSource")
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::_volume);
}

}  // namespace eng
