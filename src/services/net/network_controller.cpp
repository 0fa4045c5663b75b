/*
 * Builds GET and POST requests, sends each up to defaultTryCount times, and turns the first answer
 * with status 200 into text. MakeRequest sets up a fresh request for each attempt, Answered200
 * decides whether the loop ends, and AnswerText repairs the UTF-8 before it replaces the escapes.
 * Get yields that text as it is, while Post also has CheckRequestData read it as an envelope and
 * counts only code 200 as success. The limits come from the public statics of NetworkController,
 * read again for every request.
 */
#include "services/net/network_controller.h"

#include <cstdint>

#include "platform/core/log.h"
#include "platform/web/web_request.h"
#include "platform/web/web_text.h"
#include "services/net/json_text.h"
#include "services/net/regex_unescape.h"

namespace {

constexpr const char* kJsonContentType = "application/json;charset=utf-8";

// Header names are case-insensitive in HTTP, so ASCII capitals are lowered before the comparison:
// "Content-Type" matches. The length check first keeps kName[i] in range.
bool IsContentType(const std::string& name) {
    static constexpr std::string_view kName = "content-type";
    if (name.size() != kName.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != kName[i]) return false;
    }
    return true;
}

WebRequest MakeRequest(std::string method, std::string url) {
    WebRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.timeoutMs = NetworkController::defaultTimeout * 1000;
    r.maxResponseBytes = NetworkController::maxAnswerBytes;
    // Must stay the first header: Post replaces the default type through headers.front().
    r.headers.emplace_back("Content-Type", kJsonContentType);
    return r;
}

// The answer as the callers see it: UTF-8 text, escapes replaced.
std::string AnswerText(const WebResponse& res, const std::string& url) {
    if (res.body.empty()) return {};
    std::string text = ToValidUtf8(res.body);
    // Equal length alone would not prove that nothing was replaced, so the contents are compared
    // as well.
    if (text.size() != res.body.size() || text != res.body)
        Debug::LogError("answer of " + url + " is not valid UTF-8: the bad bytes were replaced");
    return RegexUnescape(text);
}

// Other success codes, such as 204, count as a failed attempt and are tried again.
bool Answered200(const WebResponse& res) { return res.ok() && res.responseCode == 200; }

// Covers answers that were refused on this side, such as one above maxResponseBytes. The callers'
// own log lines carry only the status, so the reason would be lost without this.
void LogDataProblem(const WebResponse& res, const std::string& url) {
    if (res.result == WebResult::DataProcessingError) Debug::LogError("answer of " + url + " dropped: " + res.error);
}

}  // namespace

Task<std::string> NetworkController::Get(std::string url) {
    std::string result;
    int tryCount = defaultTryCount;
    // With a defaultTryCount of 2 the test sees 2, 1 and then 0, which makes two attempts. Zero or
    // less makes none and yields "".
    while (tryCount-- > 0) {
        WebResponse res = co_await Web::SendAsync(MakeRequest("GET", url));
        if (Answered200(res)) {
            // An UnescapeException thrown here leaves the loop at once: there is no second
            // attempt, and the task ends faulted.
            result = AnswerText(res, url);
            break;
        }
        LogDataProblem(res, url);
        // Code 0 means that no HTTP status arrived, as after a timeout or a refused connection.
        if (res.responseCode != 0)
            Debug::LogError("请求配置失败，responseCode:" + std::to_string(res.responseCode));
        else
            Debug::LogError("请求配置失败，请检查网络！");
    }
    co_return result;
}

void NetworkController::PostRequest(std::string Url, std::string postData, HeaderList head_datas,
                                    NetworkCompleteCallback completeCallback) {
    // Runs on by itself; its end is the callback.
    (void)Post(std::move(Url), std::move(postData), std::move(head_datas), std::move(completeCallback));
}

Task<void> NetworkController::Post(std::string url, std::string postData, HeaderList head_datas,
                                   NetworkCompleteCallback completeCallback) {
    std::string text;
    bool transportOk = false;
    int tryCount = defaultTryCount;
    while (tryCount-- > 0) {
        WebRequest request = MakeRequest("POST", url);
        // Copied rather than moved, because a second attempt needs the same body and headers
        // again.
        request.body = postData;
        for (auto& [name, value] : head_datas) {
            if (IsContentType(name))
                request.headers.front().second = value;
            else
                request.headers.emplace_back(name, value);
        }
        WebResponse res = co_await Web::SendAsync(std::move(request));
        if (Answered200(res)) {
            text = AnswerText(res, url);
            transportOk = true;
            break;
        }
        LogDataProblem(res, url);
        Debug::LogError("post request error,result:" + std::to_string(res.responseCode));
    }
    // An empty text skips the parser, so a request without an answer does not add a JSON warning
    // to its error lines. The default envelope has code 0 and so counts as a failure.
    RequestCallbackData envelope = text.empty() ? RequestCallbackData() : CheckRequestData(text);
    bool succeeded = transportOk && envelope.code == 200;
    if (!succeeded) Debug::LogError("post error,url:" + url + ",res:" + text);
    // The text is passed on even when the envelope code is not 200, so the caller can read the
    // server's reason. Calling an empty std::function would throw, hence the check.
    if (completeCallback) completeCallback(succeeded, text);
}

// All or nothing: one member of the wrong type discards the members already read.
// {"code":200,"data":{"a":1}} therefore gives code 0 and not 200.
RequestCallbackData NetworkController::CheckRequestData(const std::string& text) {
    std::string error;
    auto json = ParseJson(text, &error);
    auto fail = [](const std::string& why) {
        Debug::LogWarning("JsonMapper error: " + why);
        return RequestCallbackData();
    };
    if (!json) return fail(error);
    if (!json->is_object()) return fail("the answer is not a JSON object");
    RequestCallbackData out;
    // Answers false only for a wrong type. An absent or null member is accepted and leaves the
    // default "".
    auto readText = [&](const char* key, std::string& into) {
        auto it = json->find(key);
        if (it == json->end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        into = it->get<std::string>();
        return true;
    };
    if (!readText("data", out.data)) return fail("member \"data\" is not a text");
    if (!readText("message", out.message)) return fail("member \"message\" is not a text");
    if (auto it = json->find("code"); it != json->end() && !it->is_null()) {
        // The conversion yields nothing for a value that does not fit: 18446744073709551615 must
        // be refused, not wrapped to -1.
        std::optional<int> code = JsonToInt32(*it);
        if (!code) {
            if (it->is_number()) return fail("member \"code\" is out of range for a 32-bit integer: " + WriteJson(*it));
            return fail("member \"code\" is not a number");
        }
        out.code = *code;
    }
    return out;
}
