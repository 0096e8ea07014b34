#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_set>

#include "platform/imagedecode/ImageDecodeService.h"

namespace wk {

class MainThreadQueue;

// Decodes on worker threads and answers through the main-thread queue. The decoding itself is
// ImageCodec::decode by default, so every format that function tells apart by its signature
// (and the size caps it applies before allocating) holds here too; a caller may pass its own.
// Destroying the decoder cancels whatever is still pending and joins the workers; answers
// already queued are then dropped.
class AsyncImageDecoder : public ImageDecodeService {
public:
    using DecodeFunction = std::function<std::unique_ptr<Image>(std::span<const std::uint8_t>, const std::string&)>;

    explicit AsyncImageDecoder(MainThreadQueue& queue, int workers = 1, DecodeFunction decodeFunction = {});
    ~AsyncImageDecoder() override;

    AsyncImageDecoder(const AsyncImageDecoder&) = delete;
    AsyncImageDecoder& operator=(const AsyncImageDecoder&) = delete;

    Ticket decode(std::vector<std::uint8_t> bytes, Completion done, std::string sourceName = "image") override;
    void cancel(Ticket ticket) override;
    void cancelAll();
    std::size_t pending() const override;

private:
    struct Job {
        Ticket ticket = 0;
        std::vector<std::uint8_t> bytes;
        std::string sourceName;
        Completion done;
    };
    // Shared with the queued answers, which may outlive the decoder.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> jobs;
        std::unordered_set<Ticket> live;
        bool stopping = false;
    };

    void work();

    MainThreadQueue& queue_;
    DecodeFunction decodeFunction_;
    std::shared_ptr<State> state_;
    std::vector<std::thread> workers_;
    Ticket nextTicket_ = 1;
};

}  // namespace wk
