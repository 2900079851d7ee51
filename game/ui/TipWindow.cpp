/*
 * Shows one toast at a time: Show wraps the table lookup in a function, Open clears the old toast
 * and loads the template, and Present fills in the text and starts the timer that removes it. The
 * shown object and its pending removal are shared between calls, so a new toast must cancel the
 * old removal. Exceptions are logged and do not reach the caller.
 */
#include "game/ui/TipWindow.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/template/Template.h"
#include "engine/ui/Text.h"
#include "game/assets/AddressableUtil.h"
#include "game/core/GameLog.h"
#include "game/core/TimeEvent.h"
#include "game/core/TimerUtil.h"
#include "game/tables/LanguagesTable.h"

namespace {

void LogFailure(const std::exception& e) { GameLog::Error(std::string("ToastScript.show异常：") + e.what()); }

}  // namespace

void TipWindow::Show(const std::string& text) {
    // Captured by value: the lookup may run after the caller's string is gone.
    Open([text] { return LanguagesTable::Instance().Name(text); });
}

void TipWindow::Show(const std::string& key, const std::string& argument) {
    Open([key, argument] { return LanguagesTable::Instance().Name(key, argument); });
}

void TipWindow::Open(std::function<std::string()> wording) {
    try {
        if (!s_canvas) s_canvas = eng::Engine::Current().scene().Find("Canvas_High");
        if (_tipObj) {
            eng::DestroyImmediate(_tipObj.get());
            _tipObj.Reset();
        }
        // The old event destroys whatever _tipObj holds when it fires: a toast opened 0.6 s after
        // another would vanish after 0.4 s.
        CancelPendingDestroy();
        AddressableUtil::Instance().LoadPrefab(kPrefab, [this, wording](std::shared_ptr<eng::Template> prefab, bool) {
            // If the load ends after Open has returned, the outer catch no longer covers this
            // code.
            try {
                if (prefab) Present(prefab, wording());
            } catch (const std::exception& e) {
                LogFailure(e);
            }
        });
    } catch (const std::exception& e) {
        LogFailure(e);
    }
}

void TipWindow::Present(const std::shared_ptr<eng::Template>& prefab, const std::string& shown) {
    if (!s_canvas) throw std::runtime_error("no Canvas_High for the toast");
    // Two calls whose loads overlap both get here; the second reuses the first one's object and
    // replaces its text.
    if (!_tipObj) _tipObj = eng::Instantiate(*prefab, s_canvas.get());
    eng::GameObject* label = _tipObj->Find("Text");
    eng::Text* textView = label ? label->GetComponent<eng::Text>() : nullptr;
    if (!textView) throw std::runtime_error("the toast has no Text child");
    textView->text = shown;

    // Only the newest toast's destroy stays pending, so every toast is shown for its full second.
    CancelPendingDestroy();
    _destroyEvent = std::make_shared<TimeEvent>(
        kShowSeconds,
        [this] {
            if (_tipObj) eng::Destroy(_tipObj.get());
            _tipObj.Reset();
        },
        1, kShowSeconds);
    TimerUtil::Instance().AddTimeEvent(_destroyEvent);
}

// The timer keeps the event past this service; its action must not reach a freed toast service.
TipWindow::~TipWindow() {
    if (_destroyEvent) _destroyEvent->action = [] {};
}

void TipWindow::CancelPendingDestroy() {
    if (!_destroyEvent) return;
    TimerUtil::Instance().RemoveTimeEvent(_destroyEvent);
    _destroyEvent.reset();
}
