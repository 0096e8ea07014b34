#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace wk {

// Asynchronous image decoding as its callers see it: a decode is started with its bytes and a
// completion, and answered later on the main thread, never inside decode(). Completions may
// come in any order. A cancelled request is never answered.
class ImageDecodeService {
public:
    using Ticket = std::uint64_t;
    // image is null exactly when error is not empty; error names the source.
    using Completion = std::function<void(Ticket ticket, std::unique_ptr<Image> image, const std::string& error)>;

    virtual ~ImageDecodeService() = default;

    virtual Ticket decode(std::vector<std::uint8_t> bytes, Completion done, std::string sourceName = "image") = 0;
    // Does nothing for a ticket that was answered or cancelled already.
    virtual void cancel(Ticket ticket) = 0;
    // Requests started and neither answered nor cancelled.
    virtual std::size_t pending() const = 0;
};

}  // namespace wk
