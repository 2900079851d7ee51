#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/Singleton.h"

namespace eng {
class Template;
}
class TimeEvent;

// The toast: a short text on the pop-up canvas that goes away by itself after a second. A new
// toast replaces the one shown at once.
class TipWindow : public Singleton<TipWindow> {
public:
    ~TipWindow();
    static constexpr const char* kPrefab = "LocalUI/Prefabs/Layers/TipWindow";
    static constexpr float kShowSeconds = 1;

    // text is a language key or a finished text; both go through the language table.
    void Show(const std::string& text);
    // The language text of key with argument for {0}; the argument is shown as given (a file
    // name keeps its underscores).
    void Show(const std::string& key, const std::string& argument);

private:
    friend class Singleton<TipWindow>;
    TipWindow() = default;

    // wording gives the text through the language table once the template is there.
    void Open(std::function<std::string()> wording);
    // shown: the finished text.
    // Throws std::runtime_error when there is no Canvas_High or the template has no Text child.
    void Present(const std::shared_ptr<eng::Template>& prefab, const std::string& shown);
    void CancelPendingDestroy();

    eng::ObjectRef s_canvas;
    eng::ObjectRef _tipObj;
    std::shared_ptr<TimeEvent> _destroyEvent;
};
