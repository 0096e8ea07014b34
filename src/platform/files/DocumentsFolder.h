#pragma once

#include "platform/files/FsPath.h"

namespace wk {

// The user's documents folder, under which the game keeps its stories. In order:
// $WK_DOCUMENTS_DIR, the "documentsdir" setting, $XDG_DOCUMENTS_DIR, then ~/Documents.
class DocumentsFolder {
public:
    static FsPath root();
};

}  // namespace wk
