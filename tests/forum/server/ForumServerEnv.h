#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace wktest {

// What forum-server.sh wrote for the tests: base (the server URL up to "/1"), appid, restkey.
inline std::map<std::string, std::string> forumServerEnv() {
    std::map<std::string, std::string> env;
    const char* file = std::getenv("WK_FORUM_ENV");
    if (!file) return env;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return env;
}

}  // namespace wktest
