#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <array>
#include <memory>

// A notebook computer whose screen steps through three pages and blank, each shown at least
// five seconds of the level's renders.
class Notebook : public GameObject {
public:
    Notebook(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Notebook() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    wk::Mesh* notebookMesh() const { return notebookMesh_; }
    wk::Mesh* screenMesh() const { return screenMesh_; }
    const std::array<wk::MaterialSetting*, 3>& wordSettings() const { return words_; }
    int lastChangeTime() const { return lastChange_; }

private:
    CatalogueKit kit_;
    wk::Mesh* notebookMesh_ = nullptr;
    wk::Mesh* screenMesh_ = nullptr;
    std::array<wk::MaterialSetting*, 3> words_{};
    int lastChange_ = 0;
};
