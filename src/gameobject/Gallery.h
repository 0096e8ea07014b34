#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>
#include <vector>

namespace wk {
class Mesh;
class Texture;
}  // namespace wk

// The gallery room and its six drawing boards. Each board shows the story's canvas picture of
// its level, drawn into a bitmap texture once decoded; white until then or when there is none.
class Gallery : public GameObject {
public:
    static constexpr int BOARD_COUNT = 6;
    static constexpr int BOARD_BITMAP_SIZE = 1024;
    static constexpr double BOARD_WIDTH = 128.0;
    static constexpr double BOARD_HEIGHT = 72.0;

    Gallery(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Gallery() override;

    void actOnBirth() override;

    wk::Mesh* galleryMesh() const { return galleryMesh_; }
    std::vector<wk::Mesh*> drawingboardMesh_v;
    const std::vector<wk::Mesh*>& getDrawingboardMesh_v() const { return drawingboardMesh_v; }
    // The story-relative file of board i: the game's unique name, "_", i, "_c.jpg".
    std::string boardPicturePath(int index) const;
    wk::Texture* boardTexture(int index) const;

private:
    void loadBoardPicture(int index, const std::shared_ptr<wk::Texture>& texture);

    CatalogueKit kit_;
    wk::Mesh* galleryMesh_ = nullptr;
    std::vector<std::shared_ptr<wk::Texture>> boardTextures_;
};
