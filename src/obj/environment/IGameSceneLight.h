#pragma once

namespace wk {
class DirectionalLight;
}

// The level's three scene lights as the material manager reads them: light0 is ambient only,
// light1 and light2 are the two directional lights of the common picker.
class IGameSceneLight {
public:
    virtual ~IGameSceneLight() = default;
    virtual wk::DirectionalLight* light0() const = 0;
    virtual wk::DirectionalLight* light1() const = 0;
    virtual wk::DirectionalLight* light2() const = 0;
};
