/*
 * Builds the shared picture mesh and has it face the camera fully.
 */
#include "obj/world/picture/SpritePicture.h"

#include "platform/scene/Mesh.h"

std::unique_ptr<wk::Entity> SpritePicture::buildBGOEntity() {
    std::unique_ptr<wk::Mesh> mesh = buildPictureMesh();
    mesh->setCameraFacing(wk::CameraFacing::Full);
    return mesh;
}
