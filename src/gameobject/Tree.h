#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <vector>

namespace wk {
class Mesh;
struct MaterialSetting;
}  // namespace wk

// Seven trees of trunk, branch and two leaf layers, with blocking trunk capsules. A scenery set:
// the level adds the members it wants.
class Tree : public GameObject {
public:
    static constexpr int TREE_COUNT = 7;

    Tree(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Tree() override;

    void actOnBirth() override;

    wk::Mesh* tree1Mesh = nullptr;
    wk::Mesh* tree2Mesh = nullptr;
    wk::Mesh* tree3Mesh = nullptr;
    wk::Mesh* tree4Mesh = nullptr;
    wk::Mesh* tree5Mesh = nullptr;
    wk::Mesh* tree6Mesh = nullptr;
    wk::Mesh* tree7Mesh = nullptr;
    std::vector<wk::Mesh*> tree_v;

    wk::MaterialSetting* ms_treebark1 = nullptr;
    wk::MaterialSetting* ms_treebark2 = nullptr;
    wk::MaterialSetting* ms_treebark3 = nullptr;
    wk::MaterialSetting* ms_treebark4 = nullptr;
    wk::MaterialSetting* ms_treeleaves1 = nullptr;
    wk::MaterialSetting* ms_treeleaves2 = nullptr;
    wk::MaterialSetting* ms_treeleaves3 = nullptr;
    wk::MaterialSetting* ms_treeleaves4 = nullptr;

private:
    CatalogueKit kit_;
};
