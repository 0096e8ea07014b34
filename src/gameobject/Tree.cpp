/*
 * Builds seven tree meshes and gives them blocking collision capsules. The constructor requests
 * the geometry and textures by file name; actOnBirth turns them into shared material settings,
 * then combines four geometry parts per tree into one mesh. The meshes are reachable both by field
 * and, in the same order, through tree_v. Both are empty until birth.
 */
#include "gameobject/Tree.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Mesh.h"

namespace {

// One row per capsule, not per tree: a tree may own several rows, as tree 6 does.
struct Capsule {
    int tree;  // 1 to 7
    glm::dvec3 start;
    glm::dvec3 end;
    double radius;
};

// Trunks (and one bough of tree 6), in each tree's own space before the level scales it.
constexpr Capsule kCapsules[] = {
    {1, {0, 14.99, 0.64}, {0, 344.67, 15.05}, 15},
    {2, {0, 9.94, 1.12}, {0, 149.06, 16.75}, 10},
    {3, {0.47, 9.95, -0.87}, {-5.19, -12.07, 137.84}, 10},
    {4, {0, 0.22, 0.49}, {0, 133.96, 8.75}, 8},
    {5, {0.48, 2.23, 0.71}, {21.96, 100.96, 24.67}, 8},
    {6, {81.22, 53.83, -24.47}, {-14.11, 77.63, 103.35}, 7},
    {6, {0.86, 1.3, 0.36}, {81.77, 47.78, -10.96}, 8},
    {7, {0, -0.53, 0.48}, {0, 103.29, 6.69}, 8},
};

}  // namespace

Tree::Tree(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    for (int i = 1; i <= TREE_COUNT; ++i) kit_.request("g_tree" + std::to_string(i) + ".awd");
    for (int i = 1; i <= 4; ++i) kit_.request("t_treebark" + std::to_string(i) + ".atf");
    for (int i = 1; i <= 4; ++i) kit_.request("t_treeleaves" + std::to_string(i) + ".atf");
}

Tree::~Tree() = default;

void Tree::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* bark = materials->getMat_Common_DifTex_Repeat();
    GameMaterial* leaves = materials->getMat_Common_DifTexAlpha_Repeat_DS();
    // Pointers to the member fields let one loop fill them by index; index 0 is the field ending
    // in 1.
    wk::MaterialSetting** barks[] = {&ms_treebark1, &ms_treebark2, &ms_treebark3, &ms_treebark4};
    wk::MaterialSetting** leafs[] = {&ms_treeleaves1, &ms_treeleaves2, &ms_treeleaves3, &ms_treeleaves4};
    for (int i = 0; i < 4; ++i) {
        *barks[i] = kit_.setting(kit_.texture("t_treebark" + std::to_string(i + 1)));
        *leafs[i] = kit_.setting(kit_.texture("t_treeleaves" + std::to_string(i + 1)));
    }
    wk::Mesh** fields[] = {&tree1Mesh, &tree2Mesh, &tree3Mesh, &tree4Mesh, &tree5Mesh, &tree6Mesh, &tree7Mesh};
    for (int n = 1; n <= TREE_COUNT; ++n) {
        const std::string t = "tree" + std::to_string(n);
        // For tree 7, k is 2, so it takes barks[2] and barks[3], which are ms_treebark3 and
        // ms_treebark4. Trees 1 to 6 have k 0 and share the first two.
        const int k = n == TREE_COUNT ? 2 : 0;  // tree 7 has the third and fourth textures
        // The material pairs follow the order of the combined parts: trunk, branch, leaves1,
        // leaves2. Reordering one list without the other puts bark on leaves.
        wk::Mesh* m = kit_.multiMesh(
            kit_.combine({t + "trunk_geom", t + "branch_geom", t + "leaves1_geom", t + "leaves2_geom"}),
            {{bark, *barks[k]}, {bark, *barks[k + 1]}, {leaves, *leafs[k]}, {leaves, *leafs[k + 1]}},
            wk::BoundingVolume::Kind::Sphere, false);
        for (const Capsule& c : kCapsules)
            if (c.tree == n) kit_.capsule(m, c.start, c.end, c.radius, GameCollisionManager::COLLISION_CHANNEL_BLOCK);
        *fields[n - 1] = m;
        // Tree n is therefore at tree_v[n - 1].
        tree_v.push_back(m);
    }
    kit_.reportMissing();
}
