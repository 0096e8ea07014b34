/*
 * Checks how clips turn time into output for sprite sheets and for vertex geometry, and that a
 * plain custom skeleton animator refuses to give node names. Sheet clips are generated from a grid
 * and compared cell by cell; the animators are then moved by hand-picked time steps, and the
 * values they produce are compared after each one. The sheet animator must jump from cell to cell,
 * while the vertex animator must blend between frames.
 */
#include "animators/GameSheetAnimator.h"
#include "animators/GameUserCustomSkeletonAnimator.h"
#include "animators/GameVertexAnimator.h"
#include "platform/anim/AnimationSet.h"
#include "platform/core/PlatformError.h"
#include "platform/scene/Geometry.h"

#include <gtest/gtest.h>

namespace {

struct Cell {
    double u, v;
    std::uint32_t sheet;
};

// The sizes are asserted first because the loop indexes both lists. A failed ASSERT leaves this
// helper only, and the calling test goes on.
void expectCells(const wk::SpriteSheetClipNode& clip, const std::vector<Cell>& cells, double su, double sv) {
    ASSERT_EQ(clip.frames().size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const wk::SpriteSheetFrame& f = clip.frames()[i];
        EXPECT_DOUBLE_EQ(f.offsetU, cells[i].u) << i;
        EXPECT_DOUBLE_EQ(f.offsetV, cells[i].v) << i;
        EXPECT_EQ(f.mapID, cells[i].sheet) << i;
        EXPECT_DOUBLE_EQ(f.scaleU, su);
        EXPECT_DOUBLE_EQ(f.scaleV, sv);
        EXPECT_EQ(clip.durations()[i], 40u);
    }
}

TEST(GameSheetAnimator, SheetClipsFromAGrid) {
    auto emit = GameSheetAnimator::generateSpriteSheetClipNode("emit", 4, 1);
    EXPECT_EQ(emit->name(), "emit");
    expectCells(*emit, {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}, {0.75, 0, 0}}, 0.25, 1);
    EXPECT_EQ(emit->totalDuration(), 160);
    // Two 2 × 2 sheets hold cells 0 to 7, row by row. Cells 3 to 5 are taken, as the end 6 is
    // exclusive: cell 3 is the last of sheet 0, and 4 and 5 open sheet 1.
    expectCells(*GameSheetAnimator::generateSpriteSheetClipNode("x", 2, 2, 2, 3, 6), {{0.5, 0.5, 0}, {0, 0, 1}, {0.5, 0, 1}},
                0.5, 0.5);
    // Equal bounds give an empty clip, but an end below the start gives the rest of the sheet,
    // here cells 2 and 3.
    EXPECT_TRUE(GameSheetAnimator::generateSpriteSheetClipNode("x", 2, 2, 1, 2, 2)->frames().empty());
    expectCells(*GameSheetAnimator::generateSpriteSheetClipNode("x", 2, 2, 1, 2, 1), {{0, 0.5, 0}, {0.5, 0.5, 0}}, 0.5, 0.5);
    // A sheet count of 0 still yields the two cells of one sheet.
    EXPECT_EQ(GameSheetAnimator::generateSpriteSheetClipNode("x", 2, 1, 0)->frames().size(), 2u);
    try {
        GameSheetAnimator::generateSpriteSheetClipNode("x", 2, 2, 1, 5);
        // Without this, a call that throws nothing would pass.
        ADD_FAILURE() << "no error";
    } catch (const wk::PlatformError& e) {
        EXPECT_STREQ(e.what(), "Param 'from' must be lower than the 'to' param.");
    }
}

TEST(GameSheetAnimator, ShowsWholeCellsAndLoops) {
    wk::AnimationSet set(1);
    auto emit = GameSheetAnimator::generateSpriteSheetClipNode("emit", 4, 1);
    emit->looping = true;
    set.addNode(emit);
    GameSheetAnimator a(&set, "emit");
    const double expected[] = {0, 0, 0.25, 0.5, 0.75, 0};
    // The steps add up to 0, 39, 40, 80, 120 and 160 ms. At 39 the first cell still shows
    // unblended, and 160, the full length, is already the start of the next round.
    const double steps[] = {0, 39, 1, 40, 40, 40};
    for (int i = 0; i < 6; ++i) {
        a.deltaUpdate(steps[i]);
        EXPECT_DOUBLE_EQ(a.current().offsetU, expected[i]) << a.absoluteTime();
    }
}

TEST(GameUserCustomSkeletonAnimator, PlainAnimatorHasNoNodeNames) {
    wk::AnimationSet set;
    GameUserCustomSkeletonAnimator a(&set, nullptr, "anim_clonedrr");
    const struct {
        std::string (GameUserCustomSkeletonAnimator::*getter)() const;
        const char* error;
    } cases[] = {{&GameUserCustomSkeletonAnimator::DeltaNodeName, "GameUserCustomSkeletonAnimator.get DeltaNodeName"},
                 {&GameUserCustomSkeletonAnimator::RRNodeName, "GameUserCustomSkeletonAnimator.get RRNodeName"}};
    for (const auto& c : cases) {
        try {
            (a.*c.getter)();
            ADD_FAILURE() << c.error;
        } catch (const wk::PlatformError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(GameVertexAnimator, BlendsWholeGeometryFramesIntoItsTarget) {
    auto frame = [](float y) {
        auto g = std::make_shared<wk::Geometry>();
        // The second vertex moves twice as far as the first, so a blend that used one vertex's
        // value for both would show.
        g->addPart().positions = {{0, y, 0}, {1, 2 * y, 0}};
        return g;
    };
    auto clip = std::make_shared<wk::VertexClipNode>("Adasaying");
    clip->looping = true;
    clip->joinLastFrame = true;
    clip->addFrame(frame(0), 120);
    clip->addFrame(frame(10), 120);
    wk::AnimationSet set(1);
    set.addNode(clip);
    wk::Geometry face;
    face.addPart().positions = {{0, 0, 0}, {0, 0, 0}};
    GameVertexAnimator a(&set, "Adasaying");
    a.setTarget(&face);
    // The times reached are 60, 120, 180, 240, 240 and 210 ms. From 120 to 240 the last frame
    // blends back into the first, which joinLastFrame asks for, so stepping back to 210 gives 10 ×
    // 30 / 120 = 2.5.
    const struct {
        double step, y;
    } steps[] = {{60, 5}, {60, 10}, {60, 5}, {60, 0}, {0, 0}, {-30, 2.5}};
    for (const auto& s : steps) {
        a.deltaUpdate(s.step);
        EXPECT_FLOAT_EQ(face.part(0).positions[0].y, static_cast<float>(s.y)) << a.absoluteTime();
        EXPECT_FLOAT_EQ(face.part(0).positions[1].y, static_cast<float>(2 * s.y)) << a.absoluteTime();
    }
}

}  // namespace
