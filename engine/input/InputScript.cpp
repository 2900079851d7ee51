/*
 * Turns the text of an input script into a list of steps, each stamped with the time or frame at
 * which it falls due. Parse goes line by line, carrying the current time from one line to the
 * next, and hands the words of a line to small readers that throw with the line number at the
 * first mistake. Words that are not built in are looked up in a process-wide table of commands, so
 * a module has to register its command before a script using it is parsed. The handler itself is
 * not called here.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/input/Keyboard.h"

namespace eng {
namespace {

[[noreturn]] void Fail(int line, const std::string& problem) {
    throw std::runtime_error("input script line " + std::to_string(line) + ": " + problem);
}

// The next word, whole: "2s" is no number of seconds.
double Number(std::istringstream& in, int line, const char* what) {
    std::string word;
    if (!(in >> word)) Fail(line, std::string("expected ") + what);
    double v = 0;
    const char* end = word.data() + word.size();
    // from_chars ignores the locale, so "0.5" reads the same everywhere. It also accepts "inf" and
    // "nan", which the isfinite test below turns away.
    const auto [stop, problem] = std::from_chars(word.data(), end, v);
    if (problem != std::errc{} || stop != end || !std::isfinite(v))
        Fail(line, std::string("expected ") + what + ", not '" + word + "'");
    return v;
}

// "X Y" into step.point, or "@PATH" into step.text; true for a path.
bool Target(std::istringstream& in, int line, InputStep& step, const std::string& command) {
    // Read as text first, because only its first character tells a path from a number. X is then
    // parsed from this word and Y from the rest of the line.
    std::string first;
    if (!(in >> first)) Fail(line, command + " needs X Y or @PATH");
    if (first[0] == '@') {
        step.text = first.substr(1);
        return true;
    }
    std::istringstream x(first);
    step.point.x = static_cast<float>(Number(x, line, "X"));
    step.point.y = static_cast<float>(Number(in, line, "Y"));
    return false;
}

void Wheel(std::istringstream& in, int line, InputStep& step) {
    step.kind = InputStep::Kind::Wheel;
    std::string direction;
    in >> direction;
    if (direction != "up" && direction != "down") Fail(line, "wheel needs up or down");
    // The result can be dropped: a path leaves step.text filled, and the player tells the two aims
    // apart by that.
    Target(in, line, step, "wheel");
    double steps = 1;
    if (std::string count; in >> count) {
        std::istringstream n(count);
        steps = Number(n, line, "a number of steps");
        if (!(steps > 0)) Fail(line, "wheel steps must be more than 0");
    }
    // The count is positive by now, so the direction alone sets the sign: "wheel down 100 200 3"
    // scrolls by (0, -3).
    step.scroll = {0, static_cast<float>(direction == "up" ? steps : -steps)};
}

}  // namespace

namespace {
std::map<std::string, InputScript::CommandHandler>& Commands() {
    // Built at first use, so a module can register during static initialisation whatever the order
    // of the source files.
    static std::map<std::string, InputScript::CommandHandler> commands;
    return commands;
}
}  // namespace

// A later handler replaces an earlier one of the same name. Parse tries its own words first, so a
// handler named "press" or "wait" is never reached.
void InputScript::RegisterCommand(const std::string& name, CommandHandler handler) {
    Commands()[name] = std::move(handler);
}

void InputScript::UnregisterCommand(const std::string& name) { Commands().erase(name); }

// The pointer leads into the table and holds until that name is unregistered.
const InputScript::CommandHandler* InputScript::FindCommand(const std::string& name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
}

InputScript InputScript::Parse(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string raw;
    // Carried across lines: "at 1 press 10 20", "wait 0.5", "release" gives steps at 1 and 1.5
    // seconds.
    double clock = 0;
    std::optional<int> frameClock;
    for (int lineNo = 1; std::getline(lines, raw); ++lineNo) {
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "at") {
            clock = Number(in, lineNo, "a time in seconds");
            frameClock.reset();
            if (!(in >> word)) Fail(lineNo, "expected a command after the time");
        } else if (word == "frame") {
            // The frame stays in force for the following lines until "at" or "wait" clears it, so
            // a plain "release" on the next line is due at this same frame.
            frameClock = static_cast<int>(Number(in, lineNo, "a frame number"));
            if (!(in >> word)) Fail(lineNo, "expected a command after the frame");
        }
        InputStep step;
        step.time = clock;
        step.frame = frameClock;
        // Moves the clock and adds no step of its own.
        if (word == "wait") {
            clock += Number(in, lineNo, "seconds");
            frameClock.reset();
            continue;
        }
        // The second pointer's words lose their digit here and share the branches below: "press2"
        // becomes "press" with pointer 1.
        if (word == "press2" || word == "move2" || word == "release2") {
            step.pointer = 1;
            word.pop_back();
        }
        if (word == "press") {
            step.kind = Target(in, lineNo, step, "press") ? InputStep::Kind::PressObject : InputStep::Kind::Press;
        } else if (word == "wheel") {
            Wheel(in, lineNo, step);
        } else if (word == "move") {
            step.kind = InputStep::Kind::Move;
            step.point.x = static_cast<float>(Number(in, lineNo, "X"));
            step.point.y = static_cast<float>(Number(in, lineNo, "Y"));
            std::string over;
            if (in >> over) {
                if (over != "over") Fail(lineNo, "expected 'over S'");
                step.duration = Number(in, lineNo, "a duration");
            }
        } else if (word == "release") {
            step.kind = InputStep::Kind::Release;
        } else if (word == "pointer") {
            step.kind = InputStep::Kind::Pointer;
            std::string kind;
            in >> kind;
            if (kind != "mouse" && kind != "touch") Fail(lineNo, "pointer needs mouse or touch");
            step.pointerKind = kind == "mouse" ? PointerKind::Mouse : PointerKind::Touch;
        } else if (word == "key") {
            step.kind = InputStep::Kind::Key;
            if (!(in >> step.text)) Fail(lineNo, "key needs a key name");
            // Checked while parsing, so a misspelt key stops the script at load instead of partway
            // through a run.
            if (Keyboard::ChordFromName(step.text).key == Key::Unknown)
                Fail(lineNo, "unknown key '" + step.text + "'");
        } else if (word == "screenshot") {
            step.kind = InputStep::Kind::Screenshot;
            if (!(in >> step.text)) Fail(lineNo, "screenshot needs a file");
        } else if (word == "quit") {
            step.kind = InputStep::Kind::Quit;
        } else if (FindCommand(word)) {
            step.kind = InputStep::Kind::Command;
            step.text = word;
            // Skips the space after the name and keeps the rest as written; "say hi # x" gives "hi
            // " with its trailing space. A name alone leaves the words empty.
            std::getline(in >> std::ws, step.words);
        } else {
            Fail(lineNo, "unknown command '" + word + "'");
        }
        script._steps.push_back(step);
    }
    return script;
}

// An empty file gives a script with no steps. Errors from Parse name the line but not the file.
InputScript InputScript::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read input script " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str());
}

}  // namespace eng
