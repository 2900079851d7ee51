/*
 * Looks up a table's text through the resource manager under the Tables/ prefix.
 */
#include "game/tables/TableFiles.h"

#include "game/resources/ResourceManager.h"

std::optional<std::string> TableFiles::Load(const std::string& name) {
    return ResourceManager::Instance().LoadText("Tables/" + name);
}
