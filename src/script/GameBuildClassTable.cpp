/*
 * Keeps the build classes in one map under their alias, where they are registered, replaced,
 * removed and looked up.
 */
#include "script/GameBuildClassTable.h"

#include <map>

namespace {
// The map is made on the first call, so registering works even during static initialisation.
// std::less<> allows lookup by string_view without a string copy.
std::map<std::string, GameBuildClassTable::BuildClass, std::less<>>& table() {
    static std::map<std::string, GameBuildClassTable::BuildClass, std::less<>> classes;
    return classes;
}
}  // namespace

void GameBuildClassTable::registerClass(const std::string& alias, BuildClass buildClass) {
    table()[alias] = std::move(buildClass);
}

void GameBuildClassTable::unregisterClass(std::string_view alias) {
    auto it = table().find(alias);
    if (it != table().end()) table().erase(it);
}

const GameBuildClassTable::BuildClass* GameBuildClassTable::find(std::string_view alias) {
    auto it = table().find(alias);
    return it == table().end() ? nullptr : &it->second;
}
