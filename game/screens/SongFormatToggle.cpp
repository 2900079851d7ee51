/*
 * Shows the stored save format on a toggle and its two labels, and stores the new choice when the
 * toggle changes.
 */
#include "game/screens/SongFormatToggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"
#include "game/core/SongLibrary.h"

void SongFormatToggle::Awake() {
    const bool ogg = SongLibrary::SavedFormat() == SongFormat::Ogg;
    Show(ogg);
    if (!toggle) return;
    // Set silently, so showing the stored choice doesn't count as a change.
    toggle->SetIsOnWithoutNotify(ogg);
    eng::Ref<SongFormatToggle> self(this);
    toggle->onValueChanged.AddListener([self](bool on) {
        SongLibrary::SetSavedFormat(on ? SongFormat::Ogg : SongFormat::Wav);
        if (self) self->Show(on);
    });
}

void SongFormatToggle::Show(bool ogg) {
    if (oggObj) oggObj->SetActive(ogg);
    if (wavObj) wavObj->SetActive(!ogg);
}
