#include "engine/input/Keyboard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/TextUtil.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

struct State {
    std::array<int, static_cast<size_t>(Key::Count)> pressedFor{};
    std::array<int, static_cast<size_t>(Key::Count)> ctrlPressedFor{};
    std::vector<std::pair<int, std::function<void(Key)>>> listeners;
    int nextListener = 1;

    State() {
        pressedFor.fill(INT_MIN);
        ctrlPressedFor.fill(INT_MIN);
    }
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void Keyboard::Press(Key key, int frame, bool ctrl) {
    if (key == Key::Unknown || key == Key::Count) return;
    S().pressedFor[static_cast<size_t>(key)] = frame;
    if (ctrl) S().ctrlPressedFor[static_cast<size_t>(key)] = frame;
    std::vector<int> ids;
    for (const auto& entry : S().listeners) ids.push_back(entry.first);
    for (int id : ids) {
        auto& listeners = S().listeners;
        auto it =
            std::find_if(listeners.begin(), listeners.end(), [id](const auto& entry) { return entry.first == id; });
        if (it == listeners.end()) continue;
        const auto listener = it->second;
        Guard::Run("key listener", [&] { listener(key); });
    }
}

bool Keyboard::GetKeyDown(Key key) {
    if (key == Key::Unknown || key == Key::Count) return false;
    return S().pressedFor[static_cast<size_t>(key)] == Time::frameCount();
}

bool Keyboard::GetShortcutDown(Key key) {
    if (key == Key::Unknown || key == Key::Count) return false;
    return S().ctrlPressedFor[static_cast<size_t>(key)] == Time::frameCount();
}

int Keyboard::Subscribe(std::function<void(Key)> listener) {
    const int id = S().nextListener++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Keyboard::Unsubscribe(int id) {
    std::erase_if(S().listeners, [id](const auto& entry) { return entry.first == id; });
}

void Keyboard::Reset() {
    S().pressedFor.fill(INT_MIN);
    S().ctrlPressedFor.fill(INT_MIN);
    S().listeners.clear();
}

Key Keyboard::FromName(std::string_view name) {
    static const std::pair<std::string_view, Key> named[] = {
        {"Space", Key::Space},  {"Escape", Key::Escape},       {"Enter", Key::Enter},
        {"Return", Key::Enter}, {"Backspace", Key::Backspace}, {"Tab", Key::Tab},
        {"Left", Key::Left},    {"Right", Key::Right},         {"Up", Key::Up},
        {"Down", Key::Down},
    };
    for (const auto& [text, key] : named)
        if (SameIgnoringCase(name, text)) return key;
    if (name.size() != 1) return Key::Unknown;
    // The cast matters: toupper is undefined for negative char values.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // Relies on the digits and the letters each being consecutive in Key: '7' becomes Num0 + 7,
    // which is Num7, and 'c' becomes A + 2, which is C.
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    return Key::Unknown;
}

KeyChord Keyboard::ChordFromName(std::string_view name) {
    constexpr std::string_view kCtrl = "Ctrl+";
    if (name.size() > kCtrl.size() && SameIgnoringCase(name.substr(0, kCtrl.size()), kCtrl))
        return {FromName(name.substr(kCtrl.size())), true};
    return {FromName(name), false};
}

}  // namespace eng
