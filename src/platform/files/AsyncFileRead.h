#pragma once

#include "platform/files/FsPath.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace wk {

// Reads one whole file on a worker thread and hands the bytes, or the failure's message, to the
// main thread through the poster. Without a poster the file is read at once and the callback
// runs before the constructor returns. Ending the read early (the destructor) waits for the
// worker and drops a result not yet delivered.
class AsyncFileRead {
public:
    using Poster = std::function<void(std::function<void()>)>;
    using Done = std::function<void(std::vector<std::uint8_t>)>;
    // errorID as PlatformError gives it: an errno, EFBIG for a file over maxBytes.
    using Failed = std::function<void(const std::string& message, int errorID)>;

    AsyncFileRead(FsPath file, std::size_t maxBytes, const Poster& poster, Done done, Failed failed);
    ~AsyncFileRead();
    AsyncFileRead(const AsyncFileRead&) = delete;
    AsyncFileRead& operator=(const AsyncFileRead&) = delete;

private:
    struct State {
        std::atomic<bool> dropped{false};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
};

}  // namespace wk
