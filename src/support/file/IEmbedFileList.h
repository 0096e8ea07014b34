#pragma once

#include "platform/bytes/Bytes.h"

#include <optional>
#include <string>

// The default story files that ship inside the application, found by exact (case-sensitive)
// name. Each call gives a fresh buffer positioned at its start, or none.
class IEmbedFileList {
public:
    virtual ~IEmbedFileList() = default;
    virtual std::optional<wk::Bytes> getEmbedFile(const std::string& name) const = 0;
};
