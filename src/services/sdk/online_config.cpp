/*
 * Turns the server's answer into calls on the ads and rating settings. Awake builds the address,
 * Start launches the fetch, ReadEntries checks the text and fills a list, and ApplyEntries walks
 * that list in order. Failures take two routes: an empty text, a code other than 200 or badly
 * shaped data gives false, while a broken envelope or an unparsable number throws into the task.
 * Reading and applying need no instance, which lets a fetch outlive its component.
 */
#include "services/sdk/online_config.h"

#include <cmath>
#include <stdexcept>

#include "infra/utility_tool.h"
#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "services/ads/ads_controller.h"
#include "services/native/current_bundle_version.h"
#include "services/native/game_link.h"
#include "services/net/json_text.h"
#include "services/net/network_controller.h"
#include "services/net/services_settings.h"
#include "services/sdk/sdk_id.h"

namespace {

// The envelope's "code" as text: 200 and "200" read alike.
std::string CodeText(const OrderedJson& code) {
    if (code.is_string()) return code.get<std::string>();
    if (code.is_number_unsigned()) return std::to_string(code.get<uint64_t>());
    if (code.is_number_integer()) return std::to_string(code.get<int64_t>());
    if (code.is_number_float()) {
        // 200.0 reads as 200; the range is checked before the conversion (1e40 has no int64).
        const double d = code.get<double>();
        // The limit of 9.0e15 lies just below 2^53, up to which a double holds whole numbers
        // exactly. A code such as 200.5 fails the trunc test and falls through to the JSON text
        // below.
        if (std::isfinite(d) && std::fabs(d) < 9.0e15 && d == std::trunc(d)) return std::to_string(int64_t(d));
    }
    if (code.is_boolean()) return code.get<bool>() ? "True" : "False";
    return WriteJson(code);
}

// Throws with the key and the value in the message instead of falling back to 0, so a text such as
// "three" ends the walk in ApplyEntries at that entry.
int ParseConfigInt(const CommonConfigData& entry) {
    int value = 0;
    if (!UtilityTool::TryParseInt(entry.configValue, value))
        throw std::invalid_argument("online configuration \"" + entry.configKey + "\" = \"" + entry.configValue +
                                    "\" " + UtilityTool::IntParseProblem(entry.configValue));
    return value;
}

}  // namespace

// The project id is read here, once, so SDKID::InitIDs must have run before this component is
// created; a later change of id or version does not alter the address.
void OnLineConfig::Awake() { InitUrl(); }

// The task is not awaited: Start returns while the request may still be out.
void OnLineConfig::Start() { (void)InitCommonConfig(); }

void OnLineConfig::InitUrl() {
    std::string projectAndVersion = SDKID::ProjectId + "/" + std::to_string(CurrentBundleVersion::bunldeVersionCode());
    releaseUrl = ServicesSettings::HttpsAddress("configHost", kPathPattern);
    debugUrl = ServicesSettings::HttpsAddress("configTestHost", kPathPattern);
    // releaseUrl keeps its "{0}" and the filled address goes to url, whereas debugUrl is filled in
    // place. An empty pattern stays empty, which GetCommonConfig takes as "do not ask".
    url = releaseUrl.empty() ? "" : FormatIndexed(releaseUrl, projectAndVersion);
    if (!debugUrl.empty()) debugUrl = FormatIndexed(debugUrl, projectAndVersion);
}

Task<std::string> OnLineConfig::GetCommonConfig() {
    if (url.empty()) co_return std::string();  // no config server configured: nothing is asked
    co_return co_await NetworkController::Get(url);
}

Task<bool> OnLineConfig::InitCommonConfig() {
    Debug::Log("开始获取在线配置");
    // This copy of the pointer lives in the coroutine, so the flag can still be read after the
    // component is destroyed; OnDestroy sets it to false.
    std::shared_ptr<bool> stillHere = alive;
    std::string text = co_await GetCommonConfig();
    // From here on `this` may be gone; only the answer is used.
    std::vector<CommonConfigData> entries;
    // An exception from here ends the task before either result line is logged.
    bool ok = ReadEntries(text, entries);
    // The flag is tested before the member is touched, because writing to commonConfigDatas of a
    // destroyed component would write to freed memory.
    if (ok && *stillHere) commonConfigDatas = entries;
    if (ok) {
        Debug::Log("获取在线配置成功！");
        ApplyEntries(entries);
    } else {
        Debug::LogError("获取在线配置失败，使用本地配置！");
    }
    co_return ok;
}

bool OnLineConfig::AnalysisCommonConfig(const std::string& result) { return ReadEntries(result, commonConfigDatas); }

void OnLineConfig::LoadServerConfig() { ApplyEntries(commonConfigDatas); }

bool OnLineConfig::ReadEntries(const std::string& result, std::vector<CommonConfigData>& out) {
    if (result.empty()) return false;
    std::string error;
    auto json = ParseJson(result, &error);
    if (!json || !json->is_object()) throw std::runtime_error("online configuration answer is not a JSON object: " + (json ? "" : error));
    auto code = json->find("code");
    if (code == json->end() || code->is_null()) throw std::runtime_error("online configuration answer has no \"code\"");
    std::string codeText = CodeText(*code);
    if (codeText != "200") {
        Debug::LogError("配置获取失败，错误码：" + codeText);
        return false;
    }
    auto data = json->find("data");
    if (data == json->end()) throw std::runtime_error("online configuration answer has no \"data\"");

    std::vector<CommonConfigData> entries;
    bool wellFormed = data->is_array();
    if (wellFormed) {
        entries.reserve(data->size());
        for (const auto& item : *data) {
            if (!item.is_object()) {
                wellFormed = false;
                break;
            }
            CommonConfigData entry;
            // A member that is missing or null leaves its field empty and the entry is still kept;
            // one of another type, such as the number 3, rejects the whole answer.
            for (auto [member, into] : {std::pair{"configKey", &entry.configKey}, std::pair{"configValue", &entry.configValue}}) {
                auto it = item.find(member);
                if (it == item.end() || it->is_null()) continue;
                if (!it->is_string()) {
                    wellFormed = false;
                    break;
                }
                *into = it->get<std::string>();
            }
            // The break above leaves just the loop over the two members, so the outer loop has to
            // be left here.
            if (!wellFormed) break;
            entries.push_back(std::move(entry));
        }
    }
    if (!wellFormed) {
        Debug::LogError("配置解析失败，请检查配置格式");
        return false;
    }
    // The list is replaced only after each item has passed, so a failed answer leaves the caller's
    // previous entries untouched.
    out = std::move(entries);
    return true;
}

// Later entries overwrite earlier ones with the same key: "insert_unlock_level" given as 3 and
// then 5 ends at 5.
void OnLineConfig::ApplyEntries(const std::vector<CommonConfigData>& list) {
    std::string globalKey = std::to_string(CurrentBundleVersion::bunldeVersionCode()) + ".global";
    for (const CommonConfigData& entry : list) {
        if (entry.configKey == globalKey) {
            AdsController::SetInsertConfigDatas(UtilityTool::StringToStringList(entry.configValue, ','));
        } else if (entry.configKey == "insert_unlock_level") {
            AdsController::SetInsertAdUnlockLevel(ParseConfigInt(entry));
        } else if (entry.configKey == "evaluate") {
            GameLink::SetEvaluateLevel(ParseConfigInt(entry));
        }
    }
}
