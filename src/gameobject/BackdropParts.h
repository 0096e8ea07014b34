#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class CatalogueKit;
class GameLevel;
class GameUVAnimator;

namespace wk {
class AnimationSet;
class Geometry;
class Mesh;
struct MaterialSetting;
class Mover;
struct UVFrame;
}  // namespace wk

// What the backdrop bodies share: the level's unit sphere, constant spins and flowing textures.
class BackdropParts {
public:
    static constexpr double TICK_MS = 40.0;

    // The level's shared unit sphere, or one of the kit's own when the level has none.
    static wk::Geometry* unitSphere(GameLevel* level, CatalogueKit& kit);
    // A mover turning the mesh at a constant spin (degrees a second about x, y, z); none for no mesh.
    static std::unique_ptr<wk::Mover> spin(wk::Mesh* mesh, const glm::dvec3& velocity);
    // A camera-facing disc of the texture, 1024 across, with the level's sun material; none
    // without the texture.
    static wk::Mesh* disc(GameLevel* level, CatalogueKit& kit, const std::string& textureId);
};

// A looping texture-coordinate clip drawn through one material setting.
class TextureFlow {
public:
    TextureFlow();
    ~TextureFlow();
    TextureFlow(const TextureFlow&) = delete;
    TextureFlow& operator=(const TextureFlow&) = delete;

    // Plays the two keys as clip name over duration ms at speed; nothing without a setting.
    void start(wk::MaterialSetting* setting, const std::string& name, const wk::UVFrame& from, const wk::UVFrame& to,
               double speed = 1.0);
    void advance(double milliseconds);
    GameUVAnimator* animator() const { return animator_.get(); }

private:
    wk::MaterialSetting* setting_ = nullptr;
    std::unique_ptr<wk::AnimationSet> set_;
    std::unique_ptr<GameUVAnimator> animator_;
};
