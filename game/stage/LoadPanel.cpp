/*
 * Adds up frame times from zero after each enable; the update after the sum reaches _timeTimer
 * hides the object and shows the tip.
 */
#include "game/stage/LoadPanel.h"

#include "engine/core/Time.h"
#include "game/tables/LanguagesTable.h"
#include "game/ui/TipWindow.h"

void LoadPanel::OnEnable() { _time = 0; }

void LoadPanel::Update() {
    if (_time < _timeTimer) {
        _time += eng::Time::deltaTime();
        return;
    }
    gameObject()->SetActive(false);
    TipWindow::Instance().Show(LanguagesTable::Instance().Name("nonet"));
    _time = 0;
}
