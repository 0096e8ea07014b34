#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <vector>

namespace wk {
class CollisionCapsule;
class Mesh;
}  // namespace wk

// The school: the classroom and graduation hall as one mesh of five parts, with desks, chairs,
// ceiling lights, two lecterns and two doors laid out as its children. It stays where it is born.
class School : public GameObject {
public:
    static constexpr int ROW_LENGTH = 3;
    static constexpr int DESK_COUNT = 6;
    static constexpr int LIGHT_COUNT = 6;

    School(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~School() override;

    void actOnBirth() override;

    // Students walking through door 1 are found by their hips touching it.
    wk::CollisionCapsule* door1Collision = nullptr;

    // For tests and the level's own checks; the classroom itself has no getter of its own.
    wk::Mesh* classroom() const { return classroom_; }
    const std::vector<wk::Mesh*>& desks() const { return desks_; }
    const std::vector<wk::Mesh*>& chairs() const { return chairs_; }
    const std::vector<wk::Mesh*>& lights() const { return lights_; }
    wk::Mesh* lectern1() const { return lectern1_; }
    wk::Mesh* lectern2() const { return lectern2_; }
    wk::Mesh* door1() const { return door1_; }
    wk::Mesh* door2() const { return door2_; }

private:
    CatalogueKit kit_;
    wk::Mesh* classroom_ = nullptr;
    std::vector<wk::Mesh*> desks_;
    std::vector<wk::Mesh*> chairs_;
    std::vector<wk::Mesh*> lights_;
    wk::Mesh* lectern1_ = nullptr;
    wk::Mesh* lectern2_ = nullptr;
    wk::Mesh* door1_ = nullptr;
    wk::Mesh* door2_ = nullptr;
};
