/*
 * Places table texts directly in the resource manager's loadedTexts, and resets that manager
 * before and after use.
 */
#include "tests/support/TableTexts.h"

#include "engine/core/Engine.h"
#include "game/core/Consts.h"
#include "game/resources/ResourceManager.h"

namespace {
// Set and Remove both build the key here, so they address the same entry.
std::string StoredName(const std::string& name) { return "Tables/" + Consts::GetBase64Name(name + ".txt"); }
}  // namespace

TableTexts::TableTexts() {
    if (!eng::Engine::TryCurrent()) _engine = std::make_unique<eng::Engine>();
    ResourceManager::ResetForTests();
}

// _engine is destroyed after this body, so an engine made here still exists during the reset.
TableTexts::~TableTexts() { ResourceManager::ResetForTests(); }

void TableTexts::Set(const std::string& name, std::string text) {
    ResourceManager::Instance().loadedTexts[StoredName(name)] = std::move(text);
}

void TableTexts::Remove(const std::string& name) { ResourceManager::Instance().loadedTexts.erase(StoredName(name)); }
