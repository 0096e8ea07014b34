#pragma once

#include "platform/bytes/AmfValue.h"

#include <optional>
#include <string>
#include <vector>

// The names of a stored path list as the store wrote it: the texts of its dense part, anything
// else skipped; none for a missing list or one of another shape.
inline std::vector<std::string> pathListNames(const std::optional<wk::amf::Value>& list) {
    std::vector<std::string> names;
    if (const wk::amf::Array* array = list ? list->asArray() : nullptr) {
        for (const wk::amf::Value& item : array->dense) {
            if (const wk::amf::Text* name = item.asString()) names.push_back(*name);
        }
    }
    return names;
}
