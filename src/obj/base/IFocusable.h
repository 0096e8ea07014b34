#pragma once

#include "obj/base/IGameObject.h"

#include <optional>

namespace wk {
class Entity;
}

// An object the spirit player can turn its attention to, watch or control.
class IFocusable : public virtual IGameObject {
public:
    // The entity that carries the name tag and that the camera turns around.
    virtual wk::Entity* getFocusEntity() = 0;
    // Recomputes the focus usage from the spirit player's roles.
    virtual void notifyCheckFocusUsage() = 0;
    // 0 none, 1 attention, 2 watch, 3 control.
    virtual int focusUsage() const = 0;
    // The words the object answers a click or a "[do something]" command with; none for none.
    virtual std::optional<std::string> getResponseWords() = 0;
};
