/*
 * Hands finished answers to their callers, as a guarded callback or as an awaitable task, and
 * names result kinds for logs.
 */
#include "platform/web/web_request_shared.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/log.h"

void DeliverWebResponse(Web::Completion& done, WebResponse response) {
    // A request may be sent without a completion; its answer is then dropped.
    if (!done) return;
    try {
        done(std::move(response));
    } catch (const std::exception& e) {
        Debug::LogException(std::string("web request completion failed: ") + e.what());
    } catch (...) {
        Debug::LogException("web request completion failed");
    }
}

Task<WebResponse> Web::SendAsync(WebRequest request) {
    TaskCompletionSource<WebResponse> source;
    // The lambda keeps its own copy of the source, because the answer arrives from a later Poll,
    // after this function has returned.
    Send(std::move(request), [source](WebResponse r) mutable { source.SetResult(std::move(r)); });
    return source.GetTask();
}

const char* Web::ResultName(WebResult result) {
    switch (result) {
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}
