#pragma once

#include <map>

#include "platform/image/ImageCodec.h"
#include "platform/imagedecode/ImageDecodeService.h"

namespace wktest {

// Holds every request until the test answers it, in whatever order the test likes.
class FakeDecodeService : public wk::ImageDecodeService {
public:
    Ticket decode(std::vector<std::uint8_t> bytes, Completion done, std::string sourceName) override {
        const Ticket t = next_++;
        requests_[t] = Request{std::move(bytes), std::move(done)};
        return t;
    }
    void cancel(Ticket ticket) override {
        requests_.erase(ticket);
        ++cancelled_;
    }
    std::size_t pending() const override { return requests_.size(); }

    // Decodes the request's bytes for real and answers it; false when it is not pending.
    bool answer(Ticket ticket) {
        const auto it = requests_.find(ticket);
        if (it == requests_.end()) return false;
        Request r = std::move(it->second);
        requests_.erase(it);
        r.done(ticket, wk::ImageCodec::decode(r.bytes), {});
        return true;
    }
    Ticket lastTicket() const { return next_ - 1; }
    const std::vector<std::uint8_t>& bytesOf(Ticket t) const { return requests_.at(t).bytes; }
    int cancelled() const { return cancelled_; }

private:
    struct Request {
        std::vector<std::uint8_t> bytes;
        Completion done;
    };
    std::map<Ticket, Request> requests_;
    Ticket next_ = 1;
    int cancelled_ = 0;
};

}  // namespace wktest
