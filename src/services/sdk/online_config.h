#pragma once
// The game's remote configuration, fetched once per launch from the publisher's config server
// when this component starts, and applied: the interstitial pacing pair of this app version
// (key: bundle version code + ".global"), the interstitial unlock level ("insert_unlock_level")
// and the rating prompt's level ("evaluate"). Other keys are ignored. Until an answer arrives,
// and after a failed fetch, the built-in defaults stay in force; nothing is stored.
//
// Answer: {"code": 200 or "200", "data": [{"configKey": "...", "configValue": "..."}, ...]}.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/task.h"

struct CommonConfigData {
    std::string configKey;
    std::string configValue;  // always text

    CommonConfigData() = default;
    CommonConfigData(std::string _configKey, std::string _configValue)
        : configKey(std::move(_configKey)), configValue(std::move(_configValue)) {}
};

class OnLineConfig final : public Component {
public:
    static constexpr const char* kPathPattern = "/api/lorvek/game/config/v1/{0}/prefix";

    /// Fetches, reads and applies the configuration; true on success. Ends with an error for
    /// an answer without the envelope's members, or a value that does not parse (the entries
    /// before it stay applied).
    Task<bool> InitCommonConfig();

    const std::string& Url() const { return url; }
    const std::vector<CommonConfigData>& CommonConfigDatas() const { return commonConfigDatas; }
    /// Reads an answer text into the entry list (false, logged, for an answer that fails).
    bool AnalysisCommonConfig(const std::string& result);
    void LoadServerConfig();

    /// The reading and applying steps on their own: a fetch may end after its component is
    /// gone (a scene switch), and its answer still counts.
    static bool ReadEntries(const std::string& result, std::vector<CommonConfigData>& out);
    static void ApplyEntries(const std::vector<CommonConfigData>& entries);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override { *alive = false; }
    void LoadLocalConfig() {}

private:
    Task<std::string> GetCommonConfig();
    void InitUrl();

    std::string debugUrl;    // the test config server's address; not used for requests
    std::string releaseUrl;  // the address pattern, "{0}" = project id + "/" + version code
    std::string url;         // the address in use; "" without a configured host
    std::vector<CommonConfigData> commonConfigDatas;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
