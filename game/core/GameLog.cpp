/*
 * Filters messages by DebugLevel, tags them with their level and passes them to the engine's log,
 * which has fewer kinds than there are levels.
 */
#include "game/core/GameLog.h"

#include "engine/core/Messenger.h"
#include "engine/log/Log.h"

EDebugLevel GameLog::DebugLevel = EDebugLevel::Debug;

void GameLog::Write(EDebugLevel level, std::string_view message) {
    if (!Passes(level)) return;
    switch (level) {
        case EDebugLevel::Debug: eng::Log::Info(std::string("[DEBUG]--").append(message)); break;
        case EDebugLevel::Info: eng::Log::Info(std::string("[INFO]--").append(message)); break;
        case EDebugLevel::Warn: eng::Log::Warning(std::string("[WARN]--").append(message)); break;
        // Takes Exception along with Error, so both carry the same tag.
        default: eng::Log::Error(std::string("[ERROR]--").append(message)); break;
    }
}

void GameLog::InstallMessengerWarning(eng::Messenger& messenger) {
    // Goes through Warn, so raising DebugLevel above Warn silences these reports too.
    messenger.SetUnheardHandler([](const std::string& name) { Warn("message not handled: " + name); });
}
