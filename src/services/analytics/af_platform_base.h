#pragma once
// The install-attribution SDK as AFManager calls it. The base answers neutrally: nothing is
// started or sent, its log goes to the game's log, and callback texts are read as JSON objects.
#include <map>
#include <string>

class AFManager;

class AFPlatformBase {
public:
    virtual ~AFPlatformBase() = default;
    virtual void SetIsDebug(bool isDebug);
    virtual void SetHost(const std::string& hostPrefix, const std::string& hostName);
    /// `conversionListener` receives the attribution callbacks; null for none.
    virtual void InitSDK(const std::string& devKey, const std::string& appId, AFManager* conversionListener);
    virtual void SetCustomerUserId(const std::string& id);
    virtual void StartSDK();
    virtual void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values);
    virtual void AFLog(const std::string& tag, const std::string& text);
    /// The members of a JSON object text; non-text values as their JSON text. A text that is
    /// not a JSON object gives an empty map (logged).
    virtual std::map<std::string, std::string> CallbackStringToDictionary(const std::string& text);
};
