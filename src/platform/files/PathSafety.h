#pragma once

#include <string_view>

namespace wk {

class FsPath;

// A name that can only ever mean one entry of one folder: not empty, not "." or "..", and
// without "/", "\" or NUL.
bool isPlainFileName(std::string_view name);

// Whether path is root itself or lies below it, after resolving "." and ".." and the symbolic
// links of the parts that exist. Paths that cannot be made absolute are outside.
bool isInside(const FsPath& root, const FsPath& path);

}  // namespace wk
