/*
 * Sets up the gallery room and hangs its six boards. The constructor registers the objects; each
 * time the level becomes current the boards are placed again, then the camera is set on Jack and
 * the hotkey words are sent to him.
 */
#include "level/gallery/LevelGallery.h"

#include "core/partition/GamePartition3D.h"
#include "gameobject/Gallery.h"
#include "level/common/LevelScene.h"
#include "level/gallery/LevelActionGallery.h"
#include "obj/player/script/human/HumanPlayerCommonElement.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GOCommonElement.h"
#include "obj/system/GameObjectManager.h"
#include "obj/world/picture/PictureCommonElement.h"
#include "platform/scene/Mesh.h"

#include <array>

namespace {

// The turn about Y in degrees and the place of one board; the turn about X is the same for all and
// is added in placeBoards.
struct Board {
    double rotationY;
    glm::dvec3 position;
};

// Rows run from z 960 down to -960 in steps of 384, the middle four along x 192. The index
// matters: LevelActionGallery requests level i + 1 for board i, so reordering rows moves the
// pictures, not the levels they lead to.
constexpr std::array<Board, 6> BOARDS = {{
    {0, {0, 150, 960}},
    {-90, {192, 150, 576}},
    {-90, {192, 150, 192}},
    {-90, {192, 150, -192}},
    {-90, {192, 150, -576}},
    {0, {0, 150, -960}},
}};

}  // namespace

LevelGallery::LevelGallery(std::string uniqueName, MainGame* game, int currentIndex)
    : GameLevel(std::move(uniqueName), game, currentIndex) {
    constructLevel();
    installPartition(std::make_unique<GamePartition3D>(std::vector<GamePartitionLayer>{
        {0, 0, 0, 20480, 12, 1, 1},
    }));
    GameObjectManager* m = gameObjectManager();
    m->registerObject(std::make_unique<GOCommonElement>(GOCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<PictureCommonElement>(PictureCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<HumanPlayerCommonElement>(HumanPlayerCommonElement::UNIQUE_NAME, this));
    m->registerObject(std::make_unique<SpiritPlayer>(this));
    m->registerObject(std::make_unique<Gallery>("Gallery", this));
}

void LevelGallery::placeBoards(Gallery& gallery) {
    const std::vector<wk::Mesh*>& boards = gallery.drawingboardMesh_v;
    // Stops at the shorter of the two lists, so a board beyond the sixth keeps the place it had.
    for (std::size_t i = 0; i < boards.size() && i < BOARDS.size(); ++i)
        LevelScene::place(boards[i], BOARDS[i].position, glm::dvec3(-90.0, BOARDS[i].rotationY, 0.0));
}

std::unique_ptr<GameAction> LevelGallery::createGameAction() { return std::make_unique<LevelActionGallery>(this); }

void LevelGallery::gotToBeCurrent() {
    GameLevel::gotToBeCurrent();
    if (auto* gallery = LevelScene::find<Gallery>(this, "Gallery")) placeBoards(*gallery);
    LevelScene::placeCamera(this, "Jack", 350);
    LevelScene::sendHotkeyWords(LevelScene::findHuman(this, "Jack"));
}
