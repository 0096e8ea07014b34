#pragma once

#include <memory>
#include <thread>

#include "platform/core/Signal.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTimeouts.h"

namespace wk {

class MainThreadQueue;

// One HTTP exchange at a time, run on a worker thread over libcurl. Every event arrives on the
// main queue, after send() has returned: completed for a reply of any status, ioError for a
// transport failure, a timeout or a reply over the request's limit, securityError for a TLS
// failure or a URL the client refuses (anything but http or https, or plain http to a host
// that is not this machine). No retries, no redirects followed, no proxies. progress reports
// the bytes moved so far. After cancel() (or the client's end) no event follows.
class HttpClient {
public:
    explicit HttpClient(MainThreadQueue& queue, HttpTimeouts timeouts = HttpTimeouts{});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Cancels the exchange in flight, if any, and starts this one.
    void send(HttpRequest request);
    void cancel();
    bool busy() const;

    const HttpTimeouts& timeouts() const { return timeouts_; }

    // Drops a client from inside one of its own events: it goes at the queue's next drain,
    // after the event's dispatch has finished. client is null afterwards.
    static void dropLater(std::unique_ptr<HttpClient>& client);

    Signal<const HttpReply&> completed;
    Signal<const HttpError&> ioError;
    Signal<const HttpError&> securityError;
    Signal<const HttpProgress&> progress;

    struct Transfer;

private:
    void stopWorker();
    void finish(Transfer& t);
    static void runTransfer(const std::shared_ptr<Transfer>& t, MainThreadQueue& queue);
    static void postProgress(const std::shared_ptr<Transfer>& t, MainThreadQueue& queue);
    static void postFinish(const std::shared_ptr<Transfer>& t, MainThreadQueue& queue);

    MainThreadQueue& queue_;
    HttpTimeouts timeouts_;
    std::shared_ptr<Transfer> current_;
    std::thread worker_;
};

}  // namespace wk
