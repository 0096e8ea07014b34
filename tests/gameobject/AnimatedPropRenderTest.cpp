#include "tests/gameobject/CatalogueWorld.h"
#include "tests/platform/render3d/GlTestContext.h"

#include "animators/GameSkeletonAnimator.h"
#include "gameobject/Clock.h"
#include "gameobject/SaturnV.h"
#include "gameobject/Stream_Blue.h"
#include "platform/image/Image.h"
#include "platform/render3d/Renderer3D.h"
#include "platform/scene/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr std::uint32_t kBackground = 0x000000;

// The level's view, drawn into an image.
struct Shooter {
    GameLevel& level;
    explicit Shooter(GameLevel& l) : level(l) { level.setBackgroundColor(kBackground); }

    std::unique_ptr<wk::Image> shoot() {
        auto shot = std::make_unique<wk::Image>(static_cast<int>(level.viewWidth()),
                                                static_cast<int>(level.viewHeight()), false, 0xFF000000u);
        level.renderer().queueSnapshot(*shot);
        level.draw();
        return shot;
    }
    // The pixel a scene point lands on.
    std::uint32_t at(const wk::Image& shot, const glm::dvec3& point) {
        level.camera().setAspectRatio(static_cast<double>(shot.width()) / shot.height());
        const glm::dvec3 p = level.camera().project(point);
        const int x = static_cast<int>((p.x + 1.0) * 0.5 * shot.width());
        const int y = static_cast<int>((p.y + 1.0) * 0.5 * shot.height());
        return shot.getPixel(std::clamp(x, 0, shot.width() - 1), std::clamp(y, 0, shot.height() - 1)) & 0xFFFFFF;
    }
};

// The mean row of everything drawn, or the image height for nothing.
double meanRow(const wk::Image& shot) {
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.getPixel(x, y) & 0xFFFFFF) != kBackground) {
                sum += y;
                ++n;
            }
    return n ? sum / n : shot.height();
}

int difference(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

}  // namespace

// Fired, the first stage's flame shows below it and the rocket's picture climbs as the level ticks.
TEST(AnimatedPropRender, TheFiredRocketShowsItsFlameAndClimbs) {
    WK_REQUIRE_GL();
    catalogue::CatalogueWorld w;
    SaturnV* rocket = w.add<SaturnV>("SaturnV");
    ASSERT_NE(rocket->rocket3_mesh, nullptr);
    Shooter s(w.level());
    wk::Camera& camera = w.level().camera();
    camera.setFarPlane(100000);
    camera.setPosition({0, 6000, -16000});
    camera.lookAt({0, 6000, 0});
    const glm::dvec3 belowStage{0, 900, 0};  // inside the first stage's flame

    const auto before = s.shoot();
    EXPECT_EQ(s.at(*before, belowStage), kBackground);
    const double resting = meanRow(*before);
    ASSERT_LT(resting, before->height());

    rocket->fireRocket1();
    double last = resting;
    for (int step = 0; step < 4; ++step) {
        w.frames(step == 0 ? 100 : 50);
        const auto shot = s.shoot();
        EXPECT_NE(s.at(*shot, belowStage + glm::dvec3(0, rocket->rocket3_mesh->position().y - 8010, 0)), kBackground)
            << "the flame hangs under the rising stage";
        const double now = meanRow(*shot);
        // The first shot adds the flame below; from then on the picture rises.
        if (step > 0) {
            EXPECT_LT(now, last - 1.0) << "after step " << step;
        }
        last = now;
    }
}

// Set to 8:00 and then stepped 160 ms a tick, the minute hand points up, then turns with the
// game minute, and stands at 4 o'clock 125 ticks later.
TEST(AnimatedPropRender, TheClockShowsTheGameMinuteEveryTick) {
    WK_REQUIRE_GL();
    catalogue::CatalogueWorld w;
    Clock* clock = w.add<Clock>("Clock");
    ASSERT_NE(clock->animator(), nullptr);
    w.level().gameObjectManager()->unRegisterActing(clock);
    Shooter s(w.level());
    wk::Camera& camera = w.level().camera();
    // Facing the dial (on the clock's +x side) at its centre.
    const glm::dvec3 centre{15.5, 153, 0};
    camera.setPosition(centre + glm::dvec3(70, 0, 0));
    camera.lookAt(centre);

    // A point on the dial at radius r where a hand turned by `degrees` about x from 12 o'clock points.
    auto onDial = [&](double degrees, double r) {
        const double a = degrees * std::numbers::pi / 180.0;
        return centre + r * glm::dvec3(0, std::cos(a), std::sin(a));
    };
    // Whether a hand covers the dial there: unlike the bare dial at one of two angles past it
    // (the thin second hand may lie on one of them).
    auto handAt = [&](const wk::Image& shot, double degrees, double bareDegrees) {
        const std::uint32_t p = s.at(shot, onDial(degrees, 11));
        return difference(p, s.at(shot, onDial(bareDegrees, 11))) > 40 ||
               difference(p, s.at(shot, onDial(bareDegrees + 40, 11))) > 40;
    };

    GameSkeletonAnimator& a = *clock->animator();
    a.deltaUpdate(480000);
    const auto eight = s.shoot();
    EXPECT_TRUE(handAt(*eight, 0, 60)) << "minute hand up at 8:00";
    EXPECT_FALSE(handAt(*eight, 120, 60));
    for (int tick = 1; tick <= 125; ++tick) {
        a.deltaUpdate(160);
        const auto shot = s.shoot();
        const double minuteDegrees = 360.0 * (tick * 0.16) / 60.0;
        SCOPED_TRACE(tick);
        // Bare dial: a quarter turn past the minute hand, away from the hour hand near 8.
        EXPECT_TRUE(handAt(*shot, minuteDegrees, minuteDegrees + 60));
    }
    const auto four = s.shoot();
    EXPECT_TRUE(handAt(*four, 120, 60)) << "at 4 o'clock 125 ticks later";
}

// The stream's texture flows one full length in 750 ticks: the picture is back where it began.
TEST(AnimatedPropRender, TheStreamLooksTheSameAfter750Ticks) {
    WK_REQUIRE_GL();
    catalogue::CatalogueWorld w;
    Stream_Blue* stream = w.add<Stream_Blue>("Stream_Blue");
    ASSERT_NE(stream->waterareaMesh(), nullptr);
    w.level().gameObjectManager()->unRegisterActing(stream);
    Shooter s(w.level());
    wk::Camera& camera = w.level().camera();
    camera.setPosition({0, 150, 0});
    camera.setRotation({90, 0, 0});
    const auto first = s.shoot();
    ASSERT_NE(s.at(*first, {0, 0, 0}), kBackground);
    stream->actOnTimeTick();
    const auto moved = s.shoot();
    int changed = 0;
    for (int y = 0; y < first->height(); ++y)
        for (int x = 0; x < first->width(); ++x) changed += first->getPixel(x, y) != moved->getPixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 0) << "the water flows";
    for (int i = 1; i < 750; ++i) stream->actOnTimeTick();
    const auto back = s.shoot();
    for (int y = 0; y < first->height(); ++y)
        for (int x = 0; x < first->width(); ++x)
            ASSERT_LE(difference(first->getPixel(x, y), back->getPixel(x, y)), 1) << x << "," << y;
}
