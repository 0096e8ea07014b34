#pragma once

#include "obj/world/picture/AbstractPicture.h"

// A picture that turns to face the camera (fully, unless its template keeps it upright).
class SpritePicture : public AbstractPicture {
public:
    using AbstractPicture::AbstractPicture;

protected:
    std::unique_ptr<wk::Entity> buildBGOEntity() override;
};
