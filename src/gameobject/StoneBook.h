#pragma once

#include "gameobject/CatalogueKit.h"
#include "obj/base/GameObject.h"

#include <memory>

namespace wk {
class Mover;
}

// A stone book that rises 250 units out of the ground once its level shows it.
class StoneBook : public GameObject {
public:
    StoneBook(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~StoneBook() override;

    void actOnBirth() override;
    void actOnTimeTick() override;

    // Shows the book and starts the rise; once risen, it rises no further.
    void showBook();

    wk::Mesh* stonebookMesh() const { return mesh_; }
    wk::Mover* mover() const { return mover_.get(); }

    bool bShowing = false;

private:
    CatalogueKit kit_;
    std::unique_ptr<wk::Mover> mover_;
    wk::Mesh* mesh_ = nullptr;
};
