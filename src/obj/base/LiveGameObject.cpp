/*
 * Defines the controllable object's destructor out of line, adding no teardown.
 */
#include "obj/base/LiveGameObject.h"

LiveGameObject::~LiveGameObject() = default;
