#pragma once

#include "platform/ads/Ads.h"
#include "support/core/GameSupportDesktop.h"

// The product's support object: the desktop variant plus the advertising set-up.
class WanderkiteGameSupportDesktop : public GameSupportDesktop {
public:
    WanderkiteGameSupportDesktop(MainGame* game, IEmbedFileList* embedFileList, IEmbedAssetList* embedAssetList);

    const wk::Ads& ads() const { return ads_; }

private:
    wk::Ads ads_;
};
