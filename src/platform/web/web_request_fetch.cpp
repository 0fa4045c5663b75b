// The browser's backend of Web (web_request.h), chosen at build time in place of libcurl's:
// requests go through emscripten's fetch API, that is the page's own XMLHttpRequest. The
// browser verifies certificates against its own trust store (SetCaBundle has nothing to
// replace) and follows redirects itself; an address must still be http or https. Answers
// arrive from the page's event loop between frames and are delivered by the next Poll, on the
// main thread, never inside Send.
#include "platform/web/web_request.h"
#include "platform/web/web_request_shared.h"

#include <emscripten/fetch.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/engine/engine.h"

namespace {

struct Transfer {
    WebRequest request;  // owns the method, headers and body the fetch reads from
    Web::Completion done;
    std::vector<const char*> headerPointers;
    std::string method;
};

struct Finished {
    WebResponse response;
    Web::Completion done;
};

struct WebState {
    unsigned nextId = 1;
    std::unordered_map<unsigned, std::unique_ptr<Transfer>> running;
    std::unordered_map<unsigned, emscripten_fetch_t*> fetches;
    std::vector<Finished> finished;  // delivered by the next Poll
    bool hookInstalled = false;
};

WebState& State() {
    static WebState state;
    return state;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// What is wrong with the request, or "" when it can be sent.
std::string Check(const WebRequest& r) {
    if (r.url.empty()) return "empty address";
    std::string lower = Lowered(r.url.substr(0, 8));
    if (!StartsWith(lower, "http://") && !StartsWith(lower, "https://"))
        return "only http and https addresses are fetched: \"" + r.url + "\"";
    for (const auto& [name, value] : r.headers)
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return "malformed request header \"" + name + "\"";
    return {};
}

void Settle(emscripten_fetch_t* fetch) {
    WebState& s = State();
    auto id = unsigned(reinterpret_cast<uintptr_t>(fetch->userData));
    auto it = s.running.find(id);
    if (it == s.running.end()) {  // cancelled meanwhile
        emscripten_fetch_close(fetch);
        return;
    }
    std::unique_ptr<Transfer> t = std::move(it->second);
    s.running.erase(it);
    s.fetches.erase(id);

    WebResponse out;
    out.responseCode = fetch->status;
    if (fetch->status == 0) {
        out.result = WebResult::ConnectionError;
        out.error = fetch->statusText[0] ? fetch->statusText : "no answer (network, address or cross-origin refusal)";
    } else if (fetch->numBytes > t->request.maxResponseBytes) {
        out.result = WebResult::DataProcessingError;
        out.error = FormatIndexed("answer larger than {0} bytes", t->request.maxResponseBytes);
    } else {
        out.body.assign(fetch->data ? fetch->data : "", size_t(fetch->numBytes));
        if (fetch->status >= 400) {
            out.result = WebResult::ProtocolError;
            out.error = FormatIndexed("HTTP/1.1 {0}", fetch->status);
        } else {
            out.result = WebResult::Success;
        }
    }
    emscripten_fetch_close(fetch);
    s.finished.push_back({std::move(out), std::move(t->done)});
}

}  // namespace

void Web::Send(WebRequest request, Completion done) {
    WebState& s = State();
    if (!s.hookInstalled) {
        s.hookInstalled = true;
        Engine::Instance().AddHook(EnginePhase::PostUpdate, [] { Web::Poll(); });
    }
    if (std::string problem = Check(request); !problem.empty()) {
        WebResponse failed;
        failed.result = WebResult::ConnectionError;
        failed.error = problem;
        s.finished.push_back({std::move(failed), std::move(done)});
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    const WebRequest& r = t->request;
    bool sendsBody = !r.body.empty() || r.method == "POST" || r.method == "PUT";
    bool hasContentType = false;
    for (const auto& [name, value] : r.headers) {
        if (Lowered(name) == "content-type") hasContentType = true;
        t->headerPointers.push_back(name.c_str());
        t->headerPointers.push_back(value.c_str());
    }
    if (sendsBody && !hasContentType) {
        t->headerPointers.push_back("Content-Type");
        t->headerPointers.push_back("application/octet-stream");
    }
    t->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", r.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = t->headerPointers.data();
    if (sendsBody) {
        attr.requestData = r.body.data();
        attr.requestDataSize = r.body.size();
    }
    attr.timeoutMSecs = r.timeoutMs > 0 ? unsigned(r.timeoutMs) : 0;
    unsigned id = s.nextId++;
    attr.userData = reinterpret_cast<void*>(uintptr_t(id));
    attr.onsuccess = &Settle;
    attr.onerror = &Settle;
    std::string url = r.url;
    s.running.emplace(id, std::move(t));
    // The callbacks never run inside this call: the page's event loop delivers them.
    if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str())) s.fetches[id] = fetch;
}

void Web::Poll() {
    std::vector<Finished> finished;
    finished.swap(State().finished);
    // Completions may start new requests (a retry); the bookkeeping above is already settled.
    for (auto& f : finished) DeliverWebResponse(f.done, std::move(f.response));
}

void Web::PollWait(int /*timeoutMs*/) { Poll(); }  // a page never blocks: answers come between frames

size_t Web::ActiveCount() {
    WebState& s = State();
    return s.running.size() + s.finished.size();
}

void Web::CancelAll() {
    WebState& s = State();
    auto fetches = std::move(s.fetches);
    s.fetches.clear();
    s.running.clear();
    s.finished.clear();
    for (auto& [id, fetch] : fetches) emscripten_fetch_close(fetch);
}

void Web::SetCaBundle(std::string /*pemPath*/) {}
