#pragma once
// Requests to the publisher's HTTPS servers: an asynchronous GET that yields the answer text
// (online configuration) and a POST of a JSON body that reports success and the answer text to
// a callback (feedback). Each makes up to `defaultTryCount` attempts of `defaultTimeout`
// seconds, one straight after the other, logs every failed attempt, and passes answer texts
// through RegexUnescape before anyone sees them.
//
// Answers are capped at `maxAnswerBytes` (a larger one fails its attempt); their bytes are read
// as UTF-8, ill-formed sequences replaced by U+FFFD (logged).
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/task.h"

/// The envelope the publisher's servers wrap their answers in. One that failed to parse has
/// empty texts and code 0.
struct RequestCallbackData {
    std::string data;
    int code = 0;  // 200 means success
    std::string message;

    RequestCallbackData() = default;
    RequestCallbackData(std::string _data, int _code, std::string _message)
        : data(std::move(_data)), code(_code), message(std::move(_message)) {}
};

/// Completion of a POST: whether it succeeded (an answer with status 200 whose envelope code is
/// 200) and the answer text ("" when no attempt got an answer).
using NetworkCompleteCallback = std::function<void(bool, std::string)>;

/// Request headers in the order they are sent.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

class NetworkController final {
public:
    static inline int defaultTimeout = 5;    // seconds per attempt
    static inline int defaultTryCount = 2;   // attempts per request, the first included
    static inline size_t maxAnswerBytes = 1u << 20;

    /// The answer text of `url`, "" once every attempt failed. Ends with UnescapeException
    /// when the answer holds an escape without meaning.
    static Task<std::string> Get(std::string url);
    /// Starts a POST of `postData` (UTF-8, sent as is) and returns at once; `completeCallback`
    /// runs on the main thread when it is over. `head_datas` follow the default
    /// "Content-Type" header, and a "Content-Type" among them replaces the default.
    static void PostRequest(std::string Url, std::string postData, HeaderList head_datas,
                            NetworkCompleteCallback completeCallback);
    /// The envelope read from `text`; a text that is not such a JSON object is logged as a
    /// warning and gives the empty envelope.
    static RequestCallbackData CheckRequestData(const std::string& text);

private:
    static Task<void> Post(std::string url, std::string postData, HeaderList head_datas,
                           NetworkCompleteCallback completeCallback);
};
