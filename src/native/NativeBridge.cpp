/*
 * Turns an accepted id into a new context that the caller owns, passing on the poster and token
 * source.
 */
#include "native/NativeBridge.h"

namespace wk {

std::unique_ptr<NativeExtensionContext> NativeBridge::open(const std::string& contextId, const Options& options) {
    if (contextId != EXTENSION_ID || options.bMissingContext) return nullptr;
    return std::make_unique<DesktopExtensionContext>(options.poster, options.tokenSource);
}

}  // namespace wk
