#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {

class GameObject;
class Text;

// The full-screen house ad the desktop ad host draws over the game while an advertisement
// shows: the offer's picture, a countdown, Skip at once, Close once the close delay is over,
// and a press on the picture for the offer. Built from plain engine widgets on its own canvas,
// on top of every other; scripts find it as "AdPanel".
class AdPanel {
public:
    static constexpr const char* kObjectName = "AdPanel";

    struct Actions {
        std::function<void()> close;
        std::function<void()> skip;
        std::function<void()> click;
    };

    // title: what the panel says it is ("Rewarded video", "Sponsored").
    void Open(const std::string& title, Actions actions);
    // remaining: seconds shown on the countdown; closable: whether Close is offered.
    void Refresh(double remaining, bool closable);
    void Close();
    bool open() const { return static_cast<bool>(_root); }

private:
    ObjectRef _root;
    ObjectRef _closeButton;
    Ref<Text> _countdown;
};

}  // namespace eng
