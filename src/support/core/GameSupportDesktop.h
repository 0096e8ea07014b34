#pragma once

#include "support/core/GameSupport.h"

#include <memory>
#include <string>

class ExtensionEntry;
class IEmbedAssetList;
class IEmbedFileList;

// The desktop support variant: fills every service slot and takes the native extension's status
// notices (the desktop stand-in of the extension answers like the device one).
class GameSupportDesktop : public GameSupport {
public:
    GameSupportDesktop(MainGame* game, IEmbedFileList* embedFileList, IEmbedAssetList* embedAssetList);
    ~GameSupportDesktop() override;

    // A status notice of the native extension: "INIT_OK", "INIT_FAIL" or "NATIVE_DETECTED_TOUCH_END".
    void onExtensionStatus(const std::string& code, const std::string& level);

    bool bExtensionInitOk() const { return bExtensionInitOk_; }
    void setBExtensionInitOk(bool ok) { bExtensionInitOk_ = ok; }

    ExtensionEntry* extensionEntry() const { return extensionEntry_.get(); }

private:
    bool bExtensionInitOk_ = false;
    std::unique_ptr<ExtensionEntry> extensionEntry_;
};
