#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

enum class LogKind { Info, Warning, Error };

// The program's log: a console sink always, plus "vormel.log" in the data folder once Init ran.
// The file keeps every line; the console shows every line too unless SetVerbose(false), and then
// only warnings, errors and notices. Texts are written as given; listeners receive them byte for
// byte, notices as information. Safe from any thread.
// Listeners run under the log's lock, so a listener must not log or add/remove listeners itself.
class Log {
public:
    // Creates dataDir if missing. Calling it again replaces the file sink.
    static void Init(const std::filesystem::path& dataDir);
    // Flushes and drops the file sink; the console sink stays.
    static void Shutdown();
    // On (the default, for tools and tests) the console echoes every line.
    static void SetVerbose(bool verbose);

    static void Info(std::string_view text);
    // Information that someone at the console needs even when it is not verbose: where the
    // player's files are.
    static void Notice(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogKind kind, std::string_view text);

    // Returns an id for RemoveListener.
    static int AddListener(std::function<void(LogKind, const std::string&)> listener);
    static void RemoveListener(int id);

private:
    // notice: shown on the console even when it is not verbose.
    static void WriteLine(LogKind kind, std::string_view text, bool notice);
};

// Records every line written while it is alive (tests and tools).
// lines() hands out the live list: read it once the writing threads are done.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::pair<LogKind, std::string>>& lines() const;
    bool Contains(std::string_view exactLine) const;
    bool ContainsSubstring(std::string_view part) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<LogKind, std::string>> _lines;
    int _listenerId = 0;
};

}  // namespace eng
