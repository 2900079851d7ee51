#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Toggle;
}

// The settings panel's choice of how the stage saves songs: on for Ogg Vorbis (small files, the
// default), off for WAV. Shows and keeps the player's choice in the preferences.
class SongFormatToggle : public eng::Component {
public:
    eng::Ref<eng::Toggle> toggle;
    eng::ObjectRef oggObj;  // shown while Ogg is chosen
    eng::ObjectRef wavObj;  // shown while WAV is chosen

    void Awake() override;

private:
    void Show(bool ogg);
};
