// libFuzzer target for every answer the services take from a server: the response envelope of
// the publisher's servers, the online configuration (read and applied), the cross-promotion
// icon list and its pictures, the attribution callback, and the unescaping and UTF-8 repair
// every body goes through. Any input must end in a value or a logged refusal; never a crash,
// undefined behaviour, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "platform/web/web_text.h"
#include "services/analytics/af_platform_base.h"
#include "services/net/network_controller.h"
#include "services/net/regex_unescape.h"
#include "services/promo/icon_picture.h"
#include "services/promo/matrix_manager.h"
#include "services/sdk/online_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    const std::string body(reinterpret_cast<const char*>(data), size);

    // What every body goes through before anyone reads it.
    try {
        (void)RegexUnescape(body);
    } catch (const std::exception&) {
        // An unknown escape fails the request, as it should.
    }
    const std::string text = ToValidUtf8(body);

    (void)NetworkController::CheckRequestData(text);
    std::vector<CommonConfigData> entries;
    try {
        if (OnLineConfig::ReadEntries(text, entries)) OnLineConfig::ApplyEntries(entries);
    } catch (const std::exception&) {
        // A malformed answer or value ends the fetch with an error: expected.
    }
    (void)MatrixManager::ReadIconList(text);
    static AFPlatformBase attribution;
    (void)attribution.CallbackStringToDictionary(text);
    std::string error;
    (void)IconPicture::Decode(body, error);
    return 0;
}
