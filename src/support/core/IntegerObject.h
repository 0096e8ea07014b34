#pragma once

#include <string>

class GameSupport;

// Progress files hold one integer; a missing file reads as 0, and so does one that cannot be
// read or holds anything but a whole number, which is kept aside as ".bad" with one message.
int loadIntegerObject(GameSupport& support, const std::string& path);
bool saveIntegerObject(GameSupport& support, int value, const std::string& path);
