#include "obj/world/picture/AbstractPicture.h"

#include "platform/scene/BoundingVolume.h"
#include "platform/scene/Entity.h"

AbstractPicture::~AbstractPicture() = default;

std::unique_ptr<wk::Entity> AbstractPicture::buildBGOEntity() { return std::make_unique<wk::Entity>(this); }

void AbstractPicture::buildBound() {
    // The unit quad in the x-y plane, centred on the origin; the world size is the entity's scale.
    bgoEntity_->setBounds(wk::BoundingVolume::box({-0.5, -0.5, 0.0}, {0.5, 0.5, 0.0}));
}
