/*
 * The read turns a PlatformError or a failed allocation into an Outcome value, and delivery then
 * picks one of the two callbacks. With a poster, the Outcome goes from the worker through the
 * poster to the callback, and a shared flag tells the posted function whether its reader has gone.
 */
#include "platform/files/AsyncFileRead.h"

#include "platform/core/PlatformError.h"

#include <optional>

namespace wk {

namespace {

struct Outcome {
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> error;
    int errorID = 0;
};

Outcome readWhole(const FsPath& file, std::size_t maxBytes) {
    Outcome out;
    try {
        out.bytes = file.readBytes(maxBytes);
    } catch (const PlatformError& e) {
        out.error = e.message();
        out.errorID = e.errorID();
    } catch (const std::bad_alloc&) {
        out.error = "out of memory";
    }
    return out;
}

// Moves the bytes out, so an outcome can be delivered only once.
void deliver(Outcome& outcome, const AsyncFileRead::Done& done, const AsyncFileRead::Failed& failed) {
    if (outcome.error) {
        failed(*outcome.error, outcome.errorID);
    } else {
        done(std::move(outcome.bytes));
    }
}

}  // namespace

AsyncFileRead::AsyncFileRead(FsPath file, std::size_t maxBytes, const Poster& poster, Done done, Failed failed) {
    if (!poster) {
        Outcome outcome = readWhole(file, maxBytes);
        deliver(outcome, done, failed);
        return;
    }
    worker_ = std::thread([state = state_, file = std::move(file), maxBytes, poster, done = std::move(done),
                           failed = std::move(failed)]() mutable {
        // Held by shared_ptr because std::function copies its callable, and the bytes should not
        // be copied with it.
        auto outcome = std::make_shared<Outcome>(readWhole(file, maxBytes));
        // Captures the shared state instead of this, since it may run after the reader is
        // destroyed.
        poster([state, outcome, done = std::move(done), failed = std::move(failed)] {
            if (!state->dropped) deliver(*outcome, done, failed);
        });
    });
}

AsyncFileRead::~AsyncFileRead() {
    state_->dropped = true;
    if (worker_.joinable()) worker_.join();
}

}  // namespace wk
