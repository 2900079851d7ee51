#pragma once

// Log levels of GameLog; a message passes when GameLog::DebugLevel is at most its level.
enum class EDebugLevel { None = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Exception = 5 };
