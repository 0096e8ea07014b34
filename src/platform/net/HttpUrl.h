#pragma once

#include <optional>
#include <string>

namespace wk {

// The parts of an absolute http or https URL that the client and its callers check.
struct HttpUrl {
    std::string scheme;  // lower case
    std::string host;    // lower case, without brackets
    int port = 0;        // 0 when the URL names none

    // None for anything that is not an absolute http(s) URL with a host.
    static std::optional<HttpUrl> parse(const std::string& url);
    // 127.0.0.0/8, ::1 and "localhost".
    static bool isLoopbackHost(const std::string& host);

    bool isLoopback() const { return isLoopbackHost(host); }
    // The port, or the scheme's own.
    int effectivePort() const { return port != 0 ? port : (scheme == "https" ? 443 : 80); }
};

}  // namespace wk
