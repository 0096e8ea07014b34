/*
 * Checks the GL pieces beneath the renderer: a render target that is cleared, resolved and read
 * back, and the program class that builds the mesh shaders. These tests issue GL calls directly,
 * so each starts by requiring a context.
 */
#include "GlTestContext.h"

#include "platform/gl/GlProgram.h"
#include "platform/render3d/MeshShaders.h"
#include "platform/render3d/RenderTarget.h"
#include "platform/core/PlatformError.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RenderTarget, ClearsAndResolvesWithAndWithoutMultisampling) {
    WK_REQUIRE_GL();
    for (const int samples : {0, 4}) {
        SCOPED_TRACE(samples);
        wk::RenderTarget target;
        target.ensure(8, 4, samples);
        ASSERT_TRUE(target.valid());
        target.bindForDrawing();
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Resolving comes before the read, since multisampled storage cannot be read back as plain
        // pixels.
        target.resolve();
        // Four bytes for each of the 8 by 4 pixels, 128 in all.
        std::vector<std::uint8_t> px(8 * 4 * 4);
        target.readPixels(px.data());
        // BGRA: pure red.
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(px[2], 255);
        EXPECT_EQ(px[3], 255);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(GlProgram, EveryMeshShaderVariantCompiles) {
    WK_REQUIRE_GL();
    // Counts through all eight combinations of three feature bits.
    for (unsigned features = 0; features < 8; ++features) {
        SCOPED_TRACE(features);
        EXPECT_NO_THROW(wk::GlProgram(wk::MeshShaders::vertexSource(features), wk::MeshShaders::fragmentSource(features)));
    }
}

TEST(GlProgram, CompileErrorsAreReported) {
    WK_REQUIRE_GL();
    // Only the vertex source is broken; the fragment source is valid.
    EXPECT_THROW(wk::GlProgram("#version 330 core\nvoid main() { nonsense; }", "#version 330 core\nvoid main() {}"),
                 wk::PlatformError);
}

}  // namespace
