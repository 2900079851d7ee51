#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// A recorded or hand-written run of pointer and key input. One step per line; '#' starts a comment.
//   [at SECONDS | frame N] COMMAND
//   press X Y            press pointer 0 at screen pixels, origin at the top-left corner
//   press @PATH          press the centre of the object at that name path ("Canvas/SafeArea/MainLayer/Play")
//   move X Y [over S]    move the pressed pointer, in a straight line over S seconds
//   release              lift the pointer where it is
//   pointer mouse|touch  what the later presses come from (touch until a script says otherwise)
//   press2, move2, release2   the same for a second pointer (a second finger)
//   key NAME             press a key for this frame ("Space", "Escape", "1", "M", "Ctrl+C"; see
//                        Keyboard::ChordFromName)
//   wheel up|down X Y [N]    turn the mouse wheel N steps (1) away from or toward the user over the
//                        point, or over the centre of an object (wheel down @PATH 3); the pointer stays
//   screenshot FILE      save the frame as PNG, once what is on screen has its sprites
//   wait S               the following steps come S seconds later
//   quit                 stop the run
//   NAME WORDS...        a command another module registered under NAME (RegisterCommand)
// A step without "at" or "frame" comes right after the one before it.
struct InputStep {
    enum class Kind { Press, PressObject, Move, Release, Pointer, Key, Wheel, Screenshot, Quit, Command };
    Kind kind = Kind::Press;
    std::optional<int> frame;  // due at this frame...
    double time = 0;           // ...or at this many seconds of unscaled time
    int pointer = 0;           // 0 or 1
    Vec2 point;                // top-left origin
    Vec2 scroll;               // wheel steps; y > 0 is away from the user
    PointerKind pointerKind = PointerKind::Touch;
    std::string text;   // object path (a wheel's, when it aims at one), file, key name or command name
    std::string words;  // the rest of a command's line
    double duration = 0;
};

class InputScript {
public:
    // Throws std::runtime_error naming the line.
    static InputScript Parse(const std::string& text);
    static InputScript Load(const std::string& file);

    // A module's own script lines: "NAME WORDS..." runs handler(WORDS, &error) when due; a false
    // result is logged with the error. Registered before the script is parsed.
    using CommandHandler = std::function<bool(const std::string& words, std::string* error)>;
    static void RegisterCommand(const std::string& name, CommandHandler handler);
    static void UnregisterCommand(const std::string& name);
    // nullptr for a name nobody registered.
    static const CommandHandler* FindCommand(const std::string& name);

    const std::vector<InputStep>& steps() const { return _steps; }

private:
    std::vector<InputStep> _steps;
};

}  // namespace eng
