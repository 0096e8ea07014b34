/*
 * Checks the props a character can hold: first what all seven have in common, from a table, then
 * what is special to the pencil, stamp, exam paper, fishing rod and helmet. Props are made with
 * CatalogueWorld's add, which loads their files before birth. The shared button element is borne
 * ahead of them where a helmet may carry a button. The exam paper is driven directly through
 * answerPaper and resultPaper, and its state is read back both as numbers and as visible marks.
 */
#include "tests/gameobject/CatalogueWorld.h"

#include "animators/GameSkeletonAnimator.h"
#include "collision/GameCollisionManager.h"
#include "gameobject/Branch.h"
#include "gameobject/ExamPaper.h"
#include "gameobject/Fishingrod.h"
#include "gameobject/Helmet.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/Stamp.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/world/button/ButtonCommonElement.h"
#include "obj/world/button/GameButton.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace catalogue;

namespace {

// One row of the table. Both hands grip at the same point, while each hand has a rotation of its
// own.
struct Hold {
    std::string name;
    std::function<HoldableProp*(CatalogueWorld&)> make;
    glm::dvec3 point, right, left;
    const char* texture;
    wk::BoundingVolume::Kind bounds;
};

// Defers the building until a row has its own world. The lambda keeps only the pointer to the
// name, so the text must outlive it, as a string literal does.
template <class T>
std::function<HoldableProp*(CatalogueWorld&)> maker(const char* name) {
    return [name](CatalogueWorld& w) -> HoldableProp* { return w.add<T>(std::string(name)); };
}

void addButtonElement(CatalogueWorld& w) { w.bear(std::make_unique<ButtonCommonElement>("", &w.level())); }

}  // namespace

TEST(HoldablePropTest, AllSevenLeaveHoldingToTheHand) {
    constexpr auto BOX = wk::BoundingVolume::Kind::Box;
    const Hold rows[] = {
        {"Branch", maker<Branch>("Branch"), {0, 0, 0}, {45, 0, 0}, {45, 0, 0}, "t_treebark2", BOX},
        {"ExamPaper1", maker<ExamPaper>("ExamPaper1"), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "t_test1", BOX},
        {"Fishingrod", maker<Fishingrod>("Fishingrod"), {0, 0, 0}, {0, 0, 90}, {0, 0, -90}, "t_fishingrod", BOX},
        {"Helmet", maker<Helmet>("Helmet"), {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, "t_helmet", BOX},
        {"Pencil1", maker<Pencil>("Pencil1"), {0, 16, 2}, {90, 0, 0}, {90, 0, 0}, "t_pencil", BOX},
        {"Cup", maker<PrizeCup>("Cup"), {0, 17.5, 0}, {90, 0, 0}, {90, 0, 0}, "t_prizecup", BOX},
        {"Stamp", maker<Stamp>("Stamp"), {0, 4, 0}, {0, 0, 0}, {0, 0, 0}, "t_stamp", wk::BoundingVolume::Kind::Sphere},
    };
    for (const Hold& r : rows) {
        SCOPED_TRACE(r.name);
        // A new world for each row keeps one prop's files and messages from hiding a fault in the
        // next.
        CatalogueWorld w;
        addButtonElement(w);
        HoldableProp* p = r.make(w);
        EXPECT_EQ(w.message(), "");
        auto* mesh = dynamic_cast<wk::Mesh*>(p->getMainEntity());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(p->getHoldEntity(), mesh);
        EXPECT_EQ(mesh->parent(), static_cast<wk::SceneNode*>(&w.level().scene()));
        EXPECT_EQ(mesh->position(), glm::dvec3(0.0));
        EXPECT_EQ(mesh->pickPrecision(), wk::PickPrecision::NearestTriangle);
        EXPECT_EQ(mesh->bounds().kind(), r.bounds);
        EXPECT_EQ(textureOf(*mesh, 0), w.store().getAsset(r.texture)->texture());
        // These props do nothing of their own on being held, released or thrown: each call answers
        // false, and -1 below means that no joint is named.
        EXPECT_FALSE(p->notifyHold());
        EXPECT_FALSE(p->notifyUnHold());
        EXPECT_FALSE(p->notifyThrow());
        EXPECT_FALSE(p->notifyThrow(1, 2, 3));
        EXPECT_EQ(p->getRHandHoldJointIndex(), -1);
        EXPECT_EQ(p->getLHandHoldJointIndex(), -1);
        EXPECT_EQ(p->getRHandHoldPosition(), r.point);
        EXPECT_EQ(p->getLHandHoldPosition(), r.point);
        EXPECT_EQ(p->getRHandHoldRotation(), r.right);
        EXPECT_EQ(p->getLHandHoldRotation(), r.left);
        EXPECT_EQ(p->getResponseWords(), std::nullopt);
    }
}

TEST(HoldablePropTest, TipsAreTouchCapsules) {
    CatalogueWorld w;
    Pencil* pencil = w.add<Pencil>("Pencil1");
    Stamp* stamp = w.add<Stamp>("Stamp");
    ASSERT_NE(pencil->pencilTipCollision, nullptr);
    EXPECT_EQ(pencil->pencilTipCollision->end1, glm::dvec3(0, 4, 0));
    EXPECT_EQ(pencil->pencilTipCollision->radius, 0.1);
    EXPECT_EQ(pencil->pencilTipCollision->channel, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    // One capsule on the mesh means that the tip is really registered there and is not just a
    // field of the pencil.
    EXPECT_EQ(wk::CollisionShape::capsulesOf(*pencil->pencilMesh()).size(), 1u);
    ASSERT_NE(stamp->stampTipCollision, nullptr);
    EXPECT_EQ(stamp->stampTipCollision->end0, glm::dvec3(-1, -0.5, 0));
    EXPECT_EQ(stamp->stampTipCollision->end1, glm::dvec3(1, 1.5, 0));
    EXPECT_EQ(stamp->stampTipCollision->radius, 1.0);
}

TEST(HoldablePropTest, TheExamPaperRecordsAnswersAndGrades) {
    CatalogueWorld w;
    ExamPaper* paper = w.add<ExamPaper>("ExamPaper1");
    wk::Mesh* sheet = paper->paperMesh();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->partCount(), 2u);
    EXPECT_EQ(sheet->part(0).material, static_cast<wk::Material*>(w.level().gameMaterialManager()->getMat_Common_DifTex()));
    EXPECT_EQ(sheet->part(1).material, static_cast<wk::Material*>(w.level().gameMaterialManager()->getMat_Common()));
    EXPECT_EQ(sheet->part(1).setting->diffuseColor, 0xFFFFFFu);
    // The two parts are the sides of the sheet: the printed one faces up and the plain one faces
    // down.
    EXPECT_GT(sheet->geometry()->part(0).normals[0].y, 0.99f);
    EXPECT_LT(sheet->geometry()->part(1).normals[0].y, -0.99f);
    // Five answer marks, one for each question, and the result tag.
    EXPECT_EQ(sheet->childCount(), 6u);
    // -1 stands for a question without an answer, and for a paper not yet graded.
    EXPECT_EQ(paper->getPaperAnswer_v(), std::vector<int>(5, -1));
    EXPECT_EQ(paper->paperResult(), -1);
    EXPECT_FALSE(paper->resultTag()->visible());
    EXPECT_EQ(paper->resultTag()->position(), glm::dvec3(4, 0.1, 15));
    for (int q = 0; q < 5; ++q) EXPECT_FALSE(paper->answerMark(q)->visible());

    ASSERT_EQ(paper->paperCollision_v.size(), 21u);
    EXPECT_EQ(paper->paperCollision_v[0]->radius, 2.0);
    // Five questions of four choices, from the top down. Choices lie 1 apart and each question
    // starts 5.5 below the one before: 11.5, 6, 0.5, -5, -10.5.
    const double z[] = {11.5, 10.5, 9.5, 8.5, 6, 5, 4, 3, 0.5, -0.5, -1.5, -2.5, -5, -6, -7, -8, -10.5, -11.5, -12.5, -13.5};
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(paper->paperCollision_v[k]->end0, glm::dvec3(-7.5, 0, z[k - 1])) << k;
        EXPECT_EQ(paper->paperCollision_v[k]->radius, 0.5);
    }

    // The argument is an index into the shapes above, counted from 1. With k - 1 divided by 4, the
    // quotient is the question and the remainder the choice: 1 gives question 0, choice 0, and 20
    // gives question 4, choice 3.
    paper->answerPaper(1);
    EXPECT_EQ(paper->getPaperAnswer_v()[0], 0);
    EXPECT_EQ(paper->answerMark(0)->position(), glm::dvec3(-7.5, 0.1, 11.5));
    EXPECT_TRUE(paper->answerMark(0)->visible());
    paper->answerPaper(20);
    EXPECT_EQ(paper->getPaperAnswer_v()[4], 3);
    EXPECT_EQ(paper->answerMark(4)->position(), glm::dvec3(-7.5, 0.1, -13.5));
    // Both belong to question 1. The later answer replaces choice 1 with choice 3, and the same
    // mark moves to z 3.
    paper->answerPaper(6);
    paper->answerPaper(8);
    EXPECT_EQ(paper->getPaperAnswer_v()[1], 3);
    EXPECT_EQ(paper->answerMark(1)->position().z, 3.0);
    const std::vector<int> before = paper->getPaperAnswer_v();
    // Index 0 is the large shape, which is no answer; like numbers beyond either end it has to
    // leave the answers as they were.
    for (int bad : {0, 21, -3}) paper->answerPaper(bad);
    EXPECT_EQ(paper->getPaperAnswer_v(), before);

    // Without an argument the result is 0, shown with t_result1; result 1 shows t_result2.
    paper->resultPaper();
    EXPECT_EQ(paper->paperResult(), 0);
    EXPECT_TRUE(paper->resultTag()->visible());
    EXPECT_EQ(paper->resultTag()->materialSetting()->texture, w.store().getAsset("t_result1")->texture());
    paper->resultPaper(1);
    EXPECT_EQ(paper->paperResult(), 1);
    EXPECT_EQ(paper->resultTag()->materialSetting()->texture, w.store().getAsset("t_result2")->texture());
    // A result out of range changes neither the stored number nor the picture.
    paper->resultPaper(7);
    EXPECT_EQ(paper->paperResult(), 1);
    EXPECT_EQ(paper->resultTag()->materialSetting()->texture, w.store().getAsset("t_result2")->texture());
}

TEST(HoldablePropTest, TheRodKeepsItsPoseAndTheHelmetCarriesItsButton) {
    CatalogueWorld w;
    // Goes in ahead of the helmet, whose transfer button is checked further down.
    addButtonElement(w);
    Fishingrod* rod = w.add<Fishingrod>("Fishingrod");
    ASSERT_NE(rod->animator(), nullptr);
    EXPECT_FALSE(w.level().gameObjectManager()->isActing(rod));
    glm::dvec3 tip;
    // Joint positions are taken in the scene, so any movement of the skeleton over the 25 frames
    // would show in the exact comparison.
    ASSERT_TRUE(rod->fishingrodMesh()->jointScenePosition(2, tip));
    w.frames(25);
    glm::dvec3 later;
    ASSERT_TRUE(rod->fishingrodMesh()->jointScenePosition(2, later));
    EXPECT_EQ(tip, later);
    EXPECT_EQ(rod->animator()->absoluteTime(), 0.0);

    Helmet* helmet = w.add<Helmet>("Helmet");
    ASSERT_NE(helmet->transferButton(), nullptr);
    // The button's name is the helmet's own name with a suffix.
    EXPECT_EQ(helmet->transferButton()->uniqueName(), "Helmet_TfBtn");
    wk::Mesh* button = helmet->transferButton()->buttonMesh();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), helmet->helmetMesh());
    EXPECT_EQ(button->position(), glm::dvec3(13, 5, 0));
    EXPECT_EQ(button->rotation(), glm::dvec3(0, 0, -90));
    helmet->helmetMesh()->setPosition({100, 50, 0});
    // The helmet is neither turned nor scaled, so the button's 13 simply adds to the helmet's 100.
    EXPECT_NEAR(button->scenePosition().x, 113.0, 1e-9) << "it rides with the helmet";
}
