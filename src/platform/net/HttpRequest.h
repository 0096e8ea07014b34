#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wk {

enum class HttpMethod { Get, Post };

// One request as the game builds it. The body is sent byte for byte; the content type becomes
// the Content-Type header; the headers follow in their order.
struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
    // A reply longer than this ends the request with an I/O error of kind TooLarge.
    std::size_t maxReplyBytes = 16u << 20;

    void setBody(const std::string& text) { body.assign(text.begin(), text.end()); }
};

// A reply of any HTTP status.
struct HttpReply {
    int status = 0;
    std::vector<std::uint8_t> body;

    std::string text() const { return std::string(body.begin(), body.end()); }
};

struct HttpProgress {
    std::uint64_t uploaded = 0;
    std::uint64_t uploadTotal = 0;
    std::uint64_t downloaded = 0;
    std::uint64_t downloadTotal = 0;

    // Whole percentages for a status line; 0 while the total is unknown.
    int uploadPercent() const { return percentOf(uploaded, uploadTotal); }
    int downloadPercent() const { return percentOf(downloaded, downloadTotal); }

private:
    static int percentOf(std::uint64_t done, std::uint64_t total) {
        if (total == 0) return 0;
        return static_cast<int>((done >= total ? total : done) * 100 / total);
    }
};

struct HttpError {
    enum class Kind {
        Transport,  // refused, reset, unresolved, broken reply
        Timeout,    // no connection in time, or no progress in time
        TooLarge,   // the reply passed the request's limit
        Security,   // TLS failure, a scheme or host the client does not allow
    };
    Kind kind = Kind::Transport;
    std::string message;
};

}  // namespace wk
