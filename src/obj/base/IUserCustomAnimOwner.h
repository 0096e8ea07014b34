#pragma once

#include "obj/base/IGameObject.h"

#include <optional>
#include <string>

class GameUserCustomSkeletonAnimator;

// An object the custom animation editor and the quick recorder pose and animate.
class IUserCustomAnimOwner : public virtual IGameObject {
public:
    // The animator now driving the owner's body mesh.
    virtual GameUserCustomSkeletonAnimator* customAnimator() = 0;
    // A tool has closed; bCancel after a cancel; toPlayAnim a clip to act at once, or none.
    virtual void notifyCustomAnimCompleted(bool bCancel, const std::optional<std::string>& toPlayAnim = std::nullopt) = 0;
};
