/*
 * Turns collisions into an examination, one pass per tick: pencil tips mark answers, the stamp
 * grades, and a student at the door with a passed paper is swapped for a twin in a robe. The steps
 * run in that order, so a paper stamped in a tick already has its result when graduate() looks at
 * it. The three steps share collision_v as scratch space, and each clears it before its own query.
 * Andy's twin becoming visible then brings out the cup that the win test needs.
 */
#include "level/school/LevelActionSchool.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "gameobject/ExamPaper.h"
#include "gameobject/Pencil.h"
#include "gameobject/PrizeCup.h"
#include "gameobject/School.h"
#include "gameobject/Stamp.h"
#include "level/common/GameLevelSentence.h"
#include "level/common/LevelScene.h"
#include "level/school/LevelSentenceSchool_en.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Mesh.h"

#include <algorithm>

namespace {

// The paper owning the shape's entity, or null.
ExamPaper* paperOf(const wk::CollisionShape* shape) {
    // The cast gives null for an entity owned by something other than a paper, so callers can pass
    // in whatever shape the query returned.
    return shape && shape->entity() ? dynamic_cast<ExamPaper*>(shape->entity()->owner()) : nullptr;
}

// The shape's line on its paper: 0 the name line, 1 to 20 the options, -1 none.
int lineOf(const ExamPaper* paper, const wk::CollisionShape* shape) {
    const auto& lines = paper->paperCollision_v;
    // The result is the position in the paper's shape list, found by pointer: the first shape
    // gives 0, the eighth gives 7.
    const auto it = std::find(lines.begin(), lines.end(), shape);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

const char* const PENCIL_NAMES[6] = {"Pencil1", "Pencil2", "Pencil3", "Pencil4", "Pencil5", "Pencil6"};
const char* const PAPER_NAMES[6] = {"ExamPaper1", "ExamPaper2", "ExamPaper3", "ExamPaper4", "ExamPaper5", "ExamPaper6"};

}  // namespace

LevelActionSchool::LevelActionSchool(GameLevel* gameLevel)
    : LevelActionWin(gameLevel, std::make_unique<LevelSentenceSchool_en>(gameLevel)) {
    // Room for 32 contacts is set aside once; clear() keeps it, so ordinary ticks need no new
    // allocation.
    collision_v.reserve(32);
}

LevelActionSchool::~LevelActionSchool() = default;

// The size test guards the index: {1, 1, 1, 1, 3} passes, while {3, 3, 3, 3} fails for having no
// fifth entry. The other answers have no influence.
bool LevelActionSchool::bPasses(const std::vector<int>& answers) { return answers.size() > 4 && answers[4] == 3; }

void LevelActionSchool::onTimeTick() {
    GameAction::onTimeTick();
    if (gameLevel_->bLevelTimeStopped()) return;
    // Runs before the win check, so the dialogue still gets its tick when runWinFrame() ends this
    // one early.
    levelSentence_->sessionTT();
    if (runWinFrame()) return;

    // Pointers are looked up afresh each tick, so answer() meets null, not an old pointer, for a
    // pencil that is no longer found.
    for (std::size_t i = 0; i < paper_v.size(); ++i) {
        paper_v[i] = LevelScene::find<ExamPaper>(gameLevel_, PAPER_NAMES[i]);
        pencil_v[i] = LevelScene::find<Pencil>(gameLevel_, PENCIL_NAMES[i]);
    }
    answer();
    grade();
    graduate();

    auto* cup = LevelScene::find<PrizeCup>(gameLevel_, "Cup");
    wk::Mesh* cupMesh = cup ? cup->prizecupMesh() : nullptr;
    HumanPlayer* robe = LevelScene::findHuman(gameLevel_, "Andy_Robe");
    // Showing the cup makes this condition false, so the reveal happens once. It depends on Andy's
    // twin alone; the other graduates do not trigger it.
    if (cupMesh && !cupMesh->visible() && LevelScene::bodyVisible(robe)) {
        LevelScene::setBodyVisible(LevelScene::findHuman(gameLevel_, "Ken"), true);
        LevelScene::setBodyVisible(LevelScene::findHuman(gameLevel_, "Kate"), true);
        cupMesh->setVisible(true);
    }
    // Either argument may be null here, when the cup or the twin is not found.
    winIfHolding(cupMesh, robe ? robe->bodyMesh() : nullptr);
}

void LevelActionSchool::answer() {
    GameCollisionManager* collisions = gameLevel_->gameCollisionManager();
    for (Pencil* pencil : pencil_v) {
        if (!pencil || !pencil->pencilTipCollision) continue;
        // One list serves every pencil, so it is emptied first; otherwise an earlier pencil's
        // contacts would count for this one.
        collision_v.clear();
        collisions->checkCollision(*pencil->pencilTipCollision, GameCollisionManager::COLLISION_CHANNEL_TOUCH,
                                   &collision_v);
        for (wk::CollisionShape* shape : collision_v) {
            ExamPaper* paper = paperOf(shape);
            if (!paper) continue;
            const int k = lineOf(paper, shape);
            if (k > 0) {
                paper->answerPaper(k);
                break;
            }
        }
    }
}

void LevelActionSchool::grade() {
    auto* stamp = LevelScene::find<Stamp>(gameLevel_, "Stamp");
    if (!stamp || !stamp->stampTipCollision) return;
    collision_v.clear();
    gameLevel_->gameCollisionManager()->checkCollision(*stamp->stampTipCollision,
                                                       GameCollisionManager::COLLISION_CHANNEL_TOUCH, &collision_v);
    for (wk::CollisionShape* shape : collision_v) {
        ExamPaper* paper = paperOf(shape);
        if (!paper) continue;
        // Result 0 means passed and is the value graduate() looks for. The first paper shape in
        // the list decides: whether or not it is the name line, the return below ends the search.
        if (lineOf(paper, shape) == 0) paper->resultPaper(bPasses(paper->getPaperAnswer_v()) ? 0 : 1);
        return;
    }
}

void LevelActionSchool::graduate() {
    auto* school = LevelScene::find<School>(gameLevel_, "School");
    if (!school || !school->door1Collision) return;
    collision_v.clear();
    // Queried once on the blocking channel, then each student is matched against the same list of
    // contacts.
    gameLevel_->gameCollisionManager()->checkCollision(*school->door1Collision,
                                                       GameCollisionManager::COLLISION_CHANNEL_BLOCK, &collision_v);
    for (const auto& [studentName, twinName] : GRADUATION) {
        HumanPlayer* student = LevelScene::findHuman(gameLevel_, studentName);
        // A hidden student cannot graduate, even when its shape is in the door's contacts.
        if (!student || !student->bodyMesh()->visible()) continue;
        const wk::CollisionShape* hip = student->blockCollisionElement();
        if (!hip || std::find(collision_v.begin(), collision_v.end(), hip) == collision_v.end()) continue;
        wk::Mesh* body = student->bodyMesh();
        // The paper must be a direct child of the student's body mesh, that is, carried by this
        // student; a passed paper lying elsewhere does not count.
        for (std::size_t c = 0; c < body->childCount(); ++c) {
            const wk::Entity* child = body->child(c)->asEntity();
            const auto* paper = child ? dynamic_cast<const ExamPaper*>(child->owner()) : nullptr;
            if (!paper || paper->paperResult() != 0) continue;
            LevelScene::setBodyVisible(LevelScene::findHuman(gameLevel_, twinName), true);
            // The twin is shown before the student is removed. The break matters: student must not
            // be used after this call, and a second passed paper would repeat the swap.
            gameLevel_->gameObjectManager()->deathThenUnRegister(student);
            break;
        }
    }
}
