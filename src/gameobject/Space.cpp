/*
 * Cuts one grid image into six square faces at birth, joins them into a cube texture and shows it
 * on a sky box. If the image is missing or smaller than 3 x 2 pixels, no cube, material or mesh is
 * made and only the report runs.
 */
#include "gameobject/Space.h"

#include "platform/image/Image.h"
#include "platform/image/PixelGeometry.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Texture.h"

#include <algorithm>
#include <array>

namespace {
constexpr double kBoxSize = 1000.0;
}

Space::Space(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request("t_space.atf");
}

Space::~Space() = default;

void Space::actOnBirth() {
    GameObject::actOnBirth();
    wk::Texture* grid = kit_.texture("t_space");
    const wk::Image* image = grid ? grid->image() : nullptr;
    // Six square faces in a 3 x 2 grid: +x, -x, +y on the top row, -y, +z, -z below.
    if (image && image->width() >= 3 && image->height() >= 2) {
        // The smaller quotient keeps the faces square and inside the image: 1536 x 1000 gives
        // min(512, 500) = 500.
        const int side = std::min(image->width() / 3, image->height() / 2);
        std::array<std::shared_ptr<wk::Image>, 6> faces;
        for (int i = 0; i < 6; ++i) {
            faces[static_cast<std::size_t>(i)] = std::make_shared<wk::Image>(side, side, false);
            // Face 4 is column 1, row 1, so its copy starts at (side, side).
            faces[static_cast<std::size_t>(i)]->copyRect(*image, {(i % 3) * side, (i / 3) * side, side, side}, {0, 0});
        }
        cube_ = std::make_unique<wk::CubeTexture>("t_space", std::move(faces));
        material_ = std::make_unique<wk::Material>();
        material_->name = "space";
        // A raw pointer: cube_ must live as long as the material. It is declared first and
        // therefore destroyed after it.
        material_->cubeTexture = cube_.get();
        mesh_ = kit_.mesh(kit_.keep(wk::Primitives::skyBox(kBoxSize)), material_.get(), nullptr,
                          wk::BoundingVolume::Kind::Box, false);
        addToScene(*mesh_);
    }
    kit_.reportMissing();
}
