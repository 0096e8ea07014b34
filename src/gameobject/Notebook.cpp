/*
 * Builds a notebook with a separate screen plane as its child, then changes the plane's material
 * setting as time passes. Ticks are registered at birth and go on for good, since the pages cycle
 * without end.
 */
#include "gameobject/Notebook.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"

namespace {
constexpr int kMsPerRender = 40;
constexpr int kPageMs = 5000;
}  // namespace

Notebook::Notebook(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_notebook.awd", "t_notebook.atf", "t_words1.atf", "t_words2.atf", "t_words3.atf"});
}

Notebook::~Notebook() = default;

void Notebook::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* material = gameLevel_->gameMaterialManager()->getMat_Common_DifTex();
    notebookMesh_ = kit_.mesh(kit_.geometry("notebook_geom"), material, kit_.settingFor("t_notebook"),
                              wk::BoundingVolume::Kind::Sphere, false);
    if (notebookMesh_) addToScene(*notebookMesh_);
    words_ = {kit_.settingFor("t_words1"), kit_.settingFor("t_words2"), kit_.settingFor("t_words3")};
    // No setting is given, so the screen starts blank and hidden, and the first change brings up
    // the first page.
    screenMesh_ = kit_.mesh(kit_.keep(wk::Primitives::plane(16, 16)), material, nullptr,
                            wk::BoundingVolume::Kind::Box, false);
    screenMesh_->setVisible(false);
    if (notebookMesh_) {
        CatalogueKit::addChild(notebookMesh_, screenMesh_, {0, 9.062, 18.8});
        screenMesh_->setRotationX(-45);
    }
    registerActing();
    kit_.reportMissing();
}

void Notebook::actOnTimeTick() {
    // Time is counted in the level's renders, not read from a clock: 5000 / 40 means a change is
    // due after 125 renders.
    const int now = gameLevel_->renderCount() * kMsPerRender;
    if (now - lastChange_ < kPageMs) return;
    lastChange_ = now;
    if (!screenMesh_) return;
    // Blank, then each page in turn, then blank again.
    wk::MaterialSetting* current = screenMesh_->materialSetting();
    // The first page is the default, used when the screen is blank. A match in the loop replaces
    // it with the following page, or with null after the third.
    wk::MaterialSetting* next = words_[0];
    for (std::size_t i = 0; i < words_.size(); ++i)
        if (current && current == words_[i]) next = i + 1 < words_.size() ? words_[i + 1] : nullptr;
    screenMesh_->setMaterialSetting(next);
    screenMesh_->setVisible(next != nullptr);
}
