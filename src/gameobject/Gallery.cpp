/*
 * Builds the gallery room at birth and hangs its drawing boards on the room's mesh. Each board
 * gets a blank bitmap texture first, and its stored picture is then loaded into that same texture,
 * so a picture that is absent or fails to load never stops the room from being built.
 */
#include "gameobject/Gallery.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/bytes/Bytes.h"
#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Texture.h"
#include "platform/text/Html.h"
#include "support/core/GameSupport.h"

Gallery::Gallery(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_gallery.awd", "t_wallpaperflower.atf", "t_wood.atf"});
}

Gallery::~Gallery() = default;

std::string Gallery::boardPicturePath(int index) const {
    // With a game named "story", board 2 gives "story_2_c.jpg"; without a game the name is empty
    // and the path starts with the underscore.
    const std::string game = gameLevel_ && gameLevel_->game() ? gameLevel_->game()->uniqueName() : std::string();
    return game + "_" + std::to_string(index) + "_c.jpg";
}

wk::Texture* Gallery::boardTexture(int index) const {
    return index >= 0 && index < static_cast<int>(boardTextures_.size()) ? boardTextures_[index].get() : nullptr;
}

void Gallery::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* repeat = materials->getMat_Common_DifTex_Repeat();
    // The settings follow the order of the combined geometries: wood for the outer part, wallpaper
    // for the inner one. Swapping one list alone would swap the surfaces.
    galleryMesh_ = kit_.multiMesh(kit_.combine({"gallery_geom", "galleryinner_geom"}),
                                  {{repeat, kit_.settingFor("t_wood")}, {repeat, kit_.settingFor("t_wallpaperflower")}},
                                  wk::BoundingVolume::Kind::Box, true);
    if (galleryMesh_) addToScene(*galleryMesh_);

    // One plane serves all the boards; only their textures differ.
    wk::Geometry* plane = kit_.keep(wk::Primitives::plane(BOARD_WIDTH, BOARD_HEIGHT, 1, 1, false, true));
    GameMaterial* bitmap = materials->getMat_Common_DifBmd();
    for (int i = 0; i < BOARD_COUNT; ++i) {
        std::shared_ptr<wk::Texture> texture =
            wk::Texture::fromBitmap(std::make_shared<wk::Image>(BOARD_BITMAP_SIZE, BOARD_BITMAP_SIZE, false), false);
        // The material setting below takes a plain pointer, so this list holds on to the texture.
        // It is filled in board order, which lets boardTexture() look up by board index.
        boardTextures_.push_back(texture);
        loadBoardPicture(i, texture);
        wk::Mesh* board = kit_.mesh(plane, bitmap, kit_.setting(texture.get()), wk::BoundingVolume::Kind::Box, false);
        drawingboardMesh_v.push_back(board);
        // Boards enter the scene only as children of the room, so without the room's mesh they are
        // made but not placed.
        if (galleryMesh_) galleryMesh_->attach(*board);
    }
    kit_.path(galleryMesh_, "gallerypath_geom", true);
    kit_.reportMissing();
}

void Gallery::loadBoardPicture(int index, const std::shared_ptr<wk::Texture>& texture) {
    GameSupport* support = gameLevel_->game() ? gameLevel_->game()->gameSupport() : nullptr;
    // Having a support object also proves that the game exists, which the catch block below relies
    // on.
    if (!support) return;
    const std::string path = boardPicturePath(index);
    wk::Bytes bytes;
    try {
        support->loadObject(path, bytes);
    } catch (const wk::PlatformError& e) {
        // An unreadable canvas leaves only its own board white.
        if (GameInfoManager* info = gameLevel_->game()->gameInfoManager()) info->setRenderDialog(wk::escapeHtml(e.what()));
        return;
    }
    // Empty data counts as no picture and leaves the board white without a message.
    if (bytes.size() > 0) support->loadBitmapTexture(bytes, texture);
}
