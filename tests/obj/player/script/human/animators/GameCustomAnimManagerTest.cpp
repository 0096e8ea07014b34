#include "PosingTestSupport.h"

#include "animators/GameCustomAnimManager.h"
#include "animators/GameQuickCustomAnimManager.h"
#include "animators/GameQuickCustomAnimUI.h"
#include "platform/ui/QORButton.h"
#include "animators/GameSkeletonRRNode.h"
#include "game/GameInfoManager.h"
#include "game/Qorcore.h"
#include "obj/base/IUserCustomAnimOwner.h"
#include "obj/system/GameObjectManager.h"
#include "platform/display/TextBlock.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

class QorcoreTestAccess {
public:
    static qorcore tag() { return {}; }
};

namespace {

using namespace posingtest;

// A registered owner: its own human animator drives one mesh; the completions are recorded.
class TestHuman : public GameObject, public IUserCustomAnimOwner {
public:
    TestHuman(GameLevel* level, const wk::Skeleton* skeleton, const wk::SkeletonPose& ref)
        : GameObject("testhuman", level), animator(this, skeleton, ref), mesh(nullptr) {
        animator.addMesh(&mesh);
    }
    GameUserCustomSkeletonAnimator* customAnimator() override { return &animator; }
    void notifyCustomAnimCompleted(bool bCancel, const std::optional<std::string>&) override {
        completions.push_back(bCancel);
    }
    HumanPlayerSkeletonAnimator animator;
    wk::Mesh mesh;
    std::vector<bool> completions;
};

struct Editing {
    Posed p;
    TestHuman* human = nullptr;
    GameCustomAnimManager* m = nullptr;

    Editing() {
        if (!p.ok) return;
        auto h = std::make_unique<TestHuman>(&p.w.level(), p.skeleton, p.ref);
        human = h.get();
        p.w.level().gameObjectManager()->registerThenBirth(std::move(h));
        human->animator.anim_BaseClip(Posed::TPOSE, NAN, NAN, false);
        m = p.w.level().gameCustomAnimManager();
    }
    HumanPlayerAnimationSet& set() { return p.w.set(); }
    void open() {
        m->handleUserCustomAnim(QorcoreTestAccess::tag(), human);
        p.w.stage.step();
    }
    // The shown orientation of the right forearm.
    glm::dquat shownForearm() {
        auto* a = m->bScreenShown() ? static_cast<wk::SkeletonAnimator*>(m->currentAnimator()) : &human->animator;
        return a->outputPose().jointPoses.at(H::SKELETONID_RFOREARM).orientation;
    }
    void bendOwner(double degrees) {
        p.a.reset();
        human->animator.deltaNode()->deltaSkeletonPose.jointPoses.resize(p.ref.jointPoses.size());
        human->animator.deltaNode()->deltaSkeletonPose.jointPoses[H::SKELETONID_RFOREARM].orientation =
            glm::angleAxis(deg(degrees), glm::dvec3(0, 1, 0));
        human->animator.deltaUpdate(0);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& c : set().customAnim_v()) out.push_back(c->name());
        return out;
    }
};

double angleBetween(const glm::dquat& a, const glm::dquat& b) {
    return 2 * std::acos(std::min(1.0, std::abs(glm::dot(a, b))));
}

TEST(GameCustomAnimManager, OpensAtTheNextStepAndClosesClean) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    e.bendOwner(40);
    const glm::dquat bent = e.shownForearm();
    e.m->handleUserCustomAnim(QorcoreTestAccess::tag(), e.human);
    EXPECT_TRUE(e.m->bOpen());
    EXPECT_FALSE(e.m->bScreenShown());
    EXPECT_FALSE(e.set().hasNode(GameCustomAnimManager::ANIM_CLIPBOARD));
    e.p.w.stage.step();
    ASSERT_TRUE(e.m->bScreenShown());
    EXPECT_TRUE(e.p.w.level().bLevelBlocked());
    EXPECT_TRUE(e.set().hasNode(GameCustomAnimManager::ANIM_CLIPBOARD));
    EXPECT_TRUE(e.set().hasNode(GameCustomAnimManager::ANIM_CLONEDRR));
    // The mesh follows the editor's animator, which shows the clipboard: the pose of the opening.
    EXPECT_TRUE(e.human->animator.meshes().empty());
    ASSERT_EQ(e.m->currentAnimator()->meshes().size(), 1u);
    EXPECT_LT(angleBetween(e.shownForearm(), bent), 1e-9);
    // A second opening is ignored.
    auto* animator = e.m->currentAnimator();
    e.m->handleUserCustomAnim(QorcoreTestAccess::tag(), e.human);
    e.p.w.stage.step();
    EXPECT_EQ(e.m->currentAnimator(), animator);

    e.m->onClickOkBtn();
    EXPECT_FALSE(e.m->bOpen());
    EXPECT_EQ(e.human->completions, (std::vector<bool>{false}));
    EXPECT_EQ(e.human->animator.meshes().size(), 1u);
    EXPECT_FALSE(e.set().hasNode(GameCustomAnimManager::ANIM_CLIPBOARD));
    EXPECT_FALSE(e.set().hasNode(GameCustomAnimManager::ANIM_CLONEDRR));
    e.p.w.stage.step();
    EXPECT_FALSE(e.p.w.level().bLevelBlocked());
}

TEST(GameCustomAnimManager, OkSavesAndCancelRestores) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    e.open();
    e.m->edit([](GameCustomAnimEditor& ed) {
        ed.onClickAddAnimBtn();
        ed.onChangeAnimNameTextInput("wave");
        ed.onClickAddFrameBtn();
        ed.onClickAddFrameBtn();
    });
    e.m->onClickOkBtn();
    ASSERT_EQ(e.names(), (std::vector<std::string>{"wave"}));
    // The file reads back whole.
    e.set().removeAllCustomAnimation();
    e.set().loadCustomAnim_v(e.p.w.game.gameSupport());
    ASSERT_EQ(e.names(), (std::vector<std::string>{"wave"}));
    EXPECT_EQ(e.set().customAnim_v()[0]->durations(), (std::vector<std::uint32_t>{200, 0}));
    const auto saved = e.p.w.game.store().bytesOf("humanplayer_customanim.dat");

    // The next opening starts where the last one was; Cancel throws every change away.
    e.open();
    EXPECT_EQ(e.m->editor().currentAnimIndex(), 0);
    EXPECT_EQ(e.m->editor().currentFrameIndex(), 5);
    e.m->edit([](GameCustomAnimEditor& ed) {
        ed.onClickAddAnimBtn();
        ed.onChangeAnimNameTextInput("jump");
        ed.onChangeAnimList(1);
        ed.onClickDelAnimBtn();
    });
    EXPECT_EQ(e.names(), (std::vector<std::string>{"jump"}));
    e.m->onClickCancelBtn();
    EXPECT_EQ(e.names(), (std::vector<std::string>{"wave"}));
    EXPECT_EQ(e.human->completions, (std::vector<bool>{false, true}));
    EXPECT_EQ(e.p.w.game.store().bytesOf("humanplayer_customanim.dat"), saved);
    e.open();
    EXPECT_EQ(e.m->editor().currentAnimIndex(), 0);
    EXPECT_EQ(e.m->editor().currentFrameIndex(), 5);

    // Over a file that cannot be read, Cancel gives back the clips of the opening.
    e.m->edit([](GameCustomAnimEditor& ed) { ed.onClickDelAnimBtn(); });
    EXPECT_TRUE(e.names().empty());
    e.p.w.game.store().saveObject(wk::Bytes(std::vector<std::uint8_t>{0xff, 0x01}), "humanplayer_customanim.dat");
    e.m->onClickCancelBtn();
    EXPECT_EQ(e.names(), (std::vector<std::string>{"wave"}));
    EXPECT_EQ(e.set().customAnim_v()[0]->frames().size(), 2u);
    const std::string message = e.p.w.game.gameInfoManager()->messageTextField()->text();
    EXPECT_NE(message.find("humanplayer_customanim.dat"), std::string::npos) << message;
}

TEST(GameCustomAnimManager, ShowsTheClipAtTheCursorAndPosesLive) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    e.open();
    // Keys straight and bent 80°: half-way the shown forearm is bent 40°.
    e.m->edit([&](GameCustomAnimEditor& ed) {
        ed.onClickAddAnimBtn();
        ed.onClickAddFrameBtn();
        wk::SkeletonPose bent = ed.clipboard();
        bent.jointPoses[H::SKELETONID_RFOREARM].orientation = glm::angleAxis(deg(80), glm::dvec3(0, 1, 0));
        ed.appendFrame(bent);
        ed.setCurrentFrameIndex(2);
        ed.applyModelToView();
    });
    EXPECT_FALSE(e.m->editor().showsClipboard());
    const glm::dquat straight = e.set().customAnim_v()[0]->frames()[0].jointPoses[H::SKELETONID_RFOREARM].orientation;
    EXPECT_NEAR(angleBetween(e.shownForearm(), straight), deg(32), 1e-6);

    // Live posing: the owner's full pose equals the shown pose, on its own animator.
    const glm::dquat shown = e.shownForearm();
    e.m->onClickEditBtn();
    EXPECT_TRUE(e.m->bLivePosing());
    EXPECT_EQ(e.human->animator.meshes().size(), 1u);
    EXPECT_LT(angleBetween(e.human->animator.outputPose().jointPoses[H::SKELETONID_RFOREARM].orientation, shown), 1e-9);
    e.m->handleUserCustomAnim(QorcoreTestAccess::tag(), e.human);  // ignored while live posing
    EXPECT_TRUE(e.m->bLivePosing());
    // Back: the pose is pasted at the cursor, between the keys.
    e.m->onClickEditBtn();
    EXPECT_TRUE(e.m->bScreenShown());
    EXPECT_EQ(e.set().customAnim_v()[0]->frames().size(), 3u);
    EXPECT_EQ(e.set().customAnim_v()[0]->durations(), (std::vector<std::uint32_t>{80, 120, 0}));
    e.m->onClickOkBtn();
}

TEST(GameCustomAnimManager, ALevelSwitchClosesAsCancel) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    e.open();
    e.m->edit([](GameCustomAnimEditor& ed) { ed.onClickAddAnimBtn(); });
    EXPECT_EQ(e.names().size(), 1u);
    e.m->ceaseToBeCurrent();
    EXPECT_FALSE(e.m->bOpen());
    EXPECT_TRUE(e.names().empty());
    EXPECT_EQ(e.human->completions, (std::vector<bool>{true}));
    EXPECT_FALSE(e.set().hasNode(GameCustomAnimManager::ANIM_CLONEDRR));
}

TEST(GameCustomAnimManager, AnOwnerThatDiesWhileLivePosingClosesTheEditorAtTheNextTilde) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    e.open();
    e.m->onClickEditBtn();
    ASSERT_TRUE(e.m->bLivePosing());
    e.p.w.level().gameObjectManager()->deathThenUnRegister(e.human);
    e.p.w.stage.step();
    e.m->onClickEditBtn();
    EXPECT_FALSE(e.m->bOpen());
    EXPECT_FALSE(e.set().hasNode(GameCustomAnimManager::ANIM_CLONEDRR));
}

struct Recording : Editing {
    GameQuickCustomAnimManager* q = nullptr;
    Recording() {
        if (p.ok) q = p.w.level().gameQuickCustomAnimManager();
    }
    void start() {
        q->handleUserQuickCustomAnim(QorcoreTestAccess::tag(), human);
        p.w.stage.step();
    }
    bool says(const std::string& part) { return q->recInfoText().find(part) != std::string::npos; }
};

TEST(GameQuickCustomAnimManager, KeysAreTwoHundredMillisecondsApart) {
    Recording r;
    ASSERT_TRUE(r.p.ok);
    r.set().addCustomAnimation(std::make_shared<wk::SkeletonClipNode>("h_act_0"));
    r.start();
    ASSERT_TRUE(r.q->bOpen());
    EXPECT_TRUE(r.q->quickCustomAnimUI().onStage());
    EXPECT_EQ(r.q->animNode()->name(), "h_act_1");
    EXPECT_TRUE(r.says("00:00:000")) << r.q->recInfoText();
    EXPECT_TRUE(r.says("'#ffffff'>1</font>"));
    EXPECT_TRUE(r.says("testhuman"));
    // The level runs on while recording, however long between presses.
    for (int press = 0; press < 3; ++press) {
        for (int i = 0; i < press * 3; ++i) r.p.w.stage.step();
        r.q->quickCustomAnimUI().keyBtn().performClick();
    }
    EXPECT_FALSE(r.p.w.level().bLevelBlocked());
    EXPECT_TRUE(r.says("00:00:600")) << r.q->recInfoText();
    EXPECT_EQ(r.q->animNode()->durations(), (std::vector<std::uint32_t>{200, 200, 200, 0}));

    // A joint moved by more than 0.001 marks the count; the next key takes the pose.
    r.bendOwner(1);
    r.p.w.stage.step();
    EXPECT_TRUE(r.says("'#ffffff'>4*</font>")) << r.q->recInfoText();
    r.q->onClickKeyBtn();
    EXPECT_TRUE(r.says("'#ffffff'>5</font>"));
    r.p.w.stage.step();
    EXPECT_FALSE(r.q->bLastDiffent());
    r.bendOwner(1.05);  // under 0.001 in every component
    r.p.w.stage.step();
    EXPECT_FALSE(r.q->bLastDiffent());

    r.q->quickCustomAnimUI().okBtn().performClick();
    EXPECT_FALSE(r.q->bOpen());
    EXPECT_FALSE(r.q->quickCustomAnimUI().onStage());
    EXPECT_EQ(r.names(), (std::vector<std::string>{"h_act_1", "h_act_0"}));
    EXPECT_EQ(r.set().customAnim_v()[0]->frames().size(), 5u);
    // The editor lists it first.
    r.open();
    EXPECT_EQ(r.m->editor().animList().labels.at(0), "h_act_1");
    r.m->onClickCancelBtn();
}

TEST(GameQuickCustomAnimManager, OkWithOneKeyAndCancelChangesNothing) {
    Recording r;
    ASSERT_TRUE(r.p.ok);
    r.start();
    r.q->onClickOkBtn();
    ASSERT_EQ(r.names().size(), 1u);
    EXPECT_EQ(r.set().customAnim_v()[0]->totalDuration(), 0.0);
    const auto saved = r.p.w.game.store().bytesOf("humanplayer_customanim.dat");
    EXPECT_FALSE(saved.empty());

    r.start();
    r.q->onClickKeyBtn();
    r.q->onClickCancelBtn();
    EXPECT_EQ(r.names().size(), 1u);
    EXPECT_EQ(r.p.w.game.store().bytesOf("humanplayer_customanim.dat"), saved);
    EXPECT_EQ(r.human->completions, (std::vector<bool>{false, true}));
}

TEST(GameQuickCustomAnimManager, ClosesWhenTheOwnerLeavesOrTheLevelEnds) {
    Recording r;
    ASSERT_TRUE(r.p.ok);
    r.start();
    r.q->ceaseToBeCurrent();
    EXPECT_FALSE(r.q->bOpen());
    EXPECT_EQ(r.human->completions, (std::vector<bool>{true}));
    r.start();
    r.p.w.level().gameObjectManager()->deathThenUnRegister(r.human);
    r.human = nullptr;
    r.p.w.stage.step();
    r.p.w.stage.step();
    EXPECT_FALSE(r.q->bOpen());
    EXPECT_TRUE(r.names().empty());
}

}  // namespace
