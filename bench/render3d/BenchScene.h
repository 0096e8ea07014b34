/*
 * Builds a complete render scene in its constructor and draws one frame of it per render call.
 * Materials and meshes point into members of the same object, so a scene has to stay at one
 * address while it is in use. Geometry, texture and rig are shared by the meshes, which differ in
 * position and shape.
 */
#pragma once

#include "platform/render3d/RenderFixture.h"

// The 3D render benchmark's scene: 100 lit, textured meshes (spheres and cubes on a grid) and
// 10 skinned humans, seen from above the grid's front. Other benchmarks draw the same scene.
struct BenchScene {
    Frame frame;
    // Declared before lights, which takes its address.
    wk::DirectionalLight sun{{-1, -1, 1}};
    wk::LightSet lights{{&sun}};
    std::shared_ptr<wk::Texture> texture;
    wk::Material material;
    wk::Material humanMaterial;
    std::unique_ptr<wk::Geometry> sphere = wk::Primitives::sphere(30, 32, 32);
    std::unique_ptr<wk::Geometry> cube = wk::Primitives::cube(50, 50, 50);
    std::vector<std::unique_ptr<wk::Mesh>> meshes;
    HumanRig rig;
    std::vector<std::unique_ptr<wk::Mesh>> humans;

    BenchScene(int width, int height) {
        frame.width = width;
        frame.height = height;
        frame.camera.setPosition({0, 300, -1400});
        frame.camera.lookAt({0, 0, 0});
        sun.ambient = 0.3;
        sun.diffuse = 0.7;
        sun.specular = 0.2;

        auto image = std::make_shared<wk::Image>(256, 256, false, 0xFF808080u);
        // Squares of 32 pixels, eight to a side: pixel (40, 10) gives 1 + 0, which is odd, so it
        // gets 0xFFC04040.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) image->setPixel32(x, y, ((x / 32 + y / 32) & 1) ? 0xFFC04040u : 0xFF4040C0u);
        texture = wk::Texture::fromAsset("t_bench", image, false);
        material.texture = texture.get();
        material.lightPicker = &lights;
        humanMaterial.lightPicker = &lights;

        for (int i = 0; i < 100; ++i) {
            // Rows hold ten meshes, so odd and even i also split the columns: each column has one
            // shape.
            auto m = std::make_unique<wk::Mesh>(i % 2 ? sphere.get() : cube.get(), &material);
            m->setPosition({(i % 10 - 4.5) * 120.0, 0, (i / 10 - 4.5) * 120.0});
            frame.scene.attach(*m);
            meshes.push_back(std::move(m));
        }
        for (int i = 0; i < 10; ++i) {
            auto h = std::make_unique<wk::Mesh>(rig.geometry.get(), &humanMaterial);
            h->setSkeleton(rig.skeleton.get());
            h->setPosition({(i - 4.5) * 110.0, 0, -650});
            frame.scene.attach(*h);
            humans.push_back(std::move(h));
        }
        // The cast keeps the fraction: 1280 / 720 as integers would give 1.
        frame.camera.setAspectRatio(static_cast<double>(width) / height);
    }

    void render(std::uint32_t background = 0x203040) {
        frame.renderer.render(frame.scene, frame.camera, frame.target, background);
    }
};
