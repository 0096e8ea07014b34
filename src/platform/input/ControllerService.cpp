/*
 * Creates controller services through one replaceable, process-wide factory.
 */
#include "platform/input/ControllerService.h"

#include "platform/input/FakeControllerService.h"

namespace wk {

namespace {
ControllerService::Factory& factory() {
    // Function-local, so it is constructed on first use, even during static initialisation.
    static ControllerService::Factory f;
    return f;
}
}  // namespace

std::unique_ptr<ControllerService> ControllerService::create() {
    if (factory()) return factory()();
    return std::make_unique<FakeControllerService>();
}

void ControllerService::setFactory(Factory f) { factory() = std::move(f); }

}  // namespace wk
