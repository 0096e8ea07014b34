#pragma once

#include "obj/base/BuildableGameObject.h"
#include "platform/scene/Geometry.h"

// A buildable picture: a flat quad standing on its bottom centre, showing the picture's texture
// through the material all buildable pictures share, bounded by a box around it. The world size
// is the entity's scale. Hold-point anchoring comes with the picture tools.
class AbstractPicture : public BuildableGameObject {
public:
    using BuildableGameObject::BuildableGameObject;
    ~AbstractPicture() override;

protected:
    std::unique_ptr<wk::Entity> buildBGOEntity() override;
    GameMaterial* buildBGOMaterial() override;
    void buildBound() override;

    // The mesh's geometry; the destructor drops the mesh first.
    std::unique_ptr<wk::Geometry> quad_;
};
