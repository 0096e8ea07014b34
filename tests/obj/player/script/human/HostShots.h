#pragma once

#include "tests/platform/image/ShotCompare.h"

namespace humantest {

using shots::differing;

}  // namespace humantest
