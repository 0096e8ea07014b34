#pragma once

#include "obj/base/BuildableGameObject.h"

// A buildable picture: a flat quad showing the picture's texture, bounded by a box around it.
// Here the entity is a bare entity with the quad's bounds; the quad mesh, its material and the
// hold-point anchoring come with the picture tools.
class AbstractPicture : public BuildableGameObject {
public:
    using BuildableGameObject::BuildableGameObject;
    ~AbstractPicture() override;

protected:
    std::unique_ptr<wk::Entity> buildBGOEntity() override;
    void buildBound() override;
};
