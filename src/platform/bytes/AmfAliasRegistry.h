#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace wk::amf {

// The table of class aliases a reader accepts for typed objects. One table serves the whole
// process (global()); owners register their aliases before the first read, in any order.
// Registering an alias again does nothing. Separate instances are for tests.
class AmfAliasRegistry {
public:
    static AmfAliasRegistry& global();

    void registerClassAlias(std::string_view alias);
    bool isRegistered(std::string_view alias) const;
    void clear();

private:
    mutable std::mutex mutex_;  // workers may decode while the main thread registers
    std::set<std::string, std::less<>> aliases_;
};

}  // namespace wk::amf
