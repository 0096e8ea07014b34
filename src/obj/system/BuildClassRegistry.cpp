/*
 * Keeps the factories of buildable classes by alias and makes an object from a script line by
 * looking up the line's first field.
 */
#include "obj/system/BuildClassRegistry.h"

#include "obj/base/BuildableGameObject.h"
#include "platform/bytes/AmfAliasRegistry.h"

BuildClassRegistry& BuildClassRegistry::global() {
    static BuildClassRegistry registry;
    return registry;
}

void BuildClassRegistry::registerClass(const std::string& alias, Factory factory) {
    factories_.emplace(alias, std::move(factory));
    wk::amf::AmfAliasRegistry::global().registerClassAlias(alias);
}

bool BuildClassRegistry::isRegistered(const std::string& alias) const { return factories_.count(alias) != 0; }

std::unique_ptr<BuildableGameObject> BuildClassRegistry::buildObject(const std::string& line, GameLevel* level) const {
    auto it = factories_.find(field(line, 0));
    if (it == factories_.end()) return nullptr;
    return it->second(line, level);
}

// Skips as many semicolons as the index says, then reads up to the next one or the end. In
// "a;b;c", index 1 gives "b" and index 2 gives "c"; index 3 needs a third semicolon and gives "".
std::string BuildClassRegistry::field(const std::string& line, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t end = line.find(';', start);
        if (end == std::string::npos) return {};
        start = end + 1;
    }
    const std::size_t end = line.find(';', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
