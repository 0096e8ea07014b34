#include "support/asset/GameSupportAsset.h"

#include "game/MainGame.h"
#include "support/core/GameSupport.h"

#include <algorithm>

void GameSupportAsset::requestAsset(const std::string& uri) {
    if (std::find(request_v_.begin(), request_v_.end(), uri) == request_v_.end()) request_v_.push_back(uri);
}

void GameSupportAsset::executeAssetRequest() {
    request_v_.clear();
    gameSupport_->game()->notifyLevelAssetReady();
}
