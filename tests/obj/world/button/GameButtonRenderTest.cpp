#include "tests/obj/world/button/ButtonWorld.h"
#include "tests/platform/render3d/RenderFixture.h"

#include <gtest/gtest.h>

namespace {

// The level's scene seen from above: the circle (64 units across, round the button) shows while
// a hand presses and is gone after release.
TEST(GameButtonRender, APressedButtonShowsItsCircleAndAReleasedOneDoesNot) {
    WK_REQUIRE_GL();
    ButtonWorld w;
    GameButton& b = w.button({0, 0, 0});
    Frame frame;
    frame.camera.setPosition({0, 150, 0});
    frame.camera.lookAt({0, 0, 0}, {0, 0, 1});
    auto render = [&] {
        auto image = std::make_unique<wk::Image>(frame.width, frame.height, false, 0xFFFF00FFu);
        frame.camera.setAspectRatio(double(frame.width) / frame.height);
        frame.target.ensure(frame.width, frame.height, 0);
        frame.renderer.queueSnapshot(*image);
        frame.renderer.render(w.level().scene(), frame.camera, frame.target, frame.background);
        return image;
    };
    // Inside the circle's square, well clear of the 5-unit button.
    const glm::ivec2 p = frame.pixelOf({0, 0, 0});
    const glm::ivec2 off = frame.pixelOf({12, 0, 12});
    ASSERT_NE(p, off);

    const auto idle = render();
    wk::Entity& hand = w.hand({0, 1, 0});
    w.tick(b);
    const auto pressed = render();
    hand.setPosition({0, 500, 0});
    w.tick(b);
    const auto released = render();

    EXPECT_EQ(idle->getPixel32(off.x, off.y) & 0xFFFFFF, frame.background);
    EXPECT_NE(pressed->getPixel32(off.x, off.y) & 0xFFFFFF, frame.background);
    EXPECT_EQ(released->getPixel32(off.x, off.y) & 0xFFFFFF, frame.background);
}

}  // namespace
