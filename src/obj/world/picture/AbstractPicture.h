#pragma once

#include "obj/base/BuildableGameObject.h"
#include "platform/scene/Geometry.h"

// A buildable picture: a flat unit quad showing the picture's texture through the material all
// buildable pictures share, bounded by a box around it. The world size is the entity's scale.
// While the setting offers the hold marker, the quad is moved so that the texture's hold point
// lies at the entity's origin, where a hand holds it (by default the bottom centre).
class AbstractPicture : public BuildableGameObject {
public:
    using BuildableGameObject::BuildableGameObject;
    ~AbstractPicture() override;

    void actOnBirth() override;
    // A changed setting (type none, after a cancel) or a released hold marker re-anchors the quad.
    void notifyCustomMatSettingValidate(const std::optional<std::string>& type) override;

protected:
    std::unique_ptr<wk::Entity> buildBGOEntity() override;
    GameMaterial* buildBGOMaterial() override;
    void buildBound() override;
    // Places the quad so that the hold point (texture units, y from the top) is at the origin.
    void anchorToHoldPoint();

    // The mesh's geometry; the destructor drops the mesh first.
    std::unique_ptr<wk::Geometry> quad_;
};
