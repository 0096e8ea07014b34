#pragma once

#include <string>

class CustomMaterialUI;
class IUserCustomMatOwner;

// What the custom material tool needs of its level: the owner looked up by name at every call,
// the deferred block and pad requests, the picture request, the display and the wall clock.
class CustomMaterialHost {
public:
    virtual ~CustomMaterialHost() = default;

    virtual IUserCustomMatOwner* findCustomMatOwner(const std::string& uniqueName) = 0;
    virtual void requestLevelBlock() = 0;
    virtual void requestLevelUnblock() = 0;
    virtual void requestStopPadInput() = 0;
    virtual void requestStartPadInput() = 0;
    virtual void requestLocalImage() = 0;
    virtual void showScreen(CustomMaterialUI& ui) = 0;
    virtual void hideScreen(CustomMaterialUI& ui) = 0;
    // Wall-clock milliseconds; the level clock stands still while the tool is open.
    virtual double nowMs() = 0;
};
