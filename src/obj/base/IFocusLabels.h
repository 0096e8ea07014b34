#pragma once

#include <cstdint>
#include <string>

namespace wk {
class Entity;
}

// The three name tags of the focus roles, one entity per role, kept by the level's shared
// element "GOCommonElement". Usage is FOCUSUSAGE_ATTENTION, _WATCH or _CONTROL.
class IFocusLabels {
public:
    virtual ~IFocusLabels() = default;
    virtual wk::Entity* focusLabel(int focusUsage) = 0;
    // Writes text (normal format) in colour (0xRRGGBB) into the role's tag.
    virtual void writeFocusLabel(int focusUsage, const std::string& text, std::uint32_t colour) = 0;
};
