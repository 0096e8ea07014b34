/*
 * Tests two tools that make pose clips: an editor with its own screen, and a recorder that takes
 * keys while the level runs on. Both are opened for an owner with a custom animator, change the
 * clips held in the animation set, and tell the owner at closing whether it was a cancel. Editing
 * registers such an owner, OnScreen adds a stage of known size with pointer clicks, and Recording
 * adds the recorder. The editor's screen appears at the next stage step, so the fixtures step once
 * after opening. Cursor positions count frames of 40 ms, while clips store milliseconds from key
 * to key.
 */
#include "PosingTestSupport.h"

#include "animators/GameCustomAnimManager.h"
#include "animators/CustomAnimFile.h"
#include "animators/GameCustomAnimUI.h"
#include "animators/GameQuickCustomAnimManager.h"
#include "animators/GameQuickCustomAnimUI.h"
#include "platform/ui/QORButton.h"
#include "animators/GameSkeletonRRNode.h"
#include "game/GameInfoManager.h"
#include "game/Qorcore.h"
#include "platform/bytes/Bytes.h"
#include "obj/base/IUserCustomAnimOwner.h"
#include "obj/system/GameObjectManager.h"
#include "platform/display/TextBlock.h"
#include "platform/scene/Mesh.h"
#include "platform/stage/KeyCode.h"
#include "platform/stage/Stage.h"
#include "utils/QORUtils.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

// Hands the tests the qorcore value that both opening calls take as their first argument.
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
        // Runs in the constructor body, when both members exist. It gives the owner's animator the
        // one mesh whose moves between animators the tests follow.
        animator.addMesh(&mesh);
    }
    GameUserCustomSkeletonAnimator* customAnimator() override { return &animator; }
    void notifyCustomAnimCompleted(bool bCancel, const std::optional<std::string>&) override {
        // One entry per closing, in order: true for a cancel, false for OK.
        completions.push_back(bCancel);
    }
    HumanPlayerSkeletonAnimator animator;
    wk::Mesh mesh;
    std::vector<bool> completions;
};

// Sets up an animation set, a registered owner in the T-pose and the level's editor. If loading
// failed, human and m stay null, so each test asserts p.ok before it uses them.
struct Editing {
    Posed p;
    TestHuman* human = nullptr;
    GameCustomAnimManager* m = nullptr;

    Editing() {
        if (!p.ok) return;
        auto h = std::make_unique<TestHuman>(&p.w.level(), p.skeleton, p.ref);
        // Kept before the move below; from then on the object belongs to the level.
        human = h.get();
        p.w.level().gameObjectManager()->registerThenBirth(std::move(h));
        human->animator.anim_BaseClip(Posed::TPOSE, NAN, NAN, false);
        m = p.w.level().gameCustomAnimManager();
    }
    HumanPlayerAnimationSet& set() { return p.w.set(); }
    // The request alone shows nothing, as the screen appears at the next step. Callers can use the
    // editor as soon as this returns.
    void open() {
        m->handleUserCustomAnim(QorcoreTestAccess::tag(), human);
        p.w.stage.step();
    }
    // The shown orientation of the right forearm.
    glm::dquat shownForearm() {
        // While the screen is shown the editor's animator is the visible one; otherwise, live
        // posing included, it is the owner's own.
        auto* a = m->bScreenShown() ? static_cast<wk::SkeletonAnimator*>(m->currentAnimator()) : &human->animator;
        return a->outputPose().jointPoses.at(H::SKELETONID_RFOREARM).orientation;
    }
    void bendOwner(double degrees) {
        p.a.reset();
        // The delta pose needs an entry for each joint of the reference pose before the forearm
        // can be indexed.
        human->animator.deltaNode()->deltaSkeletonPose.jointPoses.resize(p.ref.jointPoses.size());
        human->animator.deltaNode()->deltaSkeletonPose.jointPoses[H::SKELETONID_RFOREARM].orientation =
            glm::angleAxis(deg(degrees), glm::dvec3(0, 1, 0));
        // A zero update brings the new delta into the output pose without moving time on, so
        // callers can read it at once.
        human->animator.deltaUpdate(0);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& c : set().customAnim_v()) out.push_back(c->name());
        return out;
    }
};

double angleBetween(const glm::dquat& a, const glm::dquat& b) {
    // The dot product is the cosine of half the angle: 40° apart gives cos 20°, about 0.94, and
    // back to 40°. abs() is needed because q and -q are the same rotation, and min() because
    // rounding may push the product above 1, where acos gives NaN.
    return 2 * std::acos(std::min(1.0, std::abs(glm::dot(a, b))));
}

TEST(GameCustomAnimManager, OpensAtTheNextStepAndClosesClean) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    e.bendOwner(40);
    const glm::dquat bent = e.shownForearm();
    // Between this call and the next step the editor counts as open, but no screen is up and the
    // animation set has no clipboard node yet.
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
    // The owner's animator has given up its mesh, so exactly one animator drives it at a time.
    ASSERT_EQ(e.m->currentAnimator()->meshes().size(), 1u);
    EXPECT_LT(angleBetween(e.shownForearm(), bent), 1e-9);
    // A second opening is ignored.
    auto* animator = e.m->currentAnimator();
    e.m->handleUserCustomAnim(QorcoreTestAccess::tag(), e.human);
    e.p.w.stage.step();
    // An unchanged pointer proves that the running session was not rebuilt.
    EXPECT_EQ(e.m->currentAnimator(), animator);

    e.m->onClickOkBtn();
    // Closing takes the two nodes out and returns the mesh within the call, but the level stays
    // blocked until the following step.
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
        // The first press puts a key at frame 0, the second one 5 frames later. That is 5 × 40 =
        // 200 ms, hence durations of 200 and 0 below, the last key having no interval after it.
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
    // The exact bytes after OK, to compare with once the cancelled session is over.
    const auto saved = e.p.w.game.store().bytesOf("humanplayer_customanim.dat");

    // The next opening starts where the last one was; Cancel throws every change away.
    e.open();
    EXPECT_EQ(e.m->editor().currentAnimIndex(), 0);
    EXPECT_EQ(e.m->editor().currentFrameIndex(), 5);
    e.m->edit([](GameCustomAnimEditor& ed) {
        ed.onClickAddAnimBtn();
        ed.onChangeAnimNameTextInput("jump");
        // A new clip goes to the front, so "jump" has index 0 and "wave" index 1. Picking 1 and
        // deleting removes "wave" and leaves "jump".
        ed.onChangeAnimList(1);
        ed.onClickDelAnimBtn();
    });
    EXPECT_EQ(e.names(), (std::vector<std::string>{"jump"}));
    e.m->onClickCancelBtn();
    EXPECT_EQ(e.names(), (std::vector<std::string>{"wave"}));
    EXPECT_EQ(e.human->completions, (std::vector<bool>{false, true}));
    // Edits stay in memory until OK, so cancelling leaves the stored file byte for byte as it was.
    EXPECT_EQ(e.p.w.game.store().bytesOf("humanplayer_customanim.dat"), saved);
    e.open();
    EXPECT_EQ(e.m->editor().currentAnimIndex(), 0);
    EXPECT_EQ(e.m->editor().currentFrameIndex(), 5);

    // Over a file that cannot be read, Cancel gives back the clips of the opening.
    e.m->edit([](GameCustomAnimEditor& ed) { ed.onClickDelAnimBtn(); });
    EXPECT_TRUE(e.names().empty());
    // Replaces the good file while the editor is open, so Cancel cannot restore from storage and
    // has to use what it held at the opening.
    e.p.w.game.store().saveObject(wk::Bytes(std::vector<std::uint8_t>{0xff, 0x01}), "humanplayer_customanim.dat");
    e.m->onClickCancelBtn();
    EXPECT_EQ(e.names(), (std::vector<std::string>{"wave"}));
    // Both keys are back, not just the name, and the user is still told which file failed.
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
        // Starts from the clipboard pose, so the two keys differ in the forearm alone.
        wk::SkeletonPose bent = ed.clipboard();
        bent.jointPoses[H::SKELETONID_RFOREARM].orientation = glm::angleAxis(deg(80), glm::dvec3(0, 1, 0));
        ed.appendFrame(bent);
        // Frame 2 of the 5 between the keys: 2/5 of 80° is the 32° expected below.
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
    // Compares the owner's output with the pose taken from the editor a moment before: switching
    // to live posing must not make the figure jump.
    EXPECT_LT(angleBetween(e.human->animator.outputPose().jointPoses[H::SKELETONID_RFOREARM].orientation, shown), 1e-9);
    e.m->handleUserCustomAnim(QorcoreTestAccess::tag(), e.human);  // ignored while live posing
    EXPECT_TRUE(e.m->bLivePosing());
    // Back: the pose is pasted at the cursor, between the keys.
    e.m->onClickEditBtn();
    EXPECT_TRUE(e.m->bScreenShown());
    EXPECT_EQ(e.set().customAnim_v()[0]->frames().size(), 3u);
    // The paste at frame 2 splits the interval of 200 ms into 2 × 40 = 80 and 3 × 40 = 120, so the
    // total length stays the same.
    EXPECT_EQ(e.set().customAnim_v()[0]->durations(), (std::vector<std::uint32_t>{80, 120, 0}));
    e.m->onClickOkBtn();
}

TEST(GameCustomAnimManager, ALevelSwitchClosesAsCancel) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    e.open();
    e.m->edit([](GameCustomAnimEditor& ed) { ed.onClickAddAnimBtn(); });
    EXPECT_EQ(e.names().size(), 1u);
    // Ends the session without any button: the added clip is dropped, the owner is told of a
    // cancel and the cloned node leaves the set.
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
    // The owner goes away while the editor holds him for live posing. The next press cannot return
    // to the screen, so it closes the editor and still removes its node.
    e.p.w.level().gameObjectManager()->deathThenUnRegister(e.human);
    e.p.w.stage.step();
    e.m->onClickEditBtn();
    EXPECT_FALSE(e.m->bOpen());
    EXPECT_FALSE(e.set().hasNode(GameCustomAnimManager::ANIM_CLONEDRR));
}

// The screen at W = 800, H = 600, b = 40, driven through the stage's pointer.
struct OnScreen : Editing {
    GameCustomAnimUI* ui = nullptr;
    OnScreen() {
        if (!p.ok) return;
        QORUtils::resetForTest();
        // The size is fixed before open(), because the positions checked by the screen tests
        // depend on 800 by 600.
        p.w.stage.setSize(800, 600);
        ui = &m->customAnimUI();
        open();
    }
    void click(const wk::Node2D& n, double x = 5, double y = 5) {
        // The point is given in the node's own coordinates and converted, so a click follows the
        // node wherever the layout puts it.
        const wk::Point2D at = n.localToStage({x, y});
        // Move, press and release at one point make up the click; the move comes first so that the
        // pointer is already over the target.
        p.w.stage.pointerMove(at.x, at.y);
        p.w.stage.pointerDown(at.x, at.y);
        p.w.stage.pointerUp(at.x, at.y);
    }
    // Key rows of the frame list, as the screen shows them.
    std::vector<std::string> keyRows() const {
        std::vector<std::string> out;
        // Stops at the first empty label, because blank rows follow the key rows, and also at the
        // end of the list.
        for (int i = 0; i < ui->frameList.length() && !ui->frameList.itemAt(i)->label.empty(); ++i)
            out.push_back(ui->frameList.itemAt(i)->label);
        return out;
    }
    // The frames of the edited clip's keys, from its durations.
    std::vector<std::string> clipTimes() {
        std::vector<std::string> out;
        std::uint64_t ms = 0;
        // Each label is written before its duration is added, so durations of 200, 200 and 0 give
        // frames 0, 5 and 10.
        for (std::uint32_t d : set().customAnim_v().at(0)->durations()) {
            out.push_back(GameCustomAnimEditor::parseLabelByFrameIndex(std::uint32_t(ms / 40)));
            ms += d;
        }
        return out;
    }
    // The left edges of the key marks drawn on the progress bar (two triangles each).
    std::vector<double> markXs() const {
        const auto& t = ui->progressBarFrame.graphics().triangles();
        std::vector<double> out;
        // A mark is two triangles, that is six points, and its left edge is the smallest x among
        // them. An incomplete group at the end is passed over.
        for (std::size_t i = 0; i + 5 < t.size(); i += 6)
            out.push_back(std::min({t[i].x, t[i + 1].x, t[i + 2].x, t[i + 3].x, t[i + 4].x, t[i + 5].x}));
        return out;
    }
};

TEST(GameCustomAnimScreen, EnablesOnlyWhatTheEditedClipAllows) {
    OnScreen s;
    ASSERT_TRUE(s.p.ok);
    GameCustomAnimUI& ui = *s.ui;
    ASSERT_TRUE(ui.onStage());
    ASSERT_TRUE(s.m->editBtn().onStage());
    struct Control {
        const char* name;
        std::function<bool()> usable;
        // The expected state in three situations: no clip at all, a clip without keys, and a clip
        // with a key.
        bool noClip, noKeys, keys;
    };
    // The returned check refers to the widget itself and reads its state when called, so one table
    // serves all three situations.
    auto enabled = [](const wk::QORButton& b) { return [&b] { return b.enabled(); }; };
    auto shown = [](const wk::Node2D& n) { return [&n] { return n.visible(); }; };
    const Control controls[] = {
        {"ok", enabled(ui.okBtn), true, true, true},
        {"cancel", enabled(ui.cancelBtn), true, true, true},
        {"clip +", enabled(ui.addAnimBtn), true, true, true},
        {"copy", enabled(ui.copyFrameBtn), true, true, true},
        {"miror", enabled(ui.mirorFrameBtn), true, true, true},
        {"alpha", enabled(ui.alphaButton), true, true, true},
        {"clip list", [&] { return ui.animList.enabled(); }, true, true, true},
        {"clip -", enabled(ui.delAnimBtn), false, true, true},
        {"name box", [&] { return ui.animNameTextInput.enabled(); }, false, true, true},
        {"frame list", [&] { return ui.frameList.enabled(); }, false, true, true},
        {"key +", enabled(ui.addFrameBtn), false, true, true},
        {"~", enabled(s.m->editBtn()), false, true, true},
        {"mode", enabled(ui.editModeBtn), false, false, true},
        {"left", enabled(ui.editLeftBtn), false, false, true},
        {"right", enabled(ui.editRightBtn), false, false, true},
        {"key -", enabled(ui.delFrameBtn), false, false, true},
        {"paste", enabled(ui.pasteFrameBtn), false, false, true},
        {"cut", enabled(ui.cutFrameBtn), false, false, true},
        {"progress bar", shown(ui.progressBar), false, false, true},
        {"window start", shown(ui.progressStartTime), false, false, true},
        {"window end", shown(ui.progressEndTime), false, false, true},
    };
    // The member pointer selects the column, so the same rows are walked with a different
    // expectation each time.
    auto check = [&](bool Control::*column, const char* when) {
        for (const Control& c : controls) EXPECT_EQ(c.usable(), c.*column) << c.name << " " << when;
    };
    check(&Control::noClip, "with no clip");
    // The new clip must also become the selected row and fill the name box before the controls are
    // compared.
    s.click(ui.addAnimBtn);
    ASSERT_EQ(s.names().size(), 1u);
    EXPECT_EQ(ui.animList.selectedIndex(), 0);
    EXPECT_EQ(ui.animNameTextInput.text(), s.names()[0]);
    check(&Control::noKeys, "with a clip without keys");
    s.click(ui.addFrameBtn);
    EXPECT_EQ(s.keyRows(), (std::vector<std::string>{"00:00,00"}));
    check(&Control::keys, "with a key");
    // Removing the only key disables the key controls again.
    s.click(ui.delFrameBtn);
    EXPECT_TRUE(s.keyRows().empty());
    EXPECT_FALSE(ui.delFrameBtn.enabled());
    s.click(ui.okBtn);
    EXPECT_FALSE(ui.onStage());
    EXPECT_FALSE(s.m->editBtn().onStage());
    // Closing empties the list and the name box as well, so nothing of this session is left in the
    // widgets.
    EXPECT_EQ(ui.animList.length(), 0);
    EXPECT_EQ(ui.animNameTextInput.text(), "");
}

TEST(GameCustomAnimScreen, TheTildeButtonMovesBetweenTheScreenAndLivePosing) {
    OnScreen s;
    ASSERT_TRUE(s.p.ok);
    s.click(s.ui->addAnimBtn);
    wk::QORButton& tilde = s.m->editBtn();
    EXPECT_DOUBLE_EQ(tilde.x(), 96);
    EXPECT_DOUBLE_EQ(tilde.y(), 512);
    s.click(tilde);
    // Live posing takes the screen off the stage but keeps this button, the way back, at another
    // place. The second press must restore the first place exactly.
    ASSERT_TRUE(s.m->bLivePosing());
    EXPECT_FALSE(s.ui->onStage());
    EXPECT_TRUE(tilde.onStage());
    EXPECT_DOUBLE_EQ(tilde.x(), 380);
    EXPECT_DOUBLE_EQ(tilde.y(), 556);
    s.click(tilde);
    ASSERT_TRUE(s.m->bScreenShown());
    EXPECT_DOUBLE_EQ(tilde.x(), 96);
    EXPECT_DOUBLE_EQ(tilde.y(), 512);
    // Back from live posing on a clip without keys adds the first key.
    EXPECT_EQ(s.keyRows(), (std::vector<std::string>{"00:00,00"}));
    // A level switch takes the screen and the button away.
    s.m->ceaseToBeCurrent();
    EXPECT_FALSE(tilde.onStage());
    EXPECT_FALSE(s.ui->onStage());
}

TEST(GameCustomAnimScreen, TheNameBoxRenamesOnUserEditsOnly) {
    OnScreen s;
    ASSERT_TRUE(s.p.ok);
    s.click(s.ui->addAnimBtn);
    const std::string generated = s.names().at(0);
    s.click(s.ui->animNameTextInput);
    ASSERT_TRUE(s.ui->animNameTextInput.bFocused());
    // A space, a dot and a two-byte UTF-8 letter are mixed in. Since "wave" is what remains in the
    // end, these three are kept out of the name.
    for (const char* typed : {"w", " ", "a", ".", "v", "\xC3\xA9", "e"}) s.p.w.stage.textInput.emit(typed);
    s.p.w.stage.keyPressed({wk::KeyCode::Home});
    // The typed letters stand after the generated name, so Home and one Delete for each generated
    // character leave just what was typed.
    for (std::size_t i = 0; i < generated.size(); ++i) s.p.w.stage.keyPressed({wk::KeyCode::Delete});
    EXPECT_EQ(s.names(), (std::vector<std::string>{"wave"}));
    EXPECT_EQ(s.ui->animList.itemAt(0)->label, "wave");
    // A second clip: the box shows its name, and that fill renames nothing.
    s.click(s.ui->addAnimBtn);
    // The new clip takes index 0 and moves "wave" to index 1, still under its name although the
    // box was filled anew.
    EXPECT_EQ(s.names().at(1), "wave");
    EXPECT_EQ(s.ui->animNameTextInput.text(), s.names().at(0));
    // Picking the first row again edits it.
    s.click(s.ui->animList, 10, 40 + 20);
    EXPECT_EQ(s.m->editor().currentAnimIndex(), 1);
    EXPECT_EQ(s.ui->animNameTextInput.text(), "wave");
    s.m->onClickCancelBtn();
}

TEST(GameCustomAnimScreen, TheProgressBarShowsTheWindowAndTheKeys) {
    OnScreen s;
    ASSERT_TRUE(s.p.ok);
    GameCustomAnimUI& ui = *s.ui;
    s.click(ui.addAnimBtn);
    for (int i = 0; i < 3; ++i) s.click(ui.addFrameBtn);  // keys at 0, 5 and 10
    EXPECT_EQ(s.keyRows(), s.clipTimes());
    // The bar uses 4 pixels a frame, so keys at 0, 5 and 10 are marked at 0, 20 and 40.
    EXPECT_EQ(s.markXs(), (std::vector<double>{0, 20, 40}));
    const wk::Rect2D line = ui.progressBarTimeLine.graphics().bounds();
    // Frame 10 itself takes up 4 pixels, from 40 to 44, which is why the line ends after the last
    // mark.
    EXPECT_NEAR(line.x + line.width, 44, 1.01);  // to the end of the last key's frame
    EXPECT_EQ(ui.progressBarCurrentTime_F.text(), "10");
    EXPECT_EQ(ui.progressBarCurrentTime_MS.text(), "00\n00");
    EXPECT_DOUBLE_EQ(ui.progressBarPointer.x(), 40);

    // Dragging on the bar moves the cursor within the window.
    const wk::Point2D at = ui.progressBarMover.localToStage({30, 20});
    s.p.w.stage.pointerMove(at.x, at.y);
    s.p.w.stage.pointerDown(at.x, at.y);
    // At 4 pixels a frame 202 / 4 = 50.5, which gives frame 50. The drag passes the last key at
    // 10, so the cursor is not held to the keys.
    const wk::Point2D to = ui.progressBarMover.localToStage({202, 20});
    s.p.w.stage.pointerMove(to.x, to.y);
    s.p.w.stage.pointerUp(to.x, to.y);
    EXPECT_EQ(s.m->editor().currentFrameIndex(), 50);

    // Keys in the second window: a paste at 130 and one at 260.
    s.m->edit([](GameCustomAnimEditor& ed) {
        // Each paste needs the cursor in place first. The view is refreshed after each move, then
        // the cursor returns to 130 so that the second window is the one shown.
        for (int at : {130, 260}) {
            ed.setCurrentFrameIndex(at);
            ed.applyModelToView();
            ed.onClickPasteFrameBtn();
        }
        ed.setCurrentFrameIndex(130);
        ed.applyModelToView();
    });
    EXPECT_EQ(s.keyRows(), s.clipTimes());
    // A window is 125 frames, or 5 seconds. Frame 130 lies in the one from 125 to 250, labelled
    // 00:05 to 00:10.
    EXPECT_EQ(ui.progressStartTime.text(), "00:05");
    EXPECT_EQ(ui.progressEndTime.text(), "00:10");
    // Frame 130 is 5 frames into the window, so its mark stands at 5 × 4 = 20. The key at 260
    // belongs to the next window and has no mark here.
    EXPECT_EQ(s.markXs(), (std::vector<double>{20}));
    // The clip runs on past this window, so the line fills it: 125 × 4 = 500 pixels.
    EXPECT_NEAR(ui.progressBarTimeLine.graphics().bounds().width, 500, 2.01);  // square line ends
    // The window buttons: the next window from 130 is at 250; from the first, the previous is 0.
    s.click(ui.progressEndTime);
    EXPECT_EQ(s.m->editor().currentFrameIndex(), 250);
    s.m->edit([](GameCustomAnimEditor& ed) {
        ed.setCurrentFrameIndex(3);
        ed.applyModelToView();
    });
    s.click(ui.progressStartTime);
    EXPECT_EQ(s.m->editor().currentFrameIndex(), 0);
    s.m->onClickCancelBtn();
}

TEST(GameCustomAnimScreen, TheFrameListScrollAndTheCursorFollowEachOther) {
    OnScreen s;
    ASSERT_TRUE(s.p.ok);
    GameCustomAnimUI& ui = *s.ui;
    s.click(ui.addAnimBtn);
    for (int i = 0; i < 5; ++i) s.click(ui.addFrameBtn);  // keys at 0, 5, 10, 15 and 20
    EXPECT_EQ(s.keyRows(), s.clipTimes());
    // rowCount − 1 blank rows follow the keys.
    EXPECT_EQ(ui.frameList.length(), 5 + ui.frameList.visibleRowCount() - 1);
    const double h = ui.frameList.rowHeight();
    // Stepping to frame 7 scrolls two fifths into key row 1.
    s.m->edit([](GameCustomAnimEditor& ed) {
        ed.setCurrentFrameIndex(7);
        ed.applyModelToView();
    });
    // The whole part is the key row, the rest the way to the next key: frame 7 is 2 of 5 frames
    // past key 1, so 1 + 2/5 = 1.4 rows.
    EXPECT_DOUBLE_EQ(ui.frameList.scrollPosition(), h * 1.4);
    // The wheel turns a whole row, from 1.4 rows to 0.4: the cursor goes to frame 2.
    const wk::Point2D at = ui.frameList.localToStage({20, 20});
    s.p.w.stage.pointerMove(at.x, at.y);
    s.p.w.stage.pointerWheel(1);
    // The same rule backwards: 0.4 of the 5 frames after key row 0 is frame 2.
    EXPECT_EQ(s.m->editor().currentFrameIndex(), 2);
    // Half a row from key row 1 is half way through its interval, rounded.
    ui.frameList.setScrollPosition(h * 1.5);
    ui.frameList.scrolled.emit();
    // 5 + 0.5 × 5 = 7.5 is rounded up to frame 8. The list then moves to the place of that frame,
    // 1 + 3/5 = 1.6 rows, so a scroll can end slightly off where it was put.
    EXPECT_EQ(s.m->editor().currentFrameIndex(), 8);
    EXPECT_DOUBLE_EQ(ui.frameList.scrollPosition(), h * 1.6);  // the cursor's own place
    // Picking blank row 2 puts the cursor 10 frames past the last key: the clipboard shows.
    s.click(ui.frameList, 20, 6 * h - ui.frameList.scrollPosition() + h / 2);
    EXPECT_EQ(s.m->editor().currentFrameIndex(), 30);
    EXPECT_TRUE(s.m->editor().showsClipboard());
    s.m->onClickCancelBtn();
}

TEST(GameCustomAnimScreen, TheClipboardThumbnailShowsTheSnapshot) {
    OnScreen s;
    ASSERT_TRUE(s.p.ok);
    GameCustomAnimUI& ui = *s.ui;
    // Opening has already taken a picture, at the full stage width, and the thumbnail shows that
    // same image object.
    ASSERT_NE(s.m->frameBmpData(), nullptr);
    EXPECT_EQ(ui.frameBmp.image(), s.m->frameBmpData());
    EXPECT_EQ(s.m->frameBmpData()->width(), 800);
    EXPECT_TRUE(s.m->bClipboardExpanded());
    // 4b + 8 wide, its right edge 4 pixels left of the frame list and its bottom over the buttons.
    wk::Rect2D r = ui.frameBmpContainer.bounds(nullptr);
    // 4 × 40 + 8 = 168, and the tolerance around 172 allows for the stroke.
    EXPECT_NEAR(r.width, 172, 1.5);  // the outline's stroke adds a little
    EXPECT_NEAR(r.x + r.width, 800 - 96, 1.5);
    EXPECT_NEAR(r.y + r.height, 600 - 48, 1.5);
    s.click(ui.frameBmpContainer, 20, 20);
    EXPECT_FALSE(s.m->bClipboardExpanded());
    r = ui.frameBmpContainer.bounds(nullptr);
    EXPECT_NEAR(r.width, 84, 1.5);
    // Folding makes the thumbnail narrower from the left; its right edge stays where it was.
    EXPECT_NEAR(r.x + r.width, 800 - 96, 1.5);
    // A copy takes a new picture; closing frees it, and the next opening is expanded again.
    const wk::Image* before = s.m->frameBmpData();
    s.click(ui.copyFrameBtn);
    // Copying just asks for a picture. The next step takes it and clears the request, so the image
    // must not be expected before that.
    EXPECT_TRUE(s.m->bRequestCaptureScreen());
    s.p.w.stage.step();
    EXPECT_FALSE(s.m->bRequestCaptureScreen());
    EXPECT_NE(s.m->frameBmpData(), nullptr);
    EXPECT_EQ(ui.frameBmp.image(), s.m->frameBmpData());
    (void)before;
    s.m->onClickCancelBtn();
    // The manager and the widget both have to let go of the image, or the thumbnail would still
    // point to one that is gone.
    EXPECT_EQ(s.m->frameBmpData(), nullptr);
    EXPECT_EQ(ui.frameBmp.image(), nullptr);
    s.open();
    EXPECT_TRUE(s.m->bClipboardExpanded());
    s.m->onClickCancelBtn();
}

// Adds the recorder to the editor fixture, so a test can record a clip and then open the same set
// in the editor.
struct Recording : Editing {
    GameQuickCustomAnimManager* q = nullptr;
    Recording() {
        if (p.ok) q = p.w.level().gameQuickCustomAnimManager();
    }
    void start() {
        // Opens the recorder and steps once, so that its info text and its pose comparison are up
        // to date when this returns.
        q->handleUserQuickCustomAnim(QorcoreTestAccess::tag(), human);
        p.w.stage.step();
    }
    bool says(const std::string& part) { return q->recInfoText().find(part) != std::string::npos; }
};

TEST(GameQuickCustomAnimManager, KeysAreTwoHundredMillisecondsApart) {
    Recording r;
    ASSERT_TRUE(r.p.ok);
    // Occupies the first generated name, so the recorder has to move on to h_act_1.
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
    // Opening takes the first key and each press adds one. Three intervals of 200 ms lie between
    // the four keys, which is the 600 ms shown.
    EXPECT_EQ(r.q->animNode()->durations(), (std::vector<std::uint32_t>{200, 200, 200, 0}));

    // A joint moved by more than 0.001 marks the count; the next key takes the pose.
    r.bendOwner(1);
    r.p.w.stage.step();
    EXPECT_TRUE(r.says("'#ffffff'>4*</font>")) << r.q->recInfoText();
    r.q->onClickKeyBtn();
    EXPECT_TRUE(r.says("'#ffffff'>5</font>"));
    r.p.w.stage.step();
    EXPECT_FALSE(r.q->bLastDiffent());
    // From 1° to 1.05° the component moves from about 0.0087 to 0.0092, a change of some 0.0004,
    // so the pose still counts as the same.
    r.bendOwner(1.05);  // under 0.001 in every component
    r.p.w.stage.step();
    EXPECT_FALSE(r.q->bLastDiffent());

    r.q->quickCustomAnimUI().okBtn().performClick();
    EXPECT_FALSE(r.q->bOpen());
    EXPECT_FALSE(r.q->quickCustomAnimUI().onStage());
    // The recorded clip goes in front of the one already there, as a clip added in the editor
    // does.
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
    // Pressed right after opening, so the clip has just its first key. One key spans no time, yet
    // the clip is kept and saved.
    r.q->onClickOkBtn();
    ASSERT_EQ(r.names().size(), 1u);
    EXPECT_EQ(r.set().customAnim_v()[0]->totalDuration(), 0.0);
    const auto saved = r.p.w.game.store().bytesOf("humanplayer_customanim.dat");
    EXPECT_FALSE(saved.empty());

    r.start();
    r.q->onClickKeyBtn();
    // The second recording has two keys by now, and neither the set nor the stored file may show
    // any of it.
    r.q->onClickCancelBtn();
    EXPECT_EQ(r.names().size(), 1u);
    EXPECT_EQ(r.p.w.game.store().bytesOf("humanplayer_customanim.dat"), saved);
    EXPECT_EQ(r.human->completions, (std::vector<bool>{false, true}));
}

TEST(GameQuickCustomAnimManager, ClosesWhenTheOwnerLeavesOrTheLevelEnds) {
    Recording r;
    ASSERT_TRUE(r.p.ok);
    r.start();
    // Closes as a cancel, and the recorder can be started again afterwards for the same owner.
    r.q->ceaseToBeCurrent();
    EXPECT_FALSE(r.q->bOpen());
    EXPECT_EQ(r.human->completions, (std::vector<bool>{true}));
    r.start();
    r.p.w.level().gameObjectManager()->deathThenUnRegister(r.human);
    // The object is gone from the level, so the fixture must not use it again.
    r.human = nullptr;
    r.p.w.stage.step();
    r.p.w.stage.step();
    EXPECT_FALSE(r.q->bOpen());
    // Both recordings ended without OK, so no clip was handed over.
    EXPECT_TRUE(r.names().empty());
}

TEST(GameCustomAnimManager, AFailedSaveStillClosesWithTheClipsAsEdited) {
    Recording r;
    ASSERT_TRUE(r.p.ok);
    // Set before anything is stored, so both tools meet a failing save and the store has no older
    // file.
    r.p.w.game.store().bFailSaves = true;
    r.open();
    r.m->edit([](GameCustomAnimEditor& ed) {
        ed.onClickAddAnimBtn();
        ed.onClickAddFrameBtn();
    });
    r.m->onClickOkBtn();
    EXPECT_FALSE(r.m->bOpen());
    // The owner is told of an OK, not of a cancel: the edit stands in memory even though it could
    // not be written.
    EXPECT_EQ(r.human->completions, (std::vector<bool>{false}));
    EXPECT_EQ(r.names().size(), 1u);
    // The recorder too closes and hands its clip over.
    r.start();
    r.q->onClickOkBtn();
    EXPECT_FALSE(r.q->bOpen());
    // One clip from the editor and one from the recorder, both kept although nothing reached the
    // store.
    EXPECT_EQ(r.names().size(), 2u);
    EXPECT_TRUE(r.p.w.game.store().bytesOf("humanplayer_customanim.dat").empty());
}


// A clip file that arrived from elsewhere: clips that cannot play, bad and doubled names, a clip
// off the 40 ms grid. The level keeps the sound clips with one message naming the file, the editor
// lists and edits each of them, OK stores them whole and Cancel keeps them.
TEST(GameCustomAnimManager, EditsTheSoundClipsOfABadFile) {
    Editing e;
    ASSERT_TRUE(e.p.ok);
    const wk::SkeletonPose pose = e.p.ref;
    // Builds a clip with the same pose at each key, so that names and durations are what differ
    // between the good cases.
    auto clip = [&](const std::string& name, std::vector<std::uint32_t> durations, wk::SkeletonPose p) {
        auto c = std::make_shared<wk::SkeletonClipNode>(name);
        for (std::uint32_t d : durations) c->addFrame(p, d);
        return c;
    };
    wk::SkeletonPose twenty = pose;
    // One joint fewer than the skeleton has, so the pose does not fit it.
    twenty.jointPoses.pop_back();
    wk::SkeletonPose nan = pose;
    // A single bad number in one joint is enough to make the whole clip unusable.
    nan.jointPoses[3].translation.x = std::nan("");
    // Seven clips, of which "short" and "nan" cannot play, leaving five. The second "good", the
    // name with brackets and a comma, and the one beginning with "anim_" are kept, as bad names do
    // not cost a clip.
    const std::vector<std::shared_ptr<wk::SkeletonClipNode>> clips = {
        clip("good", {200, 0}, pose),         clip("short", {200, 0}, twenty),
        clip("nan", {40, 0}, nan),            clip("offgrid", {30, 50, 0}, pose),
        clip("[sit],1", {80, 0}, pose),       clip("anim_clipboard", {40, 0}, pose),
        clip("good", {120, 0}, pose),
    };
    wk::Bytes file;
    file.writeAmf(CustomAnimFile::toValue(clips));
    const std::vector<std::uint8_t> whole(file.data(), file.data() + file.size());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t sound;  // clips the level keeps
    };
    // Half a file yields no clips at all, while the whole file with bad clips in it yields the
    // five sound ones.
    const Case cases[] = {
        {"cut short", std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)), 0},
        {"mixed", whole, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clips of the previous case must not be counted among those loaded now.
        e.set().removeAllCustomAnimation();
        e.p.w.game.store().saveObject(wk::Bytes(c.bytes), "humanplayer_customanim.dat");
        e.set().loadCustomAnim_v(e.p.w.game.gameSupport());
        const std::string message = e.p.w.game.gameInfoManager()->messageTextField()->text();
        EXPECT_NE(message.find("humanplayer_customanim.dat"), std::string::npos) << message;
        const std::vector<std::string> loaded = e.names();
        ASSERT_EQ(loaded.size(), c.sound);
        // "anim_clipboard" was in the file, so it has to come in under another name; that prefix
        // is not left on any loaded clip.
        for (const std::string& n : loaded) EXPECT_NE(n.rfind("anim_", 0), 0u) << n;

        e.open();
        // Same names in the same order, so index i below means the same clip in the editor and in
        // the set.
        EXPECT_EQ(e.m->editor().animList().labels, loaded);
        // Every listed clip takes a key 5 frames after its last; its rows follow its durations.
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            e.m->edit([i](GameCustomAnimEditor& ed) {
                ed.onChangeAnimList(int(i));
                ed.onClickAddFrameBtn();
            });
            const auto& edited = *e.set().customAnim_v()[i];
            std::vector<std::string> times;
            std::uint64_t ms = 0;
            for (std::uint32_t d : edited.durations()) {
                // Whole division turns milliseconds into the frame that contains them; a key at 80
                // ms is frame 2.
                times.push_back(GameCustomAnimEditor::parseLabelByFrameIndex(std::uint32_t(ms / 40)));
                ms += d;
            }
            std::vector<std::string> rows;
            for (const std::string& l : e.m->editor().frameList().labels)
                if (!l.empty()) rows.push_back(l);
            EXPECT_EQ(rows, times) << loaded[i];
            // Adding a key moves the end of the clip, and the new last key must again have a
            // duration of 0.
            EXPECT_EQ(edited.durations().back(), 0u);
        }
        // Key counts as edited, taken before OK, to compare with what the file gives back.
        std::vector<std::size_t> keys;
        for (const auto& k : e.set().customAnim_v()) keys.push_back(k->frames().size());
        e.m->onClickOkBtn();
        // The stored file reads back whole.
        e.set().removeAllCustomAnimation();
        // After OK the file loads with a true result: what was stored holds sound clips alone.
        EXPECT_TRUE(e.set().loadCustomAnim_v(e.p.w.game.gameSupport()));
        EXPECT_EQ(e.names(), loaded);
        std::vector<std::size_t> back;
        for (const auto& k : e.set().customAnim_v()) back.push_back(k->frames().size());
        EXPECT_EQ(back, keys);
        // Cancel keeps every loaded clip.
        e.open();
        e.m->edit([](GameCustomAnimEditor& ed) {
            // With the cut file there is no clip to delete and the index is negative, so the
            // delete is left out.
            if (ed.currentAnimIndex() >= 0) ed.onClickDelAnimBtn();
        });
        e.m->onClickCancelBtn();
        EXPECT_EQ(e.names(), loaded);
    }
}

}  // namespace
