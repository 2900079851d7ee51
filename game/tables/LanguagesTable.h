#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/CompositeFormat.h"
#include "game/core/MonoSingleton.h"
#include "game/tables/LanguageChange.h"

// The texts of the game language by key, from the "Languages" table: a description line,
// then "Key" and one column per language named as the engine names system languages, then
// one entry per line. Until the texts are loaded every key reads as itself.
class LanguagesTable : public MonoSingleton<LanguagesTable> {
public:
    static constexpr const char* kTypeName = "LanguagesTable";

    LanguagesTable();

    // Loads the game language's texts; called once at boot.
    void InitLanguage();
    // langID "" means the game language. Throws TableError when the table is missing or
    // malformed; the texts then stay empty.
    void Initialize(const std::string& name, std::string langID);

    // The text of key; an unknown key with its underscores shown as spaces.
    std::string Name(const std::string& key) const;
    // The text of key used as a composite format: {0}, {1,5}, {0:F2}... filled with datas.
    template <class... A>
        requires(sizeof...(A) > 0)
    std::string Name(const std::string& key, A&&... datas)
    const { return eng::Composite(FormatOf(key), std::forward<A>(datas)...); }

    std::string TableName() const { return "Languages"; }

    std::optional<std::unordered_map<std::string, std::string>> localizedText;
    std::optional<std::vector<std::string>> supportedList;  // language columns, without "Key"
    std::string defaultLanguage = "English";
    std::string defaultKey = "Key";
    LanguageChange OnLanguageChange;

private:
    // Name(key), with placeholders an Arabic translator wrote in Arabic-Indic digits made usable.
    std::string FormatOf(const std::string& key) const;
};
