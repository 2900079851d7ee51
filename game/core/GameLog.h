#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/CompositeFormat.h"
#include "game/core/EDebugLevel.h"

namespace eng {
class Messenger;
}

// The game's log: a level filter and a prefix per level over the engine log. The format
// overloads take composite fields ("{0}", "{1,5}", "{0:F2}") and fill them only when the level passes.
class GameLog {
public:
    static EDebugLevel DebugLevel;

    static void Debug(std::string_view message) { Write(EDebugLevel::Debug, message); }
    static void Info(std::string_view message) { Write(EDebugLevel::Info, message); }
    static void Warn(std::string_view message) { Write(EDebugLevel::Warn, message); }
    static void Error(std::string_view message) { Write(EDebugLevel::Error, message); }

    template <class... A>
        requires(sizeof...(A) > 0)
    static void Debug(std::string_view format, A&&... args) {
        WriteFormat(EDebugLevel::Debug, format, std::forward<A>(args)...);
    }
    template <class... A>
        requires(sizeof...(A) > 0)
    static void Info(std::string_view format, A&&... args) {
        WriteFormat(EDebugLevel::Info, format, std::forward<A>(args)...);
    }
    template <class... A>
        requires(sizeof...(A) > 0)
    static void Warn(std::string_view format, A&&... args) {
        WriteFormat(EDebugLevel::Warn, format, std::forward<A>(args)...);
    }
    template <class... A>
        requires(sizeof...(A) > 0)
    static void Error(std::string_view format, A&&... args) {
        WriteFormat(EDebugLevel::Error, format, std::forward<A>(args)...);
    }

    // Messages sent with nobody subscribed are reported as warnings naming the message.
    static void InstallMessengerWarning(eng::Messenger& messenger);

private:
    static bool Passes(EDebugLevel level) { return DebugLevel <= level; }
    static void Write(EDebugLevel level, std::string_view message);

    template <class... A>
    static void WriteFormat(EDebugLevel level, std::string_view format, A&&... args) {
        if (Passes(level)) Write(level, eng::Composite(format, std::forward<A>(args)...));
    }
};
