#pragma once

// The smoke test's scene, built where the scene material headers may be included (the view's
// own header brings the display list's BlendMode, which clashes with the material one).
#include <glm/glm.hpp>

#include <memory>

namespace wk {
class Image;
class Scene;
class SceneOwner;
}  // namespace wk

// A textured upright plane (100 x 100 at (-80, 0, 0), a 2 x 2 red/green checker bitmap), a
// skinned 21-joint human in its bind pose standing at (80, -90, 0), and one directional light
// shining along +z.
class SmokeScene {
public:
    explicit SmokeScene(wk::Scene& scene);
    ~SmokeScene();

    const wk::SceneOwner* planeOwner() const;
    const wk::SceneOwner* humanOwner() const;
    wk::Image& checker();
    // Poses the human with its hip raised by dy.
    void liftHip(double dy);
    static constexpr double kHumanX = 80;
    static constexpr double kHumanY = -90;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
