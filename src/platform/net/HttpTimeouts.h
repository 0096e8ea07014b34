#pragma once

namespace wk {

class PlatformSettings;

// How long a request may take to connect, and how long it may go without moving a byte.
struct HttpTimeouts {
    int connectMs = 15000;
    int stallMs = 60000;

    // "httpconnecttimeoutms" and "httpstalltimeoutms".
    static HttpTimeouts fromSettings(const PlatformSettings& settings);
};

}  // namespace wk
