/*
 * Runs an HTTP server inside the test process, with one background thread doing the network work
 * on a loopback socket. The constructor has the socket listening before that thread starts, so
 * url() is usable as soon as the object exists. For each connection the thread parses a request,
 * logs it, calls the handler and acts on the Response it gets back. The handler, the request log
 * and the stop flag are shared between threads under one mutex. Reading and the deliberate stalls
 * watch the stop flag, so the destructor need not wait them out.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wk::test {

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one connection at a time, each answered by the
// handler and closed. Replies can also misbehave: reset, close silently, stall, or trickle.
class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::vector<std::uint8_t> body;

        // Names compare without regard to case, and the first match wins when a header repeats. A
        // missing header and an empty value both give an empty string; hasHeader() tells them
        // apart.
        std::string header(const std::string& name) const {
            for (const auto& [k, v] : headers) {
                if (lower(k) == lower(name)) return v;
            }
            return {};
        }
        bool hasHeader(const std::string& name) const {
            return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return lower(h.first) == lower(name); });
        }
        std::string bodyText() const { return std::string(body.begin(), body.end()); }
    };

    enum class Behaviour {
        Normal,
        Reset,           // RST instead of a reply
        CloseSilently,   // FIN without a reply
        Stall,           // reads the request, then sends nothing until the server stops
        StallMidBody,    // sends the headers and half the body, then nothing
        Trickle,         // sends the body in small pieces with pauses (progress events)
    };

    struct Response {
        int status = 200;
        std::string contentType = "application/json";
        std::vector<std::uint8_t> body;
        Behaviour behaviour = Behaviour::Normal;
        std::vector<std::pair<std::string, std::string>> headers;

        static Response text(int status, const std::string& body, std::string type = "application/json") {
            Response r;
            r.status = status;
            r.contentType = std::move(type);
            r.body.assign(body.begin(), body.end());
            return r;
        }
        static Response bytes(std::vector<std::uint8_t> body) {
            Response r;
            r.contentType = "application/octet-stream";
            r.body = std::move(body);
            return r;
        }
        // The body matters for StallMidBody and Trickle only: Reset, CloseSilently and Stall
        // return from handle() before anything is sent.
        static Response misbehave(Behaviour b, const std::string& body = "{}") {
            Response r = text(200, body);
            r.behaviour = b;
            return r;
        }
    };

    using Handler = std::function<Response(const Request&)>;

    // The handler runs on the server thread, so whatever it captures must outlive the server. An
    // empty handler answers each request with status 200 and "{}".
    explicit LocalHttpServer(Handler handler = {}) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) throw std::runtime_error("socket");
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so servers in parallel tests don't collide.
        // getsockname() below reads back the one it chose.
        a.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
            throw std::runtime_error("bind");
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started in the body rather than the initialiser list: mutex_, cv_ and stop_ are declared
        // after thread_, so they would not be constructed yet when serve() first locks.
        thread_ = std::thread([this] { serve(); });
    }

    ~LocalHttpServer() {
        {
            // Setting the flag under the lock closes the gap in which pause() has tested it but is
            // not yet waiting, and would miss the notification.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        // The join comes before the close because serve() polls fd_ until it ends. A handler still
        // running holds the join up.
        thread_.join();
        ::close(fd_);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Takes effect from the next request that handle() logs; one already being answered keeps its
    // own copy of the old handler.
    void setHandler(Handler h) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(h);
    }
    // Returns a copy, so a test can walk the log while the server thread appends to it.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // A request counts once it is fully read but before its handler runs, so the count can rise
    // before the client has a reply.
    std::size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

    static std::string lower(std::string s) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

private:
    void serve() {
        while (!stopping()) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit is what makes an idle server notice the stop flag; a blocking
            // accept() would leave the destructor waiting in join().
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            handle(c);
            ::close(c);
        }
    }

    bool stopping() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    // Waits up to ms, or until the server stops.
    void pause(int ms) {
        std::unique_lock lock(mutex_);
        // The predicate covers both spurious wake-ups and a stop that was set before the wait
        // began.
        cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
    }

    // Fills rq from one connection and returns false on timeout, stop, a closed connection or a
    // TLS greeting; handle() then drops the connection without logging it.
    bool readRequest(int c, Request& rq) {
        std::string buf;
        char chunk[65536];
        std::size_t headerEnd = std::string::npos;
        // One deadline covers head and body together, so a slow client cannot renew it by sending
        // a byte at a time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (headerEnd == std::string::npos) {
            if (!readSome(c, chunk, sizeof chunk, buf, deadline)) return false;
            // Index 0 is valid here: readSome() returns true only after appending at least one
            // byte.
            if (buf[0] == '\x16') {
                // A TLS handshake: answer as a plain server would.
                sendAll(c, "HTTP/1.1 400 Bad Request\r\n\r\n", 28);
                return false;
            }
            // Searches the whole buffer each time, so a blank line split across two reads is still
            // found.
            headerEnd = buf.find("\r\n\r\n");
        }
        const std::string head = buf.substr(0, headerEnd);
        std::size_t pos = head.find("\r\n");
        const std::string line = head.substr(0, pos);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is 6 - 3 - 1 = 2
        // characters from index 4: "/a".
        const auto sp1 = line.find(' ');
        const auto sp2 = line.find(' ', sp1 + 1);
        rq.method = line.substr(0, sp1);
        rq.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        std::size_t contentLength = 0;
        while (pos != std::string::npos && pos < head.size()) {
            const std::size_t next = head.find("\r\n", pos + 2);
            // pos stands on the line break before the header, hence the 2 skipped. With "GET /
            // HTTP/1.1", a break and "A: b", pos is 14 and the head 20 long, giving 4 characters
            // from 16. The last header has no break after it, so the end of the head serves
            // instead.
            const std::string h = head.substr(pos + 2, (next == std::string::npos ? head.size() : next) - pos - 2);
            const auto colon = h.find(':');
            if (colon != std::string::npos) {
                std::string v = h.substr(colon + 1);
                while (!v.empty() && v.front() == ' ') v.erase(v.begin());
                rq.headers.emplace_back(h.substr(0, colon), v);
                if (lower(h.substr(0, colon)) == "content-length") contentLength = std::stoul(v);
            }
            pos = next;
        }
        // The reads that found the blank line may already hold part or all of the body; the 4
        // skips the blank line itself.
        std::string body = buf.substr(headerEnd + 4);
        while (body.size() < contentLength) {
            if (!readSome(c, chunk, sizeof chunk, body, deadline)) return false;
        }
        // Bytes past Content-Length are dropped, and without that header the body is empty.
        rq.body.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(contentLength));
        return true;
    }

    // Appends the result of one successful recv() to out. Polling in 20 ms slices lets both the
    // deadline and the stop flag end the wait.
    bool readSome(int c, char* chunk, std::size_t size, std::string& out, std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline && !stopping()) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(c, chunk, size, 0);
            if (n <= 0) return false;
            out.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }

    static void sendAll(int c, const char* data, std::size_t n) {
        while (n > 0) {
            // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone away into an error return, where SIGPIPE would end the test process.
            const ssize_t w = ::send(c, data, n, MSG_NOSIGNAL);
            if (w <= 0) return;
            data += w;
            n -= static_cast<std::size_t>(w);
        }
    }

    void handle(int c) {
        Request rq;
        if (!readRequest(c, rq)) return;
        Handler h;
        {
            // The lock covers only the logging and the copy. The handler is called outside it, so
            // it may itself use requests() or setHandler() without deadlock.
            std::lock_guard lock(mutex_);
            requests_.push_back(rq);
            h = handler_;
        }
        Response r = h ? h(rq) : Response::text(200, "{}");
        switch (r.behaviour) {
            case Behaviour::Reset: {
                // Lingering for zero seconds makes the close() in serve() discard the connection
                // with an RST instead of a FIN.
                linger l{1, 0};
                ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                return;
            }
            case Behaviour::CloseSilently: return;
            // Holds the only server thread, so further clients wait in the listen queue until the
            // server stops or the minute is up.
            case Behaviour::Stall: pause(60000); return;
            default: break;
        }
        // Content-Length states the full body size even for StallMidBody, so that client keeps
        // waiting for the half that is never sent.
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: " + r.contentType +
                           "\r\nContent-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
        head += "\r\n";
        sendAll(c, head.data(), head.size());
        const char* data = reinterpret_cast<const char*>(r.body.data());
        if (r.behaviour == Behaviour::StallMidBody) {
            sendAll(c, data, r.body.size() / 2);
            pause(60000);
            return;
        }
        if (r.behaviour == Behaviour::Trickle) {
            // At least one byte, or the loop would not advance for bodies under 5 bytes. A 12-byte
            // body goes out as six pieces of 2.
            const std::size_t piece = std::max<std::size_t>(1, r.body.size() / 5);
            for (std::size_t at = 0; at < r.body.size(); at += piece) {
                sendAll(c, data + at, std::min(piece, r.body.size() - at));
                pause(60);
            }
            return;
        }
        sendAll(c, data, r.body.size());
        ::shutdown(c, SHUT_WR);
        // Let the client read the reply before the socket goes.
        char sink[256];
        // Ends early when the client closes or sends more, and after 200 ms at the latest.
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) (void)::recv(c, sink, sizeof sink, 0);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    // A plain bool is enough because each access holds mutex_, which cv_ needs for its wait as
    // well.
    bool stop_ = false;
    std::vector<Request> requests_;
};

}  // namespace wk::test
