/*
 * Fills an HttpTimeouts with the connect and stall limits, in milliseconds, read from the platform
 * settings.
 */
#include "platform/net/HttpTimeouts.h"

#include "platform/settings/PlatformSettings.h"

namespace wk {

HttpTimeouts HttpTimeouts::fromSettings(const PlatformSettings& settings) {
    HttpTimeouts t;
    t.connectMs = settings.getInt("httpconnecttimeoutms");
    t.stallMs = settings.getInt("httpstalltimeoutms");
    return t;
}

}  // namespace wk
