#pragma once

#include "native/DesktopExtensionContext.h"

#include <memory>
#include <string>

namespace wk {

// Opens native extension contexts. The desktop knows one extension, "org.qor.ane.Extension",
// served by its stand-in; any other id opens nothing.
class NativeBridge {
public:
    struct Options {
        DesktopExtensionContext::Poster poster;
        DesktopExtensionContext::TokenSource tokenSource;
        // Test mode: the extension is not there.
        bool bMissingContext = false;
    };

    static constexpr const char* EXTENSION_ID = "org.qor.ane.Extension";

    // None when the id is unknown or the context is missing.
    static std::unique_ptr<NativeExtensionContext> open(const std::string& contextId, const Options& options);
};

}  // namespace wk
