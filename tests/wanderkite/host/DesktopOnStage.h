#pragma once

#include "game/GameLevel.h"
#include "gameobject/Gallery.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/assetpack/AssetPack.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Mesh.h"
#include "platform/stage/Stage.h"
#include "wanderkite/app/WanderkiteDesktop.h"
#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"
#include "wanderkite/embed/EmbedFileList_wander_kite.h"

#include <memory>
#include <string>

namespace hostedgame {

// The desktop game as main() makes it, its files and assets from a pack, on a stage while it
// lives.
struct DesktopOnStage {
    explicit DesktopOnStage(wk::Stage& stage, const std::string& packPath = WK_ASSET_PACK)
        : pack(wk::AssetPack::open(packPath)), stage_(stage) {
        game = std::make_unique<WanderkiteDesktop>(&files, &assets);
        stage_.root().addChild(*game);
        game->placeOnStage(stage_);
    }
    ~DesktopOnStage() {
        stage_.root().removeChild(*game);
        game.reset();
    }
    DesktopOnStage(const DesktopOnStage&) = delete;
    DesktopOnStage& operator=(const DesktopOnStage&) = delete;

    std::unique_ptr<wk::AssetPack> pack;
    EmbedFileList_wander_kite files{*pack};
    EmbedAssetList_wander_kite_desktop assets{*pack};
    std::unique_ptr<WanderkiteDesktop> game;

private:
    wk::Stage& stage_;
};

// The gallery emptied for a view of what is added to it: its room and its narrator hidden, the
// camera looking level.
inline void emptyGalleryView(GameLevel& level) {
    GameObjectManager& registry = *level.gameObjectManager();
    if (auto* gallery = dynamic_cast<Gallery*>(registry.findByName("Gallery")); gallery && gallery->galleryMesh())
        gallery->galleryMesh()->setVisible(false);
    if (auto* jack = dynamic_cast<HumanPlayer*>(registry.findByName("Jack")); jack && jack->bodyMesh())
        jack->bodyMesh()->setVisible(false);
    level.camera().setRotationX(0.0);
}

}  // namespace hostedgame
