/*
 * Counts asset requests and, while bAnswerAssetsAtOnce is set, answers before returning.
 */
#include "tests/game/MemorySupport.h"

#include "game/MainGame.h"

void MemorySupport::executeAssetRequest() {
    ++assetExecutions;
    if (bAnswerAssetsAtOnce) game()->notifyLevelAssetReady();
}
