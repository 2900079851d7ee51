/*
 * Serves table texts from memory: while an object lives, TableFiles reads from its map through a
 * lambda that captures this, so the destructor has to take the lambda out again.
 */
#include "tests/game/tables/TableTexts.h"

#include "game/tables/TableFiles.h"

TableTexts::TableTexts() {
    TableFiles::SetSource([this](const std::string& file) -> std::optional<std::string> {
        const auto it = _texts.find(file);
        if (it == _texts.end()) return std::nullopt;
        return it->second;
    });
}

TableTexts::~TableTexts() { TableFiles::SetSource(nullptr); }

void TableTexts::Set(const std::string& name, std::string text) { _texts["Tables/" + name] = std::move(text); }

void TableTexts::Remove(const std::string& name) { _texts.erase("Tables/" + name); }
