/*
 * Wires up a fixed scene in the constructor and owns everything the scene's raw pointers refer to.
 * Both materials share one light set, and each mesh is attached to the caller's scene once its
 * geometry, material and owner tag are in place. What the accessors return lives in the private
 * struct, so it is valid only as long as this object.
 */
#include "SmokeScene.h"

#include "RenderFixture.h"

// Members are destroyed in reverse order, so each mesh goes before the geometry and materials it
// points to, and the materials before the texture and lights.
struct SmokeScene::Impl {
    wk::DirectionalLight light;
    wk::LightSet lights;
    std::shared_ptr<wk::Image> checker;
    std::unique_ptr<wk::Texture> texture;
    wk::Material planeMaterial;
    wk::Material humanMaterial;
    std::unique_ptr<wk::Geometry> planeGeometry;
    std::unique_ptr<wk::Mesh> plane;
    HumanRig rig;
    std::unique_ptr<wk::Mesh> human;
    TestOwner planeOwner;
    TestOwner humanOwner;
};

SmokeScene::SmokeScene(wk::Scene& scene) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.light.setDirection({0, 0, 1});  // travels away from the camera: front faces fully lit
    s.light.ambient = 0.2;
    s.light.diffuse = 0.8;
    s.light.specular = 0.0;
    s.lights.setLights({&s.light});

    s.checker = std::make_shared<wk::Image>(2, 2, false, 0xFF00FF00u);
    s.checker->setPixel32(0, 0, 0xFFFF0000u);
    s.checker->setPixel32(1, 1, 0xFFFF0000u);
    s.texture = wk::Texture::fromBitmap(s.checker, false);
    s.planeMaterial.texture = s.texture.get();
    s.planeMaterial.lightPicker = &s.lights;
    s.planeGeometry = wk::Primitives::plane(100, 100);
    s.plane = std::make_unique<wk::Mesh>(s.planeGeometry.get(), &s.planeMaterial, nullptr, &s.planeOwner);
    s.plane->setPosition({-80, 0, 0});
    scene.attach(*s.plane);

    s.humanMaterial.lightPicker = &s.lights;
    s.human = std::make_unique<wk::Mesh>(s.rig.geometry.get(), &s.humanMaterial, nullptr, &s.humanOwner);
    s.human->setSkeleton(s.rig.skeleton.get());
    s.human->setPosition({kHumanX, kHumanY, 0});
    scene.attach(*s.human);
}

SmokeScene::~SmokeScene() = default;

const wk::SceneOwner* SmokeScene::planeOwner() const { return &impl_->planeOwner; }
const wk::SceneOwner* SmokeScene::humanOwner() const { return &impl_->humanOwner; }
wk::Image& SmokeScene::checker() { return *impl_->checker; }

void SmokeScene::liftHip(double dy) {
    // Starting from a new bind pose keeps calls from adding up: liftHip(5) twice raises joint 1 by
    // 5, not 10.
    wk::SkeletonPose pose = impl_->rig.skeleton->makeBindPose();
    pose.jointPoses[1].translation += glm::dvec3(0, dy, 0);
    impl_->human->applyPose(pose);
}
