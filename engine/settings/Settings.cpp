/*
 * Keeps one process-wide TOML table behind a shared mutex and answers typed lookups by dotted key.
 * Loading replaces the whole table; getters read under a shared lock, while Assign and Erase
 * change it under an exclusive one. The KeepOnly checks work on whatever is loaded, so they belong
 * after a load and before the values are used. Each helper takes the lock itself and the mutex is
 * not recursive, so none may be called with it held.
 */
#include "engine/settings/Settings.h"

#include <toml++/toml.h>

#include <cmath>
#include <shared_mutex>
#include <sstream>
#include <stdexcept>

#include "engine/files/Paths.h"
#include "engine/log/Log.h"

namespace eng {

namespace {

constexpr const char* kFileName = "vormel.toml";

struct SettingsState {
    std::shared_mutex mutex;
    toml::table root;
};

SettingsState& State() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static SettingsState state;
    return state;
}

std::string Describe(const toml::parse_error& error) {
    std::ostringstream text;
    text << "line " << error.source().begin.line << ", column " << error.source().begin.column << ": "
         << error.description();
    return text.str();
}

// Reads the value at key as T, or nullopt when it is missing or of another type.
template <class T>
std::optional<T> Lookup(const std::string& key) {
    auto& state = State();
    std::shared_lock lock(state.mutex);
    // value_exact converts nothing: 2.5 read as an integer gives nullopt, not 2. The result is
    // copied out before the lock is released.
    return state.root.at_path(key).value_exact<T>();
}

// Walks the tables named before the last dot and stores the value under the last part: "a.b.c"
// goes through a and b, then sets c. A value on the way that is not a table is replaced by an
// empty one, so it is lost.
template <class T>
void Assign(const std::string& key, T value) {
    auto& state = State();
    std::unique_lock lock(state.mutex);
    toml::table* table = &state.root;
    std::string_view rest = key;
    for (auto dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        const auto part = rest.substr(0, dot);
        if (!table->get_as<toml::table>(part)) table->insert_or_assign(part, toml::table{});
        table = table->get_as<toml::table>(part);
        rest.remove_prefix(dot + 1);
    }
    table->insert_or_assign(rest, std::move(value));
}

// The value at key as the settings file writes it; "" when there is none.
std::string TomlText(const std::string& key) {
    auto& state = State();
    std::shared_lock lock(state.mutex);
    const toml::node* node = state.root.at_path(key).node();
    if (!node) return "";
    std::ostringstream text;
    // The node's type is known only at run time, so visit picks the matching stream operator.
    node->visit([&text](const auto& value) { text << value; });
    return text.str();
}

void Erase(const std::string& key) {
    auto& state = State();
    std::unique_lock lock(state.mutex);
    const size_t dot = key.rfind('.');
    // For "app.version" this finds the table app, from which version is erased. A missing parent,
    // or one that is not a table, gives null and nothing happens. The parent stays even when left
    // empty, so Has("app") remains true.
    toml::table* table = dot == std::string::npos ? &state.root : state.root.at_path(key.substr(0, dot)).as_table();
    if (table) table->erase(dot == std::string::npos ? key : key.substr(dot + 1));
}

bool IsFile(const std::filesystem::path& path) {
    // The error_code overload makes a path that cannot be examined count as no file instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool Settings::Load(const std::filesystem::path& file) {
    if (!IsFile(file)) {
        Log::Error("Settings: cannot read " + file.string());
        return false;
    }
    try {
        // Parsed into a local table before locking: a parse error leaves root untouched, and
        // readers wait only for the move.
        auto table = toml::parse_file(file.string());
        auto& state = State();
        std::unique_lock lock(state.mutex);
        state.root = std::move(table);
        return true;
    } catch (const toml::parse_error& error) {
        Log::Error("Settings: cannot parse " + file.string() + " at " + Describe(error));
        return false;
    }
}

void Settings::LoadFromString(const std::string& tomlText) {
    try {
        auto table = toml::parse(tomlText);
        auto& state = State();
        std::unique_lock lock(state.mutex);
        state.root = std::move(table);
    } catch (const toml::parse_error& error) {
        throw std::runtime_error("Settings: cannot parse text at " + Describe(error));
    }
}

void Settings::Clear() {
    auto& state = State();
    std::unique_lock lock(state.mutex);
    state.root.clear();
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Lookup<std::string>(key).value_or(defaultValue);
}

int64_t Settings::GetInt(const std::string& key, int64_t defaultValue) {
    return Lookup<int64_t>(key).value_or(defaultValue);
}

double Settings::GetDouble(const std::string& key, double defaultValue) {
    if (auto value = Lookup<double>(key)) return *value;
    // A whole number such as 1 is stored as an integer, which the exact lookup above misses; here
    // it becomes 1.0.
    if (auto value = Lookup<int64_t>(key)) return static_cast<double>(*value);
    return defaultValue;
}

bool Settings::GetBool(const std::string& key, bool defaultValue) { return Lookup<bool>(key).value_or(defaultValue); }

std::vector<std::string> Settings::GetStringArray(const std::string& key) {
    auto& state = State();
    std::shared_lock lock(state.mutex);
    const auto* array = state.root.at_path(key).as_array();
    std::vector<std::string> values;
    // One element of another type rejects the whole array, which is why each element's value can
    // be dereferenced below without a check.
    if (!array || !array->is_homogeneous<std::string>()) return values;
    for (const auto& element : *array) values.push_back(*element.value<std::string>());
    return values;
}

bool Settings::Has(const std::string& key) {
    auto& state = State();
    std::shared_lock lock(state.mutex);
    return static_cast<bool>(state.root.at_path(key));
}

void Settings::WarnMissingSections(const std::vector<std::string>& sections) {
    for (const std::string& section : sections)
        if (!Has(section)) Log::Warning("Settings: no [" + section + "] section; its settings take their defaults");
}

void Settings::KeepOnlyWebAddresses(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        const std::string value = GetString(key);
        // A value that is not a string has already come back as "" from GetString, so it passes
        // without a warning.
        if (value.empty() || value.starts_with("http://") || value.starts_with("https://")) continue;
        Log::Warning("Settings: " + key + " is not an http or https address, ignored: " + value);
        Set(key, "");
    }
}

void Settings::KeepOnlyNumbersWithin(const std::string& key, double least, double most) {
    if (!Has(key)) return;
    // A missing number becomes NaN, which fails both comparisons below, so text and out-of-range
    // numbers take the same path. Testing for value < least or value > most instead would let NaN
    // through. Both bounds are allowed values.
    const double value = GetDouble(key, std::nan(""));
    if (value >= least && value <= most) return;
    std::ostringstream range;
    range << least << " to " << most;
    // TomlText has to read the value before Erase removes it.
    Log::Warning("Settings: " + key + " must be a number from " + range.str() + ", ignored: " + TomlText(key));
    Erase(key);
}

void Settings::Set(const std::string& key, const std::string& value) { Assign(key, value); }
// Without this overload a string literal would convert to bool rather than std::string and be
// stored as true. The pointer must not be null.
void Settings::Set(const std::string& key, const char* value) { Assign(key, std::string(value)); }
// Widened because GetInt looks up exactly int64_t.
void Settings::Set(const std::string& key, int value) { Assign(key, static_cast<int64_t>(value)); }
void Settings::Set(const std::string& key, int64_t value) { Assign(key, value); }
void Settings::Set(const std::string& key, double value) { Assign(key, value); }
void Settings::Set(const std::string& key, bool value) { Assign(key, value); }

std::optional<std::filesystem::path> Settings::Find(const std::filesystem::path& explicitFile,
                                                    const std::filesystem::path& dataDir,
                                                    const std::filesystem::path& exeDir) {
    if (!explicitFile.empty()) {
        if (IsFile(explicitFile)) return explicitFile;
        Log::Error("Settings: " + explicitFile.string() + " does not exist");
        return std::nullopt;
    }
    std::vector<std::filesystem::path> candidates;
    // An empty directory is skipped, since joining it would give the bare file name and put the
    // working directory ahead of its place at the end.
    if (!dataDir.empty()) candidates.push_back(dataDir / kFileName);
    if (!exeDir.empty()) {
        candidates.push_back(exeDir / kFileName);
        candidates.push_back(Paths::DefaultContentPath(exeDir) / kFileName);
        // Normalised as text, without asking the file system: /repo/build/bin gives
        // /repo/vormel.toml.
        candidates.push_back((exeDir / ".." / ".." / kFileName).lexically_normal());
    }
    candidates.push_back(kFileName);
    for (const auto& candidate : candidates) {
        if (IsFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace eng
