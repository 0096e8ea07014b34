#pragma once

#include "obj/base/GameObject.h"

#include <memory>

class GameUVAnimator;

namespace wk {
class AnimationSet;
class Mesh;
class Texture;
struct MaterialSetting;
}  // namespace wk

// The sky dome ("sky_geom" of "g_sky.awd"), which may turn its texture slowly. Variants give the
// texture and the time of one turn.
class Sky : public GameObject {
public:
    static constexpr const char* UNIQUE_NAME = "Sky";
    static constexpr int TICK_MILLISECONDS = 40;

    Sky(std::string uniqueName, GameLevel* gameLevel, std::string nickName = {});
    ~Sky() override;

    void actOnBirth() override;
    void actOnTimeTick() override;
    wk::Entity* getMainEntity() override;

    wk::Mesh* skyMesh() const { return skyMesh_.get(); }
    // The turning texture's animator; none for a still sky.
    GameUVAnimator* uvAnimator() const { return uvAnimator_.get(); }
    const wk::MaterialSetting* skySetting() const { return setting_.get(); }

    virtual wk::Texture* getTexture() { return nullptr; }
    // Milliseconds of level time for one full turn; 0 keeps the sky still.
    virtual double getRotateDuring() { return 43200000.0; }

private:
    std::unique_ptr<wk::MaterialSetting> setting_;
    std::unique_ptr<wk::Mesh> skyMesh_;
    std::unique_ptr<wk::AnimationSet> uvSet_;
    std::unique_ptr<GameUVAnimator> uvAnimator_;
};
