#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Group2D.h"
#include "platform/display/Shape2D.h"
#include "platform/stage/Stage.h"

namespace wk {
namespace {

std::vector<Node2D*> childrenOf(const Group2D& g) {
    std::vector<Node2D*> r;
    for (int i = 0; i < g.numChildren(); ++i) r.push_back(g.childAt(i));
    return r;
}

TEST(Group2D, ChildOrderOperations) {
    Group2D g;
    Shape2D a, b, c;
    g.addChild(a);
    g.addChild(b);
    g.addChild(c);
    EXPECT_EQ(childrenOf(g), (std::vector<Node2D*>{&a, &b, &c}));

    g.addChild(a);  // re-adding moves to the top
    EXPECT_EQ(childrenOf(g), (std::vector<Node2D*>{&b, &c, &a}));
    g.addChildAt(a, 0);
    EXPECT_EQ(childrenOf(g), (std::vector<Node2D*>{&a, &b, &c}));
    EXPECT_TRUE(g.setChildIndex(c, 1));
    EXPECT_EQ(childrenOf(g), (std::vector<Node2D*>{&a, &c, &b}));
    g.addChildAt(b, 99);  // clamped
    EXPECT_EQ(g.getChildIndex(b), 2);
    g.addChildAt(b, -5);
    EXPECT_EQ(g.getChildIndex(b), 0);

    EXPECT_TRUE(g.removeChild(c));
    EXPECT_FALSE(g.removeChild(c));
    EXPECT_EQ(g.getChildIndex(c), -1);
    EXPECT_FALSE(g.setChildIndex(c, 0));
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_EQ(g.numChildren(), 2);
    EXPECT_EQ(g.childAt(2), nullptr);
    EXPECT_EQ(g.childAt(-1), nullptr);

    // Moving a child into another group takes it out of the first.
    Group2D other;
    other.addChild(a);
    EXPECT_EQ(a.parent(), &other);
    EXPECT_EQ(g.getChildIndex(a), -1);
    EXPECT_EQ(g.numChildren(), 1);
}

TEST(Group2D, ContainsAndCyclesRefused) {
    Group2D outer, inner;
    Shape2D leaf;
    outer.addChild(inner);
    inner.addChild(leaf);
    EXPECT_TRUE(outer.contains(leaf));
    EXPECT_TRUE(outer.contains(outer));
    EXPECT_FALSE(inner.contains(outer));
    inner.addChild(outer);  // would make a cycle
    EXPECT_EQ(outer.parent(), nullptr);
    inner.addChild(inner);
    EXPECT_EQ(inner.parent(), &outer);
}

TEST(Group2D, StageMembershipSignalsFollowTheTree) {
    Stage stage(100, 100);
    Group2D panel;
    Shape2D leaf;
    panel.addChild(leaf);
    std::vector<std::string> log;
    panel.addedToStage.connect([&] { log.push_back("panel+"); });
    leaf.addedToStage.connect([&] { log.push_back("leaf+"); });
    panel.removedFromStage.connect([&] { log.push_back("panel-"); });
    leaf.removedFromStage.connect([&] { log.push_back("leaf-"); });

    stage.root().addChild(panel);
    EXPECT_TRUE(leaf.onStage());
    EXPECT_EQ(leaf.stage(), &stage);
    stage.root().addChild(panel);  // moving within the stage sends nothing
    stage.root().removeChild(panel);
    EXPECT_FALSE(leaf.onStage());
    EXPECT_EQ(leaf.stage(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"panel+", "leaf+", "leaf-", "panel-"}));

    // A node destroyed while on stage leaves its parent cleanly.
    stage.root().addChild(panel);
    {
        Shape2D temp;
        panel.addChild(temp);
        EXPECT_EQ(panel.numChildren(), 2);
    }
    EXPECT_EQ(panel.numChildren(), 1);
    stage.root().removeChild(panel);
}

TEST(Node2D, TransformsPointsAndBounds) {
    Group2D parent;
    parent.setPosition(100, 50);
    parent.setScale(2.0);
    Shape2D box;
    box.graphics().beginFill(0x00FF00);
    box.graphics().drawRect(0, 0, 10, 20);
    box.graphics().endFill();
    box.setPosition(5, 5);
    parent.addChild(box);

    const Point2D p = box.localToStage({10, 20});
    EXPECT_DOUBLE_EQ(p.x, 100 + 2 * 15);
    EXPECT_DOUBLE_EQ(p.y, 50 + 2 * 25);
    const Point2D q = box.stageToLocal(p);
    EXPECT_NEAR(q.x, 10, 1e-9);
    EXPECT_NEAR(q.y, 20, 1e-9);

    EXPECT_DOUBLE_EQ(box.width(), 10);
    EXPECT_DOUBLE_EQ(box.height(), 20);
    box.setWidth(40);  // setting the size rescales
    EXPECT_DOUBLE_EQ(box.scaleX(), 4.0);
    EXPECT_DOUBLE_EQ(box.width(), 40);
    const Rect2D sb = box.bounds(nullptr);
    EXPECT_DOUBLE_EQ(sb.x, 110);
    EXPECT_DOUBLE_EQ(sb.width, 80);
    EXPECT_DOUBLE_EQ(parent.width(), 80);  // group bounds are the union of its children

    // Clockwise on screen: local +x points down. (10, 0) -> scaled (40, 0) -> rotated (0, 40)
    // -> moved (5, 45) -> parent (110, 140).
    box.setRotation(90);
    const Point2D r = box.localToStage({10, 0});
    EXPECT_NEAR(r.x, 110, 1e-9);
    EXPECT_NEAR(r.y, 140, 1e-9);
}

struct Box : Shape2D {
    Box(double x, double y, double w, double h, double alpha = 1.0) {
        graphics().beginFill(0x123456, alpha);
        graphics().drawRect(0, 0, w, h);
        graphics().endFill();
        setPosition(x, y);
    }
};

TEST(HitTest, TopmostEnabledNodeAndContainerRules) {
    Stage stage(300, 300);
    Box bottom(0, 0, 200, 200);
    Box clear(0, 0, 50, 50, 0.0);  // alpha 0 still catches the pointer
    Box hidden(60, 0, 50, 50);
    hidden.setVisible(false);
    Group2D panel;               // no fill of its own
    panel.setPosition(100, 100);
    Box inPanel(0, 0, 40, 40);
    Box passive(50, 0, 40, 40);
    passive.setMouseEnabled(false);
    panel.addChild(inPanel);
    panel.addChild(passive);
    Group2D sealed;
    sealed.setMouseChildren(false);
    sealed.setPosition(0, 220);
    Box sealedChild(0, 0, 30, 30);
    sealed.addChild(sealedChild);
    Group2D transparent;
    transparent.setMouseEnabled(false);
    transparent.setMouseChildren(false);
    transparent.setPosition(150, 0);
    Box underTransparent(0, 0, 20, 20);
    transparent.addChild(underTransparent);

    for (Node2D* n : std::vector<Node2D*>{&bottom, &clear, &hidden, &panel, &sealed, &transparent})
        stage.root().addChild(*n);

    struct Case {
        Point2D at;
        Node2D* expected;
    } cases[] = {
        {{10, 10}, &clear},          // alpha-0 fill on top
        {{70, 10}, &bottom},         // hidden node ignored
        {{110, 110}, &inPanel},      // child of a group
        {{160, 110}, &panel},        // non-enabled child: the enabled parent takes it (union)
        {{145, 110}, &bottom},       // gap between the panel's children: not the panel
        {{10, 230}, &sealed},        // mouseChildren false: the group is the target
        {{155, 5}, &bottom},         // a pointer-transparent group lets the node beneath take it
        {{250, 250}, nullptr},       // empty stage
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stage.targetAt(c.at), c.expected) << "at " << c.at.x << "," << c.at.y;
    }
}

TEST(Graphics2D, StrokesWidenBoundsAndHitAsWellAsFills) {
    Shape2D s;
    s.graphics().lineStyle(4, 0xFF0000);
    s.graphics().moveTo(0, 0);
    s.graphics().lineTo(100, 0);
    const Rect2D b = s.localBounds();
    EXPECT_DOUBLE_EQ(b.x, -2);
    EXPECT_DOUBLE_EQ(b.y, -2);
    EXPECT_DOUBLE_EQ(b.width, 104);
    EXPECT_DOUBLE_EQ(b.height, 4);
    EXPECT_TRUE(s.hitTestLocal({50, 1}));
    EXPECT_FALSE(s.hitTestLocal({50, 3}));

    s.graphics().clear();
    EXPECT_TRUE(s.graphics().empty());
    EXPECT_TRUE(s.localBounds().isEmpty());
    // A concave path fill: the notch is not filled.
    s.graphics().beginFill(0x00FF00);
    s.graphics().moveTo(0, 0);
    s.graphics().lineTo(30, 0);
    s.graphics().lineTo(30, 30);
    s.graphics().lineTo(20, 30);
    s.graphics().lineTo(20, 10);
    s.graphics().lineTo(10, 10);
    s.graphics().lineTo(10, 30);
    s.graphics().lineTo(0, 30);
    s.graphics().endFill();
    EXPECT_TRUE(s.hitTestLocal({5, 25}));
    EXPECT_TRUE(s.hitTestLocal({25, 25}));
    EXPECT_TRUE(s.hitTestLocal({15, 5}));
    EXPECT_FALSE(s.hitTestLocal({15, 20}));
}

// A fill at alpha 0 is a hit area: it still takes the pointer but draws nothing.
TEST(Graphics2D, InvisibleFillsHitButDrawNothing) {
    Shape2D s;
    s.graphics().beginFill(0x000000, 0.0);
    s.graphics().drawRect(0, 0, 1280, 720);
    s.graphics().beginFill(0xFF0000, 0.5);
    s.graphics().drawRect(10, 10, 4, 4);
    EXPECT_TRUE(s.hitTestLocal({600, 300}));
    DrawList list;
    s.compose(list, Matrix2D::identity(), 1.0);
    EXPECT_EQ(list.indices().size(), 6u) << "only the red square's two triangles";
    DrawList faded;
    s.compose(faded, Matrix2D::identity(), 1e-9);
    EXPECT_EQ(faded.indices().size(), 6u);
}

}  // namespace
}  // namespace wk
