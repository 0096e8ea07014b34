#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <vector>

namespace wk {
class Mesh;
struct MaterialSetting;
}  // namespace wk

// Twelve rocks with their blocking shapes, handed to the level: nothing is in the scene until
// the level adds a member. Rocks i and i + 6 share one setting.
class Rock : public GameObject {
public:
    static constexpr int ROCK_COUNT = 12;
    static constexpr int TEXTURE_COUNT = 6;

    Rock(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Rock() override;

    void actOnBirth() override;

    std::vector<wk::Mesh*> rock_v;
    std::vector<wk::MaterialSetting*> ms_rock_v;

private:
    CatalogueKit kit_;
};
