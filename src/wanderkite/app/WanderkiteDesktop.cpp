/*
 * Completes the shared Wanderkite set-up for desktop, passing this game and both list pointers on
 * to the support object it owns.
 */
#include "wanderkite/app/WanderkiteDesktop.h"

#include "platform/settings/PlatformSettings.h"
#include "support/core/WanderkiteGameSupportDesktop.h"

WanderkiteDesktop::WanderkiteDesktop(IEmbedFileList* embedFileList, IEmbedAssetList* embedAssetList) {
    bLowGraphics_ = wk::PlatformSettings::instance().getBool("lowgraphics");
    gameSupport_ = std::make_unique<WanderkiteGameSupportDesktop>(this, embedFileList, embedAssetList);
}
