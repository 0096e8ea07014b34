#pragma once

#include "obj/base/GameObject.h"

// Base of the per-level shared elements (name tags, gizmos, shared textures and the like). They
// are born before every other object, and their entities hanging under a dying object are
// dropped rather than handed to its parent.
class CommonElement : public GameObject {
public:
    using GameObject::GameObject;
    ~CommonElement() override;
};
