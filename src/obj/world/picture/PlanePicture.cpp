/*
 * Uses the shared picture mesh as the entity, adding no camera facing.
 */
#include "obj/world/picture/PlanePicture.h"

#include "platform/scene/Mesh.h"

std::unique_ptr<wk::Entity> PlanePicture::buildBGOEntity() { return buildPictureMesh(); }
