#pragma once

#include <string>

class GameSupport;

// Progress files hold one integer; a missing file, or one that holds anything but a whole
// number, reads as 0.
int loadIntegerObject(GameSupport& support, const std::string& path);
bool saveIntegerObject(GameSupport& support, int value, const std::string& path);
