#pragma once
#include <functional>
#include <string_view>

namespace eng {

enum class Key {
    Unknown,
    Space,
    Escape,
    Enter,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Count,
};

// A key with or without Ctrl held, as scripts name it ("C", "Ctrl+C").
struct KeyChord {
    Key key = Key::Unknown;
    bool ctrl = false;
};

// Key presses for the game, polled as "down this frame" or heard as they come. The window's key
// events and input scripts feed it.
class Keyboard {
public:
    // The key goes down for the frame numbered `frame` (Time::frameCount() while that frame
    // updates): the window, pumped between frames, names the next one; a script, the current one.
    // Listeners hear it at once. ctrl: Ctrl was held with it.
    static void Press(Key key, int frame, bool ctrl = false);
    // Pressed for the frame now running, with Ctrl held or not.
    static bool GetKeyDown(Key key);
    // Pressed with Ctrl held, for the frame now running (Ctrl+C, Ctrl+V).
    static bool GetShortcutDown(Key key);
    static int Subscribe(std::function<void(Key)> listener);
    static void Unsubscribe(int id);
    // Forgets presses and listeners (a new engine starts counting frames from 0 again).
    static void Reset();

    // "Space", "Escape", "Enter" (or "Return"), "Backspace", "Tab", "Left", "Right", "Up", "Down",
    // "0".."9", "A".."Z", in any case; Unknown for anything else.
    static Key FromName(std::string_view name);
    // A name, optionally after "Ctrl+" (in any case); key Unknown when the name is none.
    static KeyChord ChordFromName(std::string_view name);
};

}  // namespace eng
