#pragma once

namespace eng {

// Makes the audio component types nameable in templates.
void RegisterAudioTypes();

}  // namespace eng
