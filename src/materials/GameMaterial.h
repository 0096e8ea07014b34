#pragma once

#include "platform/scene/Material.h"

// A shared surface configuration of a level; what differs per mesh goes into each mesh's
// material setting. Light fall-off is always off.
class GameMaterial : public wk::Material {
public:
    GameMaterial();

    // A running number for the whole run: returns the current value, then advances it.
    static int materailNum();
    static void resetMaterailNumForTest();
};
