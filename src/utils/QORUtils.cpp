/*
 * Works out interface sizes and shared text objects on demand and keeps them in one function-local
 * static. A getter fills its slot while it is empty and afterwards hands back the kept value, so
 * the touch flag and DPI must be set before the first call.
 */
#include "utils/QORUtils.h"

#include "platform/device/Device.h"
#include "platform/display/TextBlock.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct Cache {
    std::optional<double> btnSize;
    std::optional<double> eraseSize;
    std::unique_ptr<wk::TextFormat> s, m, l, normal, underline;
    std::unique_ptr<wk::TextBlock> textField;
};

Cache& cache() {
    static Cache c;
    return c;
}

// The size counts only while the slot is empty; later calls get the same object.
wk::TextFormat& format(std::unique_ptr<wk::TextFormat>& slot, double size) {
    if (!slot) {
        slot = std::make_unique<wk::TextFormat>();
        slot->size = size;
        slot->underline = false;
    }
    return *slot;
}

}  // namespace

// On touch at 326 DPI, 12 becomes 326 * 12 / 163 = 24.
double QORUtils::scaled(double n) { return wk::Device::hasTouch() ? wk::Device::dpi() * n / 163.0 : n; }

double QORUtils::getBtnSize() {
    auto& c = cache();
    if (!c.btnSize) c.btnSize = scaled(40);
    return *c.btnSize;
}

double QORUtils::getEraseSize() {
    auto& c = cache();
    if (!c.eraseSize) {
        double size = scaled(4);
        // The cap is reached at 652 DPI, where 652 * 4 / 163 = 16.
        if (wk::Device::hasTouch()) size = std::min(size, static_cast<double>(MAX_ERASESIZE));
        c.eraseSize = size;
    }
    return *c.eraseSize;
}

wk::TextFormat& QORUtils::getTextFormatS() { return format(cache().s, scaled(12)); }
wk::TextFormat& QORUtils::getTextFormatM() { return format(cache().m, scaled(14)); }
wk::TextFormat& QORUtils::getTextFormatL() { return format(cache().l, scaled(28)); }
wk::TextFormat& QORUtils::getTextFormat() { return format(cache().normal, scaled(24)); }

wk::TextFormat& QORUtils::getTextFormat_UL() {
    wk::TextFormat& f = format(cache().underline, scaled(24));
    f.underline = true;
    f.bold.reset();
    return f;
}

wk::TextBlock& QORUtils::getTextField() {
    auto& c = cache();
    if (!c.textField) c.textField = std::make_unique<wk::TextBlock>();
    return *c.textField;
}

std::string QORUtils::formatDateTime(std::time_t time) { return wk::Format::localDate(time, "yyyy-MM-dd hh:mm:ss"); }

// Destroys the kept objects, so references handed out earlier become invalid.
void QORUtils::resetForTest() { cache() = Cache{}; }
