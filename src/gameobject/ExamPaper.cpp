/*
 * Builds a two-sided sheet that can be answered and graded. The front carries the texture and the
 * back is plain; one mark per question and a result tag lie just above it, hidden until needed.
 * Capsules along the lines take touches, and answerPaper() and resultPaper() then record a choice
 * and show the matching mesh.
 */
#include "gameobject/ExamPaper.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"

#include <array>

namespace {

const HoldableProp::Spec& spec() {
    // The null stands in place of a geometry id, as buildMesh makes the sheet itself.
    static const HoldableProp::Spec s{{"t_test1.atf", "t_answertag.atf", "t_result1.atf", "t_result2.atf"},
                                      nullptr, "t_test1", &GameMaterialManager::getMat_Common_DifTex,
                                      wk::BoundingVolume::Kind::Box, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    return s;
}

// The z of option line k (1 to 20): lines 1 apart, questions 1.5 apart, from 11.5 down.
double optionZ(int k) { return 13.0 - 1.5 * ((k - 1) / ExamPaper::OPTIONS + 1) - (k - 1); }

}  // namespace

ExamPaper::ExamPaper(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : HoldableProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}

wk::Mesh* ExamPaper::buildMesh() {
    GameMaterialManager* materials = gameLevel_->gameMaterialManager();
    GameMaterial* a = materials->getMat_Common_DifTex();
    GameMaterial* c = materials->getMat_Common();
    wk::MaterialSetting* front = kit().settingFor("t_test1");
    // The back gets a setting of its own with no texture, so the white colour does not touch the
    // front.
    wk::MaterialSetting* back = kit().setting(nullptr);
    back->diffuseColor = 0xFFFFFFu;

    // The back is the front turned 180 degrees about x: facing down.
    std::unique_ptr<wk::Geometry> up = wk::Primitives::plane(WIDTH, LENGTH, 1, 1, false, false);
    std::unique_ptr<wk::Geometry> down = up->clone();
    wk::SubGeometry& d = down->part(0);
    // Negating both y and z is a true rotation, not a mirror, so the triangles keep their winding.
    // A normal of (0, 1, 0) becomes (0, -1, 0). Positions, normals and tangents must change
    // together before commit().
    for (glm::vec3& p : d.positions) p = {p.x, -p.y, -p.z};
    for (glm::vec3& n : d.normals) n = {n.x, -n.y, -n.z};
    for (glm::vec3& t : d.tangents) t = {t.x, -t.y, -t.z};
    d.commit();
    // The order matters: the front becomes sub-mesh 0 and the back sub-mesh 1, matching the two
    // parts passed to multiMesh.
    const std::array<const wk::Geometry*, 2> sides{up.get(), down.get()};
    wk::Geometry* sheet = kit().keep(wk::Geometry::fromFirstParts(sides));
    return kit().multiMesh(sheet, {{a, front}, {c, back}}, wk::BoundingVolume::Kind::Box, true);
}

void ExamPaper::buildExtras() {
    GameMaterial* a = gameLevel_->gameMaterialManager()->getMat_Common_DifTex();
    constexpr auto box = wk::BoundingVolume::Kind::Box;
    resultTag_ = kit().mesh(kit().keep(wk::Primitives::plane(4, 2, 1, 1, false, false)), a, nullptr, box, false);
    // Raised 0.1 so that it does not lie in the same plane as the sheet and flicker.
    CatalogueKit::addChild(mesh(), resultTag_, {4, 0.1, 15});
    resultTag_->setVisible(false);
    wk::Geometry* square = kit().keep(wk::Primitives::plane(1, 1, 1, 1, false, false));
    wk::MaterialSetting* markSetting = kit().settingFor("t_answertag");
    // The marks share one square and one setting and differ only in position. An answer of -1
    // means the question is still open.
    for (int q = 0; q < QUESTIONS; ++q) {
        wk::Mesh* mark = kit().mesh(square, a, markSetting, box, false);
        CatalogueKit::addChild(mesh(), mark, {0, 0, 0});
        mark->setVisible(false);
        marks_.push_back(mark);
        paperAnswer_v_.push_back(-1);
    }
    constexpr std::uint32_t touch = GameCollisionManager::COLLISION_CHANNEL_TOUCH;
    // This capsule takes index 0, so option line k ends up at index k, the same numbering
    // answerPaper() uses.
    paperCollision_v.push_back(kit().capsule(mesh(), {-6, 0, 14}, {6, 0, 14}, 2, touch));
    for (int k = 1; k <= QUESTIONS * OPTIONS; ++k)
        paperCollision_v.push_back(kit().capsule(mesh(), {-7.5, 0, optionZ(k)}, {7.5, 0, optionZ(k)}, 0.5, touch));
}

void ExamPaper::answerPaper(int answerIndex) {
    if (answerIndex < 1 || answerIndex > QUESTIONS * OPTIONS || marks_.empty()) return;
    const int q = (answerIndex - 1) / OPTIONS;
    paperAnswer_v_[q] = answerIndex - 1 - OPTIONS * q;
    marks_[q]->setPosition({-7.5, 0.1, optionZ(answerIndex)});
    marks_[q]->setVisible(true);
}

void ExamPaper::resultPaper(int resultIndex) {
    if (!resultTag_) return;
    // Other values leave the recorded result and the tag's setting as they were and only make the
    // tag visible.
    if (resultIndex == 0 || resultIndex == 1) {
        // A new setting each time, as a graded paper may be graded again.
        resultTag_->setMaterialSetting(kit().setting(kit().texture(resultIndex == 0 ? "t_result1" : "t_result2")));
        paperResult_ = resultIndex;
    }
    resultTag_->setVisible(true);
}
