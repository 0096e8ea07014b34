/*
 * Runs one HTTP exchange on a worker thread and brings its events back to the main thread. send()
 * puts the request into a Transfer and starts runTransfer(), which drives curl in a loop, stores
 * the reply or error there, and posts progress and finish tasks to the queue. Cancelling, sending
 * again and destruction all go through stopWorker(), which raises the flag, wakes the worker,
 * joins it and drops the Transfer.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/HttpUrl.h"
#include "platform/stage/MainThreadQueue.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

namespace wk {

namespace {

using SteadyClock = std::chrono::steady_clock;

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSecurityCode(CURLcode c) {
    switch (c) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// Why a URL may not be fetched at all, or none.
std::optional<std::string> refusal(const std::string& url) {
    const auto u = HttpUrl::parse(url);
    if (!u) return std::string("Not an http or https address.");
    if (u->scheme == "http" && !u->isLoopback()) return std::string("Plain http is only allowed to this machine.");
    return std::nullopt;
}

}  // namespace

// Shared by the client and its worker, each through a shared_ptr, while queued tasks hold weak
// ones. owner is used only in those tasks, on the main thread; the worker does not touch the
// client.
struct HttpClient::Transfer {
    HttpRequest request;
    HttpTimeouts timeouts;
    HttpClient* owner = nullptr;

    std::atomic<bool> cancelled{false};
    // Guards multi, so that wake() cannot reach a handle the worker is cleaning up.
    std::mutex multiMutex;
    CURLM* multi = nullptr;

    // Written by the worker, read on the main thread once the completion task runs.
    HttpReply reply;
    std::optional<HttpError> error;
    bool tooLarge = false;

    // Progress, as the worker last saw it.
    std::atomic<std::uint64_t> ulNow{0}, ulTotal{0}, dlNow{0}, dlTotal{0};
    std::atomic<std::int64_t> lastMoveNs{0};
    std::atomic<bool> progressQueued{false};
    HttpProgress reported;

    void wake() {
        std::lock_guard lock(multiMutex);
        if (multi) curl_multi_wakeup(multi);
    }
};

namespace {

using Transfer = HttpClient::Transfer;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A reply of exactly the limit passes: with a limit of 10 and 8 bytes held, 2 more fit and 3
    // more stop the transfer.
    if (t->reply.body.size() + n > t->request.maxReplyBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->reply.body.insert(t->reply.body.end(), data, data + n);
    return n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancelled.load()) return 1;
    const auto moved = static_cast<std::uint64_t>(dlNow + ulNow);
    // Compared before the stores below overwrite the old counts. Only a change in bytes restarts
    // the stall clock, not the callback itself.
    if (moved != t->dlNow.load() + t->ulNow.load()) t->lastMoveNs.store(nowNs());
    t->dlTotal.store(static_cast<std::uint64_t>(dlTotal));
    t->dlNow.store(static_cast<std::uint64_t>(dlNow));
    t->ulTotal.store(static_cast<std::uint64_t>(ulTotal));
    t->ulNow.store(static_cast<std::uint64_t>(ulNow));
    return 0;
}

// curl keeps only a pointer to the header list, so this must outlive the transfer that uses it.
struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

}  // namespace

HttpClient::HttpClient(MainThreadQueue& queue, HttpTimeouts timeouts) : queue_(queue), timeouts_(timeouts) {
    globalInit();
}

HttpClient::~HttpClient() { stopWorker(); }

void HttpClient::dropLater(std::unique_ptr<HttpClient>& client) {
    if (!client) return;
    // The reference is taken before the move empties client. The task does nothing but own the
    // last reference, and the shared_ptr keeps its closure copyable.
    MainThreadQueue& queue = client->queue_;
    std::shared_ptr<HttpClient> gone(std::move(client));
    queue.post([gone] {});
}

bool HttpClient::busy() const { return current_ != nullptr; }

void HttpClient::cancel() { stopWorker(); }

void HttpClient::stopWorker() {
    if (current_) {
        // The flag goes up before the wake; a worker woken first could see it clear and poll
        // again.
        current_->cancelled.store(true);
        current_->wake();
    }
    if (worker_.joinable()) worker_.join();
    // Queued tasks hold only weak references, so dropping the transfer drops its events.
    current_.reset();
}

void HttpClient::send(HttpRequest request) {
    stopWorker();
    auto t = std::make_shared<Transfer>();
    t->request = std::move(request);
    t->timeouts = timeouts_;
    t->owner = this;
    current_ = t;
    // A refused URL starts no worker but still reports through the queue, so its event too comes
    // after send() returns.
    if (auto why = refusal(t->request.url)) {
        t->error = HttpError{HttpError::Kind::Security, *why};
        postFinish(t, queue_);
        return;
    }
    worker_ = std::thread([t, &queue = queue_] { runTransfer(t, queue); });
}

void HttpClient::finish(Transfer& t) {
    // The transfer is dropped before the handlers run, so they may send again.
    std::shared_ptr<Transfer> keep = std::move(current_);
    if (worker_.joinable()) worker_.join();
    if (!t.error) {
        completed.emit(t.reply);
    } else if (t.error->kind == HttpError::Kind::Security) {
        securityError.emit(*t.error);
    } else {
        ioError.emit(*t.error);
    }
}

void HttpClient::postFinish(const std::shared_ptr<Transfer>& t, MainThreadQueue& queue) {
    std::weak_ptr<Transfer> weak = t;
    queue.post([weak] {
        // lock() fails once stopWorker() has dropped the transfer, and the flag covers one that
        // something else still holds. Either way owner is not touched.
        if (auto s = weak.lock(); s && !s->cancelled.load()) s->owner->finish(*s);
    });
}

void HttpClient::postProgress(const std::shared_ptr<Transfer>& t, MainThreadQueue& queue) {
    // At most one progress task waits at a time. It reads the counters when it runs, so updates in
    // between merge into one event.
    if (t->progressQueued.exchange(true)) return;
    std::weak_ptr<Transfer> weak = t;
    queue.post([weak] {
        auto s = weak.lock();
        if (!s || s->cancelled.load()) return;
        // Cleared before the counters are read: a change that comes after the read can then queue
        // another task instead of being lost.
        s->progressQueued.store(false);
        HttpProgress p{s->ulNow.load(), s->ulTotal.load(), s->dlNow.load(), s->dlTotal.load()};
        if (p.uploaded == s->reported.uploaded && p.downloaded == s->reported.downloaded &&
            p.uploadTotal == s->reported.uploadTotal && p.downloadTotal == s->reported.downloadTotal)
            return;
        s->reported = p;
        s->owner->progress.emit(p);
    });
}

void HttpClient::runTransfer(const std::shared_ptr<Transfer>& t, MainThreadQueue& queue) {
    const HttpRequest& rq = t->request;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    char errbuf[CURL_ERROR_SIZE] = {};
    SList headers;
    if (!rq.contentType.empty()) headers.add("Content-Type: " + rq.contentType);
    for (const auto& [name, value] : rq.headers) headers.add(name + ": " + value);
    headers.add("Expect:");  // no 100-continue round trip before a body

    curl_easy_setopt(easy, CURLOPT_URL, rq.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // never through a proxy from the environment
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t->timeouts.connectMs));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    // curl calls onProgress only with this off; the counters and the stall clock depend on it.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    if (rq.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl does not copy the body, which stays in the Transfer for the whole exchange. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, rq.body.empty() ? "" : reinterpret_cast<const char*>(rq.body.data()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_multi_add_handle(multi, easy);
    {
        // A cancel that came before this found multi null and woke nothing; the loop condition
        // still sees its flag.
        std::lock_guard lock(t->multiMutex);
        t->multi = multi;
    }

    t->lastMoveNs.store(nowNs());
    // Widened before multiplying: 30000 ms make 30,000,000,000 ns, beyond 32 bits. The clock
    // starts before connecting, when no bytes move, so a stall limit below the connect limit ends
    // a slow connection first.
    const std::int64_t stallNs = static_cast<std::int64_t>(t->timeouts.stallMs) * 1'000'000;
    std::uint64_t lastReported = ~0ull;
    bool stalled = false;
    int running = 1;
    CURLcode result = CURLE_OK;
    while (running > 0 && !t->cancelled.load()) {
        curl_multi_perform(multi, &running);
        // A change marker, not a byte count: the totals are added so that learning a length of
        // 5000 with nothing read yet also queues progress. It is checked before the running test,
        // so the last counts go ahead of the finish task.
        const std::uint64_t moved = t->ulNow.load() + t->dlNow.load() + t->ulTotal.load() + t->dlTotal.load();
        if (moved != lastReported) {
            lastReported = moved;
            postProgress(t, queue);
        }
        if (running == 0) break;
        if (nowNs() - t->lastMoveNs.load() > stallNs) {
            stalled = true;
            break;
        }
        // Waits at most 50 ms, so the stall limit is checked even on a silent connection.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg == CURLMSG_DONE) result = m->data.result;
    }
    {
        std::lock_guard lock(t->multiMutex);
        t->multi = nullptr;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    if (t->cancelled.load()) return;

    // The order matters: a stall leaves result at CURLE_OK, and an over-long reply shows up there
    // as a write error, which would be classed as Transport.
    if (stalled) {
        t->error = HttpError{HttpError::Kind::Timeout, "No data moved for " + std::to_string(t->timeouts.stallMs) + " ms."};
    } else if (t->tooLarge) {
        t->error = HttpError{HttpError::Kind::TooLarge,
                             "The reply is larger than " + std::to_string(rq.maxReplyBytes) + " bytes."};
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        t->error = HttpError{HttpError::Kind::Timeout, errbuf[0] ? errbuf : curl_easy_strerror(result)};
    } else if (result != CURLE_OK) {
        const auto kind = isSecurityCode(result) ? HttpError::Kind::Security : HttpError::Kind::Transport;
        t->error = HttpError{kind, errbuf[0] ? errbuf : curl_easy_strerror(result)};
    } else {
        t->reply.status = static_cast<int>(status);
    }
    postFinish(t, queue);
}

}  // namespace wk
