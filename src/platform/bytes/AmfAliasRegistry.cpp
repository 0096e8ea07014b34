/*
 * Registration, lookup and clearing each hold one mutex while touching the set.
 */
#include "platform/bytes/AmfAliasRegistry.h"

namespace wk::amf {

AmfAliasRegistry& AmfAliasRegistry::global() {
    // Built on the first call, once even if threads race here.
    static AmfAliasRegistry registry;
    return registry;
}

void AmfAliasRegistry::registerClassAlias(std::string_view alias) {
    const std::lock_guard lock(mutex_);
    aliases_.emplace(alias);
}

bool AmfAliasRegistry::isRegistered(std::string_view alias) const {
    const std::lock_guard lock(mutex_);
    // The transparent std::less<> compares the view directly, without building a string.
    return aliases_.find(alias) != aliases_.end();
}

void AmfAliasRegistry::clear() {
    const std::lock_guard lock(mutex_);
    aliases_.clear();
}

}  // namespace wk::amf
