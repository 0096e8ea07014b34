/*
 * Defines the shared-element destructor out of line, with no teardown of its own.
 */
#include "obj/base/CommonElement.h"

CommonElement::~CommonElement() = default;
