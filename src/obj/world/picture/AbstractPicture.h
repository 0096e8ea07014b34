#pragma once

#include "obj/base/BuildableGameObject.h"
#include "platform/scene/Geometry.h"

namespace wk {
class Mesh;
}

// A buildable picture: its own copy of the shared bottom-centred unit quad, showing the
// picture's texture through the material all buildable pictures share, bounded by a box around
// it. The world size is the entity's scale. While the setting offers the hold marker, the quad is
// moved so that the texture's hold point lies at the entity's origin, where a hand holds it (by
// default the bottom centre). The flat and camera-facing kinds make the mesh.
class AbstractPicture : public BuildableGameObject {
public:
    using BuildableGameObject::BuildableGameObject;
    ~AbstractPicture() override;

    void actOnBirth() override;
    // A changed setting (type none, after a cancel) or a released hold marker re-anchors the quad.
    void notifyCustomMatSettingValidate(const std::optional<std::string>& type) override;

    wk::Geometry* pictureGeometry() const { return pictureGeometry_.get(); }

protected:
    // Clones the level's shared quad (or a fresh one where the level has none) into pictureGeometry.
    wk::Geometry* buildPictureGeometry();
    // A mesh of pictureGeometry with the picture material and setting, owned by the picture.
    std::unique_ptr<wk::Mesh> buildPictureMesh();
    GameMaterial* buildBGOMaterial() override;
    void buildBound() override;
    // Places the quad so that the hold point (texture units, y from the top) is at the origin.
    void anchorToHoldPoint();

    // The mesh's geometry; the destructor drops the mesh first.
    std::unique_ptr<wk::Geometry> pictureGeometry_;
};
