#include "engine/log/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <map>
#include <memory>

namespace eng {

namespace {

constexpr const char* kFileName = "vormel.log";
// The log survives across runs for support, but never grows without bound: vormel.log and two
// older files (vormel.1.log, vormel.2.log) of at most 5 MiB each.
constexpr size_t kMaxFileBytes = 5u << 20;
constexpr size_t kKeptFiles = 2;
constexpr const char* kConsolePattern = "[%H:%M:%S.%e] %v";
constexpr const char* kFilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

// The console and the file are loggers of their own, so a line can go to the file alone.
struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;  // null before Init and after Shutdown
    bool verbose = true;
    std::map<int, std::function<void(LogKind, const std::string&)>> listeners;
    int nextListenerId = 1;
};

std::shared_ptr<spdlog::logger> MakeLogger(std::shared_ptr<spdlog::sinks::sink> sink) {
    auto logger = std::make_shared<spdlog::logger>("vormel", std::move(sink));
    logger->set_level(spdlog::level::info);
    // Every line reaches the file at once, so a crash never loses the lines that led to it.
    logger->flush_on(spdlog::level::info);
    return logger;
}

// Never destroyed: other statics may still log while the program exits.
LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState;
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern(kConsolePattern);
        s->console = MakeLogger(std::move(console));
        return s;
    }();
    return *state;
}

spdlog::level::level_enum LevelOf(LogKind kind) {
    switch (kind) {
        case LogKind::Warning: return spdlog::level::warn;
        case LogKind::Error: return spdlog::level::err;
        case LogKind::Info: break;
    }
    // Info ends up here, and so would a value outside the enum.
    return spdlog::level::info;
}

// A broken listener must not break the caller that only wanted to log: it is told on every sink.
void ListenerFailed(const LogState& state, const std::string& line) {
    state.console->error("{}", line);
    if (state.file) state.file->error("{}", line);
}

}  // namespace

void Log::Init(const std::filesystem::path& dataDir) {
    auto& state = State();
    std::shared_ptr<spdlog::sinks::sink> file;
    std::string failure;
    try {
        std::filesystem::create_directories(dataDir);
        file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((dataDir / kFileName).string(), kMaxFileBytes,
                                                                      kKeptFiles);
        file->set_pattern(kFilePattern);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    {
        std::lock_guard lock(state.mutex);
        if (state.file) state.file->flush();
        state.file = file ? MakeLogger(std::move(file)) : nullptr;
    }
    if (!failure.empty()) Error("Log: cannot open " + (dataDir / kFileName).string() + ": " + failure);
}

void Log::Shutdown() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) state.file->flush();
    state.file = nullptr;
}

void Log::SetVerbose(bool verbose) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.verbose = verbose;
}

void Log::Info(std::string_view text) { Write(LogKind::Info, text); }
void Log::Notice(std::string_view text) { WriteLine(LogKind::Info, text, true); }
void Log::Warning(std::string_view text) { Write(LogKind::Warning, text); }
void Log::Error(std::string_view text) { Write(LogKind::Error, text); }

void Log::Write(LogKind kind, std::string_view text) { WriteLine(kind, text, false); }

void Log::WriteLine(LogKind kind, std::string_view text, bool notice) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const auto level = LevelOf(kind);
    if (state.file) state.file->log(level, "{}", text);
    if (state.verbose || notice || kind != LogKind::Info) state.console->log(level, "{}", text);
    if (state.listeners.empty()) return;
    const std::string line(text);
    for (auto& [id, listener] : state.listeners) {
        try {
            listener(kind, line);
        } catch (const std::exception& e) {
            ListenerFailed(state, "Log listener " + std::to_string(id) + " failed: " + e.what());
        } catch (...) {
            ListenerFailed(state, "Log listener " + std::to_string(id) + " failed");
        }
    }
}

int Log::AddListener(std::function<void(LogKind, const std::string&)> listener) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Ids count up from 1 and are not reused, so a stale id cannot remove somebody else's
    // listener.
    const int id = state.nextListenerId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

// Waits for a Write in progress, so once this returns the listener is not running on another
// thread and will not be called again. An unknown id does nothing.
void Log::RemoveListener(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.listeners.erase(id);
}

LogCapture::LogCapture() {
    // The callback runs on whichever thread logs, so the lines have a mutex of their own.
    _listenerId = Log::AddListener([this](LogKind kind, const std::string& line) {
        std::lock_guard lock(_mutex);
        _lines.emplace_back(kind, line);
    });
}

// Removal comes first, while the members the callback uses still exist.
LogCapture::~LogCapture() { Log::RemoveListener(_listenerId); }

const std::vector<std::pair<LogKind, std::string>>& LogCapture::lines() const { return _lines; }

bool LogCapture::Contains(std::string_view exactLine) const {
    std::lock_guard lock(_mutex);
    for (const auto& [kind, line] : _lines) {
        if (line == exactLine) return true;
    }
    return false;
}

// An empty part is found in every line, so it tells whether anything was captured at all.
bool LogCapture::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(_mutex);
    for (const auto& [kind, line] : _lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// Capturing goes on afterwards; only the lines so far are forgotten.
void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace eng
