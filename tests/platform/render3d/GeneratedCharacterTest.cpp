/*
 * Renders a generated character model and checks that its chest pixel is bright. The loader hands
 * over geometries and a skeleton through signals, which the test gathers before it builds one mesh
 * per geometry and renders them in a Frame. The test is skipped when the model file does not
 * exist.
 */
#include "RenderFixture.h"

#include "platform/assetload/AssetLoader.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The environment variable wins. Otherwise the folder is found four levels up from the executable:
// /a/b/c/d/test leads to /a/assets/files. If the link cannot be read the path is empty, and the
// file name is then looked up in the working directory.
fs::path generatedFolder() {
    if (const char* env = std::getenv("WK_ASSET_FILES")) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().parent_path().parent_path().parent_path() / "assets" / "files";
}

// A generated character in its bind pose, lit from the camera: the faces we see must be front
// faces with outward normals, so the chest comes out bright (inner faces would be dark).
TEST(GeneratedCharacter, BodyFacesTheCameraLit) {
    ASSERT_TRUE(GlTestContext::instance().ok());
    const fs::path file = generatedFolder() / "g_ada.glb";
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        GTEST_SKIP() << "no generated assets at " << file;
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    wk::AssetLoader loader;
    std::vector<std::shared_ptr<wk::Geometry>> geometries;
    std::shared_ptr<wk::Skeleton> skeleton;
    loader.geometryParsed.connect([&](const std::string& id, const std::shared_ptr<wk::Geometry>& g) {
        if (id.find("path") == std::string::npos) geometries.push_back(g);
    });
    loader.skeletonParsed.connect([&](const std::string&, const std::shared_ptr<wk::Skeleton>& s) { skeleton = s; });
    loader.load(file.filename().string(), bytes);
    loader.deliverPending();
    ASSERT_TRUE(skeleton);
    ASSERT_FALSE(geometries.empty());

    Frame frame;
    frame.width = 120;
    frame.height = 160;
    frame.camera.setPosition({0, 100, -400});
    wk::DirectionalLight light({0, 0, 1});
    // With no ambient or specular part, a surface whose normal points away from the light stays
    // black, so brightness alone tells the two apart.
    light.ambient = 0.0;
    light.diffuse = 1.0;
    light.specular = 0.0;
    wk::LightSet lights({&light});
    wk::Material material;
    material.lightPicker = &lights;
    std::vector<std::unique_ptr<wk::Mesh>> meshes;
    for (const auto& g : geometries) {
        auto m = std::make_unique<wk::Mesh>(g.get(), &material);
        // Geometry without joint indices in its first part is drawn as a rigid mesh.
        if (!g->part(0).jointIndices.empty()) m->setSkeleton(skeleton.get());
        frame.scene.attach(*m);
        meshes.push_back(std::move(m));
    }
    const auto image = frame.render();
    // Setting this variable to a path writes the rendered picture there as a PNG; the check below
    // runs either way.
    if (const char* out = std::getenv("WK_RENDER3D_DUMP_CHARACTER")) {
        const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(*image);
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    const glm::ivec2 chest = frame.pixelOf({0, 125, 0});
    EXPECT_GT(red(image->getPixel32(chest.x, chest.y)), 150) << std::hex << image->getPixel32(chest.x, chest.y);
}

}  // namespace
