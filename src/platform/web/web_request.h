#pragma once
// Asynchronous HTTP(S) requests, driven by the frame loop.
//
// Backend: libcurl's multi interface. `Web::Poll()` advances every transfer without blocking and
// delivers each finished one on the calling (main) thread; the engine calls it once a frame
// (the first request registers the hook), tests call it themselves. No thread is started.
//
// What it does:
//   - GET, POST or any method, with request headers in the given order, a raw body and a
//     timeout for the whole exchange (connect, send, answer);
//   - the answer's HTTP status, body bytes and the outcome kind: success, connection error
//     (name lookup, refused, TLS, timeout), protocol error (status 400 or above) or data
//     processing error (the answer could not be taken in, for instance because it is larger
//     than the request's cap);
//   - server certificates are verified against the system's trust store (peer and host name);
//     `SetCaBundle` replaces that store with one file (a phone ships its own bundle; tests trust
//     only their own certificate);
//   - only http and https are spoken, also across redirects (at most 5), so an address taken
//     from a server answer can never read a local file or reach another protocol.
// What it does not: cookies, caching, proxies beyond curl's environment defaults, uploads from
// files, streaming bodies to disk.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/task.h"

enum class WebResult {
    Success = 0,
    ConnectionError = 1,
    ProtocolError = 2,
    DataProcessingError = 3,
};

/// One request. `timeoutMs` 0 means no limit (use one for anything that talks to a server).
struct WebRequest {
    /// The answers of one request are capped at this many bytes unless the request says
    /// otherwise: nothing the game asks for comes near it.
    static constexpr size_t kDefaultMaxResponseBytes = 4u << 20;

    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::string body;                                          // raw bytes; sent when not empty or method is POST/PUT
    int timeoutMs = 0;
    size_t maxResponseBytes = kDefaultMaxResponseBytes;
};

struct WebResponse {
    WebResult result = WebResult::ConnectionError;
    long responseCode = 0;  // HTTP status, 0 when no answer was received
    std::string body;       // raw bytes of the answer (also for protocol errors)
    std::string error;      // what went wrong, empty on success

    bool ok() const { return result == WebResult::Success; }
};

class Web final {
public:
    using Completion = std::function<void(WebResponse)>;

    /// Starts a request; `done` runs on the main thread from a later `Poll` (never inside this
    /// call). A request that cannot even be started completes as a connection error.
    static void Send(WebRequest request, Completion done);
    /// The same as an awaitable step.
    static Task<WebResponse> SendAsync(WebRequest request);

    /// Advances every transfer and delivers finished ones. Main thread; cheap when idle.
    static void Poll();
    /// Waits up to `timeoutMs` for network activity of the running transfers (tests and tools
    /// that drive the loop themselves), then polls.
    static void PollWait(int timeoutMs);
    /// Requests started and not yet delivered.
    static size_t ActiveCount();
    /// Abandons every running request without calling its completion (shutdown, test fixtures).
    static void CancelAll();

    /// Uses only the certificates in this PEM file to verify servers; "" restores the system's
    /// trust store.
    static void SetCaBundle(std::string pemPath);

    /// Text of a result kind, for log lines.
    static const char* ResultName(WebResult result);
};
