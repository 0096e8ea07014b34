/*
 * Runs image decodes on worker threads and hands the results to the main-thread queue. decode()
 * files a job and marks its ticket live; a worker in work() takes the oldest job, decodes it
 * without holding the lock and posts an answer. That answer calls the completion only if the
 * ticket is still live, so erasing a ticket is what cancels a request at any stage. The mutex in
 * the shared State guards the jobs, the live set and the stop flag.
 */
#include "platform/imagedecode/AsyncImageDecoder.h"

#include <algorithm>
#include <exception>

#include "platform/image/ImageCodec.h"
#include "platform/stage/MainThreadQueue.h"

namespace wk {

AsyncImageDecoder::AsyncImageDecoder(MainThreadQueue& queue, int workers, DecodeFunction decodeFunction)
    : queue_(queue), decodeFunction_(std::move(decodeFunction)), state_(std::make_shared<State>()) {
    if (!decodeFunction_) {
        decodeFunction_ = [](std::span<const std::uint8_t> bytes, const std::string& name) {
            return ImageCodec::decode(bytes, name);
        };
    }
    const int n = std::max(1, workers);
    // Threads start last, since work() uses the decode function and the state at once. At least
    // one is made, or jobs would never be taken.
    for (int i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

AsyncImageDecoder::~AsyncImageDecoder() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->jobs.clear();
        // With no live tickets left, an answer already posted finds nothing to erase and skips its
        // completion.
        state_->live.clear();
    }
    state_->wake.notify_all();
    for (std::thread& t : workers_) t.join();
}

AsyncImageDecoder::Ticket AsyncImageDecoder::decode(std::vector<std::uint8_t> bytes, Completion done,
                                                    std::string sourceName) {
    // The counter is changed outside the lock, so calls of decode() must not overlap.
    const Ticket ticket = nextTicket_++;
    {
        const std::lock_guard lock(state_->mutex);
        state_->live.insert(ticket);
        state_->jobs.push_back(Job{ticket, std::move(bytes), std::move(sourceName), std::move(done)});
    }
    state_->wake.notify_one();
    return ticket;
}

void AsyncImageDecoder::cancel(Ticket ticket) {
    const std::lock_guard lock(state_->mutex);
    // A job already taken by a worker is no longer in the queue; its decode runs on, and the
    // missing live entry drops the answer.
    state_->live.erase(ticket);
    std::erase_if(state_->jobs, [ticket](const Job& j) { return j.ticket == ticket; });
}

void AsyncImageDecoder::cancelAll() {
    const std::lock_guard lock(state_->mutex);
    state_->live.clear();
    state_->jobs.clear();
}

std::size_t AsyncImageDecoder::pending() const {
    const std::lock_guard lock(state_->mutex);
    return state_->live.size();
}

void AsyncImageDecoder::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(state_->mutex);
            state_->wake.wait(lock, [this] { return state_->stopping || !state_->jobs.empty(); });
            // Checked before the queue is touched, because the destructor empties it and front()
            // needs an entry.
            if (state_->stopping) return;
            job = std::move(state_->jobs.front());
            state_->jobs.pop_front();
        }
        std::unique_ptr<Image> image;
        std::string error;
        try {
            image = decodeFunction_(job.bytes, job.sourceName);
            if (!image) error = "cannot decode " + job.sourceName;
        } catch (const std::exception& e) {
            error = e.what();
        }
        // std::function must be copyable, so the image travels in a shared holder.
        auto result = std::make_shared<std::unique_ptr<Image>>(std::move(image));
        // The answer holds the state weakly and captures no this, so it can run after the decoder
        // is gone.
        std::weak_ptr<State> weak = state_;
        queue_.post([weak, ticket = job.ticket, done = std::move(job.done), result, error = std::move(error)] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state) return;
            {
                const std::lock_guard lock(state->mutex);
                if (state->live.erase(ticket) == 0) return;  // cancelled meanwhile
            }
            // Called after the lock is released, so a completion may itself call decode(),
            // cancel() or pending(), which take the same mutex.
            if (done) done(ticket, std::move(*result), error);
        });
    }
}

}  // namespace wk
