/*
 * Stands in when no adapter is installed: SDK calls do nothing, while logging and the parsing of
 * callback texts work and can be inherited by an adapter.
 */
#include "services/analytics/af_platform_base.h"

#include "platform/core/log.h"
#include "services/net/json_text.h"

void AFPlatformBase::SetIsDebug(bool) {}
void AFPlatformBase::SetHost(const std::string&, const std::string&) {}
void AFPlatformBase::InitSDK(const std::string&, const std::string&, AFManager*) {}
void AFPlatformBase::SetCustomerUserId(const std::string&) {}
void AFPlatformBase::StartSDK() {}
void AFPlatformBase::SendEvent(const std::string&, const std::map<std::string, std::string>&) {}
void AFPlatformBase::AFLog(const std::string& tag, const std::string& text) { Debug::Log("[AF] " + tag + ": " + text); }

std::map<std::string, std::string> AFPlatformBase::CallbackStringToDictionary(const std::string& text) {
    std::map<std::string, std::string> out;
    std::string error;
    auto json = ParseJson(text, &error);
    if (!json || !json->is_object()) {
        Debug::LogError("[AF] attribution callback is not a JSON object: " + (json ? std::string("wrong shape") : error));
        return out;
    }
    // Texts are taken without their JSON quotes, or AFManager's comparison with "organic" would
    // fail; other values are written as JSON, so true becomes "true".
    for (const auto& [key, value] : json->items()) out[key] = value.is_string() ? value.get<std::string>() : WriteJson(value);
    return out;
}
