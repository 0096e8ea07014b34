#pragma once

#include "platform/text/TextFormat.h"

#include <ctime>
#include <string>

namespace wk {
class TextBlock;
}

// Shared sizes for every screen and overlay: the touch-button size, the text formats, the eraser
// size, the click limit, one shared text field and the date-time formatter. On touch devices every
// size follows the screen density (DPI / 163); elsewhere it is a fixed pixel value. Values are made
// on first use and kept for the run.
class QORUtils {
public:
    static constexpr int CLICK_DURING_MAX = 360;
    static constexpr int MAX_ERASESIZE = 16;

    static double getBtnSize();
    static double getEraseSize();
    static wk::TextFormat& getTextFormatS();
    static wk::TextFormat& getTextFormatM();
    static wk::TextFormat& getTextFormatL();
    static wk::TextFormat& getTextFormat();
    static wk::TextFormat& getTextFormat_UL();
    static wk::TextBlock& getTextField();

    // "yyyy-MM-dd hh:mm:ss" in local time, hours on the 12-hour clock without a mark.
    static std::string formatDateTime(std::time_t time);

    // Forgets every value made so far, so a test can change the device between cases.
    static void resetForTest();

private:
    static double scaled(double n);
};
