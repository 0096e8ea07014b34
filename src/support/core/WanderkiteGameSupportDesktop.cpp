/*
 * Adds advertising to the desktop support: after the base constructor has filled the services,
 * ads_ is set up from a platform setting and then told to cache adverts.
 */
#include "support/core/WanderkiteGameSupportDesktop.h"

#include "platform/settings/PlatformSettings.h"

WanderkiteGameSupportDesktop::WanderkiteGameSupportDesktop(MainGame* game, IEmbedFileList* embedFileList,
                                                           IEmbedAssetList* embedAssetList)
    : GameSupportDesktop(game, embedFileList, embedAssetList) {
    ads_.setup(wk::PlatformSettings::instance().getString("adspublisherkey"));
    ads_.cacheAdverts();
}
