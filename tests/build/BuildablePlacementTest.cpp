#include "tests/build/BuildTestSupport.h"

#include "collision/GameCollisionManager.h"
#include "core/partition/GamePartition3D.h"
#include "path/GamePathManager.h"
#include "platform/collision/CollisionShape.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Entity.h"

#include <cmath>

namespace {

// Imported build lines can carry "NaN" or 1e300 as a position: such an object is built, sits in
// no partition cell and spoils no query.
TEST(BuildablePlacement, AnObjectAtNaNOr1e300IsBuiltAndGetsNoCells) {
    BuildWorld w;
    w.level().installPartition(std::make_unique<GamePartition3D>(
        std::vector<GamePartitionLayer>{GamePartitionLayer(0, 0, 0, 81920, 10, 10, 10)}));
    BuildableGameObject* good = w.build("PlanePicture_SamplePPic3;ob1;;;10;0;10;0;0;0;1;1;1;0;0;0;");
    BuildableGameObject* nan = w.build("PlanePicture_SamplePPic3;ob2;;;NaN;0;0;0;0;0;1;1;1;0;0;0;");
    BuildableGameObject* huge = w.build("PlanePicture_SamplePPic3;ob3;;;1e300;0;-1e300;0;0;0;1;1;1;0;0;0;");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(nan, nullptr);
    ASSERT_NE(huge, nullptr);
    w.frames(2);

    GamePartition3D& partition = *w.level().gamePartition();
    auto cells = [&](BuildableGameObject* o) {
        return partition.getIntersectingNodeDictionaryForNode(o->bgoEntity()->partitionNode());
    };
    EXPECT_FALSE(cells(good).empty());
    EXPECT_TRUE(cells(nan).empty());
    EXPECT_TRUE(cells(huge).empty());

    // A shape reaching everywhere from the good object finds neither; theirs find nothing.
    wk::CollisionSphere reach({0, 0, 0}, 1e6), onNaN({0, 0, 0}, 1e6), onHuge({0, 0, 0}, 1e6);
    reach.attachTo(*good->bgoEntity());
    onNaN.attachTo(*nan->bgoEntity());
    onHuge.attachTo(*huge->bgoEntity());
    GameCollisionManager& collision = *w.level().gameCollisionManager();
    EXPECT_FALSE(collision.checkCollision(reach));
    EXPECT_FALSE(collision.checkCollision(onNaN));
    EXPECT_FALSE(collision.checkCollision(onHuge));

    // Their floors are seen by no ground query, and queries at their places find nothing.
    wk::PathSurface floor({-1e6, 0, -1e6, 1e6, 0, -1e6, 0, 0, 1e6}, {0, 1, 2});
    floor.attachTo(*nan->bgoEntity());
    GamePathManager& paths = *w.level().gamePathManager();
    EXPECT_TRUE(std::isnan(paths.checkForTargetY(10, 10, 0, 100, 100)));
    EXPECT_TRUE(std::isnan(paths.checkForTargetY(std::nan(""), 0, 0)));
    EXPECT_TRUE(std::isnan(paths.checkForTargetY(1e300, -1e300, 0)));
    floor.attachTo(*good->bgoEntity());
    EXPECT_DOUBLE_EQ(paths.checkForTargetY(10, 10, 0, 100, 100), 0);
}

}  // namespace
