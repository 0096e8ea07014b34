#include <gtest/gtest.h>

#include "platform/image/Image.h"

namespace wk {
namespace {

TEST(Image, FillColourAtCreation) {
    Image img(3, 2, true, 0x80112233u);
    EXPECT_EQ(img.getPixel32(2, 1), 0x80112233u);
}

}  // namespace
}  // namespace wk
