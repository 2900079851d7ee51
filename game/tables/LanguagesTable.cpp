/*
 * Builds the key-to-text map of one language from a parsed grid and answers lookups from it.
 * Initialize empties its lists, gives GameData access to the supported languages, reads the column
 * titles, picks a column, fills the map and then tells the subscribers. Name reads that map, and
 * FormatOf prepares its text for composite formatting.
 */
#include "game/tables/LanguagesTable.h"

#include <algorithm>
#include <any>

#include "engine/core/Engine.h"
#include "engine/core/TextUtil.h"
#include "engine/log/Log.h"
#include "engine/text/ArabicShaper.h"
#include "game/core/EMessageType.h"
#include "game/core/GameData.h"
#include "game/core/GameLog.h"
#include "game/tables/TableParser.h"

namespace {

constexpr const char* kArabic = "Arabic";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    // Handled apart because substr throws when its start is npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
}

std::string SpacedKey(std::string key) {
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

// 1 + the language's position among the language columns; nothing when it has none.
std::optional<int> ColumnOf(const std::vector<std::string>& languages, const std::string& language) {
    const auto it = std::find(languages.begin(), languages.end(), language);
    if (it == languages.end()) return std::nullopt;
    // With Key in column 0 followed by English and French, French has index 1 and so grid column
    // 2.
    return 1 + static_cast<int>(it - languages.begin());
}

}  // namespace

LanguagesTable::LanguagesTable() { GameLog::Debug("Language Manager Construct"); }

void LanguagesTable::InitLanguage() { Initialize(TableName(), ""); }

void LanguagesTable::Initialize(const std::string& name, std::string langID) {
    // Starts from an empty map even on a reload; until the rows are read, Name treats every key as
    // unknown.
    localizedText.emplace();
    supportedList.emplace();
    // The hook hands out a pointer to the live list, so titles added below show up without
    // installing it again.
    GameData::supportedLanguages = [self = eng::Ref<LanguagesTable>(this)]() -> const std::vector<std::string>* {
        return self && self->supportedList ? &*self->supportedList : nullptr;
    };
    const auto grid = TableParser::ParseTable(name);
    if (!grid) throw TableError("无法加载表格文件：" + name);

    int keyColumn = 0;
    for (int c = 0; c < grid->columns(); ++c) {
        const std::string title = Trimmed(grid->At(c, 0));
        if (title.empty()) continue;
        if (title == defaultKey) keyColumn = c;
        else supportedList->push_back(title);
    }
    // Asked after the titles are read, so the supportedLanguages hook already has the full list to
    // offer.
    if (langID.empty()) langID = GameData::Language();

    const auto fallbackColumn = ColumnOf(*supportedList, defaultLanguage);
    auto column = ColumnOf(*supportedList, langID);
    if (!column) column = fallbackColumn;
    // With neither the wanted nor the default language present, the map stays empty and Name shows
    // keys with spaces.
    if (column) {
        // Row 0 holds the titles.
        for (int r = 1; r < grid->rows(); ++r) {
            const std::string& key = grid->At(keyColumn, r);
            if (key.empty()) continue;
            std::string value = grid->At(*column, r);
            if (value.empty()) {
                if (langID != kArabic)
                    eng::Log::Error("第" + std::to_string(*column) + "语种这一行有问题" + std::to_string(r) + "2");
                // Shown instead of nothing: the default language's text, else the key itself.
                value = fallbackColumn ? grid->At(*fallbackColumn, r) : "";
                // For example, play_now is shown as "play now".
                if (value.empty()) value = SpacedKey(key);
            }
            // Done before shaping, so the shaper receives real line breaks instead of a backslash
            // and an n.
            eng::ReplaceAll(value, "\\n", "\n");
            if (langID == kArabic) value = eng::ArabicShaper::Shape(std::move(value));
            // The first row of a key wins; a later one is logged and dropped.
            if (localizedText->count(key)) eng::Log::Error("重复：" + key);
            else localizedText->emplace(key, std::move(value));
        }
    }
    // Without subscribers the message below is not sent either.
    if (OnLanguageChange.empty()) return;
    OnLanguageChange.Invoke();
    eng::Engine::Current().messenger().Send(EMessageType::LanguagleChangeUI, this, std::any(0), 0.0f);
}

std::string LanguagesTable::Name(const std::string& key) const {
    if (!localizedText) return key;
    if (const auto it = localizedText->find(key); it != localizedText->end()) return it->second;
    return SpacedKey(key);
}

std::string LanguagesTable::FormatOf(const std::string& key) const {
    std::string format = Name(key);
    if (GameData::Language() == kArabic) {
        // The braces are part of the match, so Arabic-Indic digits elsewhere in the text stay as
        // written.
        eng::ReplaceAll(format, "{\u0660}", "{0}");
        eng::ReplaceAll(format, "{\u0661}", "{1}");
    }
    return format;
}
