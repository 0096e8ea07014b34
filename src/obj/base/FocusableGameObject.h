#pragma once

#include "obj/base/IFocusable.h"
#include "obj/base/LiveGameObject.h"

#include <glm/vec3.hpp>

#include <cstdint>

// A controllable object the spirit player can attend to, watch or control. Its focus usage
// follows the spirit player's roles and decides which name tag hangs on its focus entity.
class FocusableGameObject : public LiveGameObject, public virtual IFocusable {
public:
    static constexpr int FOCUSUSAGE_NONE = 0;
    static constexpr int FOCUSUSAGE_ATTENTION = 1;
    static constexpr int FOCUSUSAGE_WATCH = 2;
    static constexpr int FOCUSUSAGE_CONTROL = 3;

    // Tag colours by usage (index 0 unused).
    static constexpr std::uint32_t FOCUS_LABEL_COLOURS[4] = {0, 0xFFFFFF, 0xFF00FF, 0x00FF00};

    using LiveGameObject::LiveGameObject;
    ~FocusableGameObject() override;

    int focusUsage() const override { return _focusUsage; }
    std::optional<std::string> getResponseWords() override { return std::nullopt; }
    wk::Entity* getFocusEntity() override { return getMainEntity(); }
    // The focus entity's scene position; pos is left alone when there is no focus entity.
    virtual void populateFocusPosition(glm::dvec3& pos);
    void notifyCheckFocusUsage() override;
    // A focused object is freed in the spirit player before the base death.
    void actOnDeath() override;

protected:
    int _focusUsage = FOCUSUSAGE_NONE;
};
