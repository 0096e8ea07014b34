/*
 * Builds twelve rock meshes and gives them blocking collision shapes from a fixed table. The
 * constructor requests the files. Birth fills the settings, then the meshes that use them, then
 * the shapes that index the meshes, so these steps must stay in this order. Both public lists are
 * filled from number 1 upwards, which puts rock n at index n - 1.
 */
#include "gameobject/Rock.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

namespace {

// One collision shape. A rock may have several rows, as rock 4 does with two capsules.
struct Shape {
    int rock;  // 1 to 12
    bool capsule;
    glm::dvec3 start;  // the centre of a sphere
    // Used only when capsule is true; the sphere rows leave it empty.
    glm::dvec3 end;
    double radius;
};

// Hand-fitted to each rock, in its own space before the level scales it.
constexpr Shape kShapes[] = {
    {1, false, {0, 30, 0}, {}, 30},
    {2, false, {0, 40, 0}, {}, 40},
    {3, false, {0, 75, 0}, {}, 75},
    {4, true, {-17.89, 52.43, -18.92}, {19.39, 45.2, -153.67}, 40},
    {4, true, {22.38, 51.01, 154.4}, {-16.96, 53.89, 20.07}, 40},
    {5, true, {60.86, 66.68, 7.21}, {-47.47, 66.68, -11.89}, 65},
    {5, true, {36.69, 140.66, 16.5}, {-42.09, 140.66, 2.61}, 40},
    {6, true, {0, 25.17, 45.71}, {0, 25.17, -50.29}, 32},
    {7, false, {0, 55, 0}, {}, 55},
    {8, true, {-27.95, 13.87, 34.31}, {-27.95, 13.87, -31.69}, 12},
    {8, true, {-2.57, 15.38, 31.35}, {-2.57, 15.38, -26.65}, 16},
    {8, true, {24.21, 18.61, 28.65}, {24.21, 18.61, -29.35}, 16},
    {9, false, {0, 40, 0}, {}, 40},
    {10, true, {155.36, 54.07, -14.32}, {60.99, 110.58, -14.32}, 45},
    {10, true, {-4.64, 100.06, 0.36}, {-135.45, 50.16, 0.36}, 50},
    {11, true, {1.61, 43.39, 5.51}, {-4.62, 20.01, 42.26}, 18},
    {11, true, {-0.06, 35.54, -38.5}, {0.88, 36.12, -14.52}, 18},
    {12, true, {0, 45, 0}, {0, 125, 0}, 45},
};

}  // namespace

Rock::Rock(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    for (int i = 1; i <= TEXTURE_COUNT; ++i) kit_.request("t_rock" + std::to_string(i) + ".atf");
    for (int i = 1; i <= ROCK_COUNT; ++i) kit_.request("g_rock" + std::to_string(i) + ".awd");
}

Rock::~Rock() = default;

void Rock::actOnBirth() {
    GameObject::actOnBirth();
    for (int i = 1; i <= TEXTURE_COUNT; ++i) ms_rock_v.push_back(kit_.setting(kit_.texture("t_rock" + std::to_string(i))));
    GameMaterial* material = gameLevel_->gameMaterialManager()->getMat_Common_DifTex_Repeat();
    for (int i = 1; i <= ROCK_COUNT; ++i) {
        // The modulo reuses the six settings: rock 7 gives (7 - 1) % 6 = 0, the setting of rock 1,
        // and rock 12 gives 5, that of rock 6.
        rock_v.push_back(kit_.mesh(kit_.geometry("rock" + std::to_string(i) + "_geom"), material,
                                   ms_rock_v[(i - 1) % TEXTURE_COUNT], wk::BoundingVolume::Kind::Box, false));
    }
    constexpr std::uint32_t block = GameCollisionManager::COLLISION_CHANNEL_BLOCK;
    for (const Shape& s : kShapes) {
        // Table numbers start at 1 and the list at 0. A row numbered above ROCK_COUNT would read
        // past the end.
        wk::Mesh* on = rock_v[s.rock - 1];
        if (s.capsule)
            kit_.capsule(on, s.start, s.end, s.radius, block);
        else
            kit_.sphere(on, s.start, s.radius, block);
    }
    kit_.reportMissing();
}
