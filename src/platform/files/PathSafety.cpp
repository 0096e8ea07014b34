#include "platform/files/PathSafety.h"

#include "platform/files/FsPath.h"

#include <filesystem>
#include <system_error>

namespace wk {

namespace fs = std::filesystem;

namespace {

// Absolute, with "." and ".." resolved and the links of existing parts followed; empty on failure.
fs::path settle(const std::string& native) {
    if (native.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(native, ec);
    if (ec) return {};
    fs::path canonical = fs::weakly_canonical(p, ec);
    if (ec) canonical = p.lexically_normal();
    // A trailing separator leaves an empty last part; it names the same folder.
    if (!canonical.empty() && canonical.filename().empty()) canonical = canonical.parent_path();
    return canonical;
}

}  // namespace

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool isInside(const FsPath& root, const FsPath& path) {
    const fs::path r = settle(root.native());
    const fs::path p = settle(path.native());
    if (r.empty() || p.empty()) return false;
    auto ri = r.begin();
    auto pi = p.begin();
    for (; ri != r.end(); ++ri, ++pi) {
        if (pi == p.end() || *ri != *pi) return false;
    }
    return true;
}

}  // namespace wk
