#pragma once

#include <memory>
#include <optional>
#include <string>

class CustomSetting;
class HumanPlayer;

namespace wk {
class Geometry;
class Mesh;
class Texture;
struct MaterialSetting;
}  // namespace wk

// A human's face: a mesh on the head joint carrying the 256 x 256 face texture. The morph to the
// key points, the talking mouth and the stored picture come with the human's actions; the human
// already calls every step.
class HumanPlayerFaceHandler {
public:
    static constexpr int FACE_TEXTURE_SIZE = 256;

    explicit HumanPlayerFaceHandler(HumanPlayer* humanPlayer);
    ~HumanPlayerFaceHandler();

    void actOnBirth(wk::Geometry* faceGeometry);
    void actOnTimeTick() {}
    void actOnDeath();

    // The defaults of a fresh setting: the face model on, no alpha, no hold model.
    void buildFaceSetting(CustomSetting& setting) const;
    void notifyCustomSettingValidate() {}
    void notifyCustomTextureValidate() {}
    void notifyCustomCompleted(bool /*bCancel*/) {}
    // Starts the talking mouth for the words just said.
    void startSaying(const std::string& /*words*/) {}

    std::shared_ptr<wk::Texture> faceTexture() const { return faceTexture_; }
    wk::Mesh* faceMesh() const { return faceMesh_.get(); }
    HumanPlayer* humanPlayer() const { return humanPlayer_; }

private:
    HumanPlayer* humanPlayer_;
    std::unique_ptr<wk::Mesh> faceMesh_;
    std::unique_ptr<wk::MaterialSetting> faceSetting_;
    std::shared_ptr<wk::Texture> faceTexture_;
};
