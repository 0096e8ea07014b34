#pragma once

namespace wk {

// Facts about the device the game runs on. The host fills them from the settings at start;
// tests set them directly.
class Device {
public:
    static bool hasTouch() { return touch_; }
    static double dpi() { return dpi_; }

    static void setTouch(bool touch) { touch_ = touch; }
    static void setDpi(double dpi) { dpi_ = dpi; }

private:
    static inline bool touch_ = false;
    static inline double dpi_ = 96;
};

}  // namespace wk
