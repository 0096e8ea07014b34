/*
 * Tries environment variables and a setting in turn, takes the first that is not empty, and falls
 * back to the home folder; the result is not checked to exist.
 */
#include "platform/files/DocumentsFolder.h"

#include "platform/core/PlatformError.h"
#include "platform/settings/PlatformSettings.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace wk {

namespace {

// An unset variable reads as empty, so callers treat both alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // The entry sits in storage that later lookups may overwrite; returning a string copies it
    // out.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    throw PlatformError("no home folder: HOME is not set and the user has no entry");
}

}  // namespace

FsPath DocumentsFolder::root() {
    if (std::string dir = environment("WK_DOCUMENTS_DIR"); !dir.empty()) return FsPath(dir);
    if (std::string dir = PlatformSettings::instance().getString("documentsdir"); !dir.empty()) return FsPath(dir);
    if (std::string dir = environment("XDG_DOCUMENTS_DIR"); !dir.empty()) return FsPath(dir);
    return FsPath(homeFolder()).resolve("Documents");
}

}  // namespace wk
