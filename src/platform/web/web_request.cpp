/*
 * Runs HTTP requests side by side on one curl multi handle and reports each outcome through its
 * completion, called from Poll and not from Send. Send configures a transfer and either hands it
 * to curl or parks the failure; Poll drives curl, turns finished transfers into responses and then
 * calls the completions. The first Send installs an engine hook that polls in the PostUpdate
 * phase, while PollWait serves loops that want to wait for network activity. Everything shares one
 * static state without a lock, so calls have to come from one thread.
 */
#include "platform/web/web_request.h"
#include "platform/web/web_request_shared.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/engine/engine.h"

namespace {

// A long because curl_easy_setopt is variadic and reads this option as a long.
constexpr long kMaxRedirects = 5;

// One request in flight. curl keeps raw pointers to this object, its error buffer and the request
// body, so it must stay at one address until the transfer ends; it is held by unique_ptr, and a
// rehash of the map moves only the pointer.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    WebRequest request;  // owns the body curl sends from
    Web::Completion done;
    std::string received;
    bool overflowed = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // A handle that was added to the multi handle must be removed from it before this runs.
    ~Transfer() {
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
    }
};

// Send destroys the transfer of a request that could not start, so its completion is kept here.
struct FailedStart {
    WebResponse response;
    Web::Completion done;
};

// Running transfers are keyed by their easy handle, which is what curl's finish messages carry.
struct WebState {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    std::vector<FailedStart> failedStarts;  // delivered by the next Poll, never inside Send
    std::string caBundle;
    bool hookInstalled = false;

    WebState() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
    // The order matters to curl: detach the easy handles, free them, then the multi handle, and
    // the global cleanup last.
    ~WebState() {
        for (auto& [easy, t] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        if (multi) curl_multi_cleanup(multi);
        curl_global_cleanup();
    }
};

WebState& State() {
    static WebState state;
    return state;
}

// Collects the body up to the cap. With a cap of 1024 and pieces of 512, two pieces fit exactly;
// the third would make 1536, so it is dropped and the transfer ends. The flag lets Finish tell
// this from other write errors.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (t->received.size() + bytes > t->request.maxResponseBytes) {
        t->overflowed = true;
        return 0;  // makes curl end the transfer with a write error
    }
    t->received.append(data, bytes);
    return bytes;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Header names are case-insensitive; only ASCII letters are folded, whatever the locale.
bool HeaderIs(const std::string& name, const char* wanted) {
    std::string a = name, b = wanted;
    auto lower = [](std::string& s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    };
    lower(a);
    lower(b);
    return a == b;
}

bool StartsSecure(const std::string& url) {
    static constexpr char kScheme[] = "https://";
    if (url.size() < sizeof kScheme - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != kScheme[i]) return false;
    }
    return true;
}

void InstallHook(WebState& s) {
    if (s.hookInstalled) return;
    s.hookInstalled = true;
    Engine::Instance().AddHook(EnginePhase::PostUpdate, [] { Web::Poll(); });
}

// Configures the easy handle; returns an error text when the request cannot be made.
std::string Configure(Transfer& t, const std::string& caBundle) {
    const WebRequest& r = t.request;
    CURL* e = t.easy;
    if (r.url.empty()) return "empty address";
    for (const auto& [name, value] : r.headers)
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return "malformed request header \"" + name + "\"";

    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Keeps curl from using signals for its timeouts, which does not go well with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that starts encrypted stays encrypted: its redirects may only lead to https.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, StartsSecure(r.url) ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host, on top of the chain check above.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // With a bundle of our own the certificate directory is cleared too, so that it adds no
    // further authorities.
    if (!caBundle.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, caBundle.c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (r.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(r.timeoutMs));
    // Stops answers whose announced length is over the cap; WriteBody counts the bytes of the
    // rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);

    // POST and PUT take this path even with an empty body, so that a length of 0 is sent.
    bool sendsBody = !r.body.empty() || r.method == "POST" || r.method == "PUT";
    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    if (sendsBody) {
        // curl does not copy these bytes; they stay valid because the request lives in the
        // transfer. The explicit size allows zero bytes in the body.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    }

    bool hasContentType = false;
    for (const auto& [name, value] : r.headers) {
        if (HeaderIs(name, "Content-Type")) hasContentType = true;
        std::string line = value.empty() ? name + ";" : name + ": " + value;  // "name;" sends an empty value
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // Without a type given here curl would label the body as form data.
    if (sendsBody && !hasContentType)
        t.headerList = curl_slist_append(t.headerList, "Content-Type: application/octet-stream");
    // The body goes at once: waiting for "100 Continue" costs a second with servers that ignore it.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    return {};
}

// Sorts the outcome into a result kind. curl counts any complete answer as success, so statuses
// from 400 up are picked out here and keep their body; the status stays 0 when no answer came.
WebResponse Finish(Transfer& t, CURLcode code) {
    WebResponse out;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    out.responseCode = status;
    out.body = std::move(t.received);
    if (code == CURLE_OK) {
        if (status >= 400) {
            out.result = WebResult::ProtocolError;
            out.error = FormatIndexed("HTTP/1.1 {0}", status);
        } else {
            out.result = WebResult::Success;
        }
        return out;
    }
    // The buffer holds the more specific text but may be empty, in which case the general text for
    // the code is used.
    std::string detail = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    if (code == CURLE_UNSUPPORTED_PROTOCOL && StartsSecure(t.request.url)) {
        // The server sent us on to an address that is not https: the request goes no further.
        char* target = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &target);
        out.result = WebResult::ConnectionError;
        out.error = "redirect to " + std::string(target ? target : "?") + " refused: a secure request is only redirected to https";
        out.body.clear();
        Debug::LogError("web request " + t.request.url + ": " + out.error);
        return out;
    }
    // Must come before the write error branch: an overflow in WriteBody also ends with
    // CURLE_WRITE_ERROR.
    if (t.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        out.result = WebResult::DataProcessingError;
        out.error = FormatIndexed("answer larger than {0} bytes", t.request.maxResponseBytes);
        out.body.clear();
    } else if (code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR) {
        out.result = WebResult::DataProcessingError;
        out.error = detail;
    } else {
        out.result = WebResult::ConnectionError;
        out.error = detail;
    }
    return out;
}

}  // namespace

// Never reports through `done` directly: a request that cannot start is queued for the next Poll
// like any other outcome.
void Web::Send(WebRequest request, Completion done) {
    WebState& s = State();
    InstallHook(s);
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    t->easy = curl_easy_init();
    std::string problem = t->easy ? Configure(*t, s.caBundle) : "the HTTP client could not be started";
    if (problem.empty() && curl_multi_add_handle(s.multi, t->easy) != CURLM_OK)
        problem = "the HTTP client refused the request";
    if (!problem.empty()) {
        WebResponse failed;
        failed.result = WebResult::ConnectionError;
        failed.error = problem;
        s.failedStarts.push_back({std::move(failed), std::move(t->done)});
        return;
    }
    // Read before the move, since the order in which emplace's arguments are evaluated would not
    // guarantee a valid `t`.
    CURL* key = t->easy;
    s.running.emplace(key, std::move(t));
}

void Web::Poll() {
    WebState& s = State();
    std::vector<FailedStart> failed;
    // Taking the whole list first means that a request failing to start inside a completion waits
    // for the next Poll.
    failed.swap(s.failedStarts);

    std::vector<std::pair<std::unique_ptr<Transfer>, WebResponse>> finished;
    if (!s.running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(s.multi, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The message is no longer valid once the handle is removed, so its fields are copied
            // first.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(s.multi, easy);
            auto it = s.running.find(easy);
            if (it == s.running.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            s.running.erase(it);
            WebResponse response = Finish(*t, code);
            // The transfer is kept alongside its response because it owns the completion called
            // below.
            finished.emplace_back(std::move(t), std::move(response));
        }
    }
    // Completions may start new requests (a retry); the bookkeeping above is already settled.
    for (auto& f : failed) DeliverWebResponse(f.done, std::move(f.response));
    // These entries have left the shared state, so a CancelAll from a completion does not stop the
    // remaining ones.
    for (auto& [t, response] : finished) DeliverWebResponse(t->done, std::move(response));
}

void Web::PollWait(int timeoutMs) {
    WebState& s = State();
    // A parked failure is ready for delivery, so there is no waiting then. The perform call comes
    // first so that new transfers have opened their sockets before curl waits on them.
    if (!s.running.empty() && s.failedStarts.empty()) {
        int stillRunning = 0;
        curl_multi_perform(s.multi, &stillRunning);
        curl_multi_poll(s.multi, nullptr, 0, std::max(0, timeoutMs), nullptr);
    }
    Poll();
}

// Parked failures count until a Poll takes them; a transfer is already off the count when its
// completion runs.
size_t Web::ActiveCount() {
    WebState& s = State();
    return s.running.size() + s.failedStarts.size();
}

// The completions are dropped without being called, so nothing may depend on hearing back.
void Web::CancelAll() {
    WebState& s = State();
    for (auto& [easy, t] : s.running) curl_multi_remove_handle(s.multi, easy);
    s.running.clear();
    s.failedStarts.clear();
}

// Takes effect for requests sent from now on; those already running keep the bundle they were
// configured with.
void Web::SetCaBundle(std::string pemPath) { State().caBundle = std::move(pemPath); }
