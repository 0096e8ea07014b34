#pragma once

#include "obj/base/IGameObject.h"

// A game object whose skeleton pose the custom animation editor and the quick animation recorder
// edit.
class IUserCustomAnimOwner : public virtual IGameObject {};
