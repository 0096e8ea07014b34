#pragma once

#include "platform/image/PixelGeometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CustomSetting;
class GameVertexAnimator;
class HumanPlayer;

namespace wk {
class Geometry;
class Mesh;
class Texture;
class VertexClipNode;
struct MaterialSetting;
}  // namespace wk

// A human's face: a mesh on the head joint carrying the 256 x 256 face texture. The face is the
// human's own copy of its model's face geometry, bent so that its features sit under the eleven
// key points, and its mouth opens and closes through a looping two-frame vertex clip while the
// human speaks.
class HumanPlayerFaceHandler {
public:
    static constexpr int FACE_TEXTURE_SIZE = 256;
    static constexpr std::uint32_t FACE_FILL_COLOUR = 0xB09080;
    static constexpr std::uint32_t FACE_NO_PICTURE_COLOUR = 0xD0C0B0;
    // Every face model numbers at least these vertices the same way.
    static constexpr std::size_t FACE_VERTEX_COUNT = 62;
    static constexpr std::uint32_t MOUTH_CLOSED_MS = 160;
    static constexpr std::uint32_t MOUTH_OPEN_MS = 80;
    static constexpr double MOUTH_CYCLE_MS = MOUTH_CLOSED_MS + MOUTH_OPEN_MS;

    // The anchors of key point k: their mean first texture coordinates mark it on the face.
    static std::span<const int> anchorVertices(std::size_t keyPoint);
    // Moved at half weight by each of the two eyes.
    static std::span<const int> eyeNeighbourVertices();

    explicit HumanPlayerFaceHandler(HumanPlayer* humanPlayer);
    ~HumanPlayerFaceHandler();

    // Builds the texture (from the stored picture when there is one) and the face mesh on the
    // head joint, over a copy of the model's face geometry.
    void actOnBirth(wk::Geometry* faceGeometry);
    // The mouth step of one 40 ms tick.
    void actOnTimeTick();
    void actOnDeath();

    // The defaults of a fresh setting: the face model on, no alpha, no hold model, each key point
    // where its anchors lie on the face as it is.
    void buildFaceSetting(CustomSetting& setting) const;
    // Moves the face to the key points, rebuilds the saying clip and gives the face a new animator.
    void notifyCustomSettingValidate();
    void notifyCustomTextureValidate();
    // Writes the face picture unless cancelled.
    void notifyCustomCompleted(bool bCancel);
    // The human has just said plain words: the mouth cycle starts again, closed.
    void notifySayOut();

    std::shared_ptr<wk::Texture> getCustomTexture() const { return faceTexture_; }
    std::shared_ptr<wk::Texture> faceTexture() const { return faceTexture_; }
    wk::Mesh* faceMesh() const { return faceMesh_.get(); }
    // The human's own face shape (the closed mouth), which the morph edits.
    wk::Geometry* faceGeometry() const { return faceGeometry_.get(); }
    // The model's face it was copied from at birth (never edited).
    const wk::Geometry* modelFaceGeometry() const { return modelFaceGeometry_; }
    GameVertexAnimator* faceAnimator() const { return faceAnimator_.get(); }
    // The saying clip's current time; 0 before the first validation.
    double sayingTime() const;
    // "<unique name>saying".
    const std::string& sayingClipName() const { return sayingClipName_; }
    HumanPlayer* humanPlayer() const { return humanPlayer_; }

private:
    double faceHeight() const;
    void fitFaceBounds();
    std::shared_ptr<wk::Geometry> buildSayingGeometry(double faceHeight) const;
    // Copies the morphed shape and texture coordinates into what the mesh draws.
    void copyToDrawnGeometry();

    HumanPlayer* humanPlayer_;
    std::string sayingClipName_;
    const wk::Geometry* modelFaceGeometry_ = nullptr;
    std::shared_ptr<wk::Geometry> faceGeometry_;
    std::unique_ptr<wk::Geometry> drawnGeometry_;
    std::unique_ptr<wk::Mesh> faceMesh_;
    std::unique_ptr<wk::MaterialSetting> faceSetting_;
    std::shared_ptr<wk::Texture> faceTexture_;
    std::unique_ptr<GameVertexAnimator> faceAnimator_;
    wk::PixelRect fillRect_;
};
