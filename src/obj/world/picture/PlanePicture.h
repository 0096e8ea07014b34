#pragma once

#include "obj/world/picture/AbstractPicture.h"

// A picture standing flat like a board.
class PlanePicture : public AbstractPicture {
public:
    using AbstractPicture::AbstractPicture;

protected:
    std::unique_ptr<wk::Entity> buildBGOEntity() override;
};
