#pragma once

#include "obj/base/IGameObject.h"

#include <memory>
#include <optional>
#include <string>

class CustomSetting;

namespace wk {
class Texture;
}

// An object whose texture and custom setting the custom material tool edits in place. The tool
// calls notifyCustomMatStart, getCustomMatTexture and getCustomMatSetting when it opens; on a
// cancel it restores both and then sends the texture and setting notices (setting type none)
// before notifyCustomMatCompleted(true).
class IUserCustomMatOwner : public virtual IGameObject {
public:
    virtual void notifyCustomMatLayout() = 0;
    virtual void notifyCustomMatTextureValidate() = 0;
    // type: none (after a cancel), "faceSettingEnd" or "holdSettingEnd".
    virtual void notifyCustomMatSettingValidate(const std::optional<std::string>& type) = 0;
    virtual void notifyCustomMatCompleted(bool bCancel) = 0;
    virtual void notifyCustomMatStart() = 0;
    virtual std::shared_ptr<wk::Texture> getCustomMatTexture() = 0;
    virtual CustomSetting* getCustomMatSetting() = 0;
};
