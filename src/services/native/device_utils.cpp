/*
 * Gathers device facts from NativeController, SystemInfo and GameLink and sends them with the
 * player's feedback as signed JSON. UploadDeviceInfo drives the upload: it takes one time stamp,
 * builds the address from it, then the body, then the signature over the finished body text, and
 * posts the result. The stamp, device number and body text that are signed must be the very ones
 * sent, so they are reused rather than made again.
 */
#include "services/native/device_utils.h"

#include "infra/md5_utils.h"
#include "infra/time_utils.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/system_info.h"
#include "services/native/current_bundle_version.h"
#include "services/native/game_link.h"
#include "services/native/native_controller.h"
#include "services/net/privacy.h"
#include "services/net/services_settings.h"
#include "services/sdk/sdk_id.h"

std::string DeviceUtils::GetDeviceId() { return NativeController::GetDeviceId(); }
std::string DeviceUtils::GetDeviceManu() { return NativeController::GetDeviceManu(); }
std::string DeviceUtils::GetDeviceBoard() { return NativeController::GetDeviceBoard(); }
std::string DeviceUtils::GetDeviceBrand() { return NativeController::GetDeviceBrand(); }
std::string DeviceUtils::GetDeviceModel() { return NativeController::GetDeviceModel(); }
bool DeviceUtils::GetIsTablet() { return NativeController::GetIsTablet(); }
std::string DeviceUtils::GetNetwork() { return NativeController::GetNetwork(); }
std::string DeviceUtils::GetCountry() { return NativeController::GetCountry(); }
std::string DeviceUtils::GetProvider() { return NativeController::GetProvider(); }
std::string DeviceUtils::GetSystemLanguage() { return NativeController::GetLanguage(); }
// Relies on the exact text NativePlatformBase::Network gives when offline; any other answer, even
// an empty one, counts as connected.
bool DeviceUtils::GetIsNetworkConnected() { return GetNetwork() != "notReachable"; }

int DeviceUtils::GetDeviceMemory() {
    int mb = SystemInfo::SystemMemorySizeMB();
    if (mb <= 0) return 0;
    // Adding 1023 before the integer division rounds up: 7800 MB gives 8823 / 1024 = 8, while
    // exactly 8192 MB stays 8.
    return (mb + 1023) / 1024;
}

OrderedJson DeviceUtils::GetDeviceData() {
    // While the screen link is unset this is 0 by 0, and the report carries those zeros.
    auto [width, height] = GameLink::ScreenSize();
    OrderedJson d = OrderedJson::object();
    d["deviceType"] = GetDeviceType();
    d["deviceManu"] = GetDeviceManu();
    d["deviceBoard"] = GetDeviceBoard();
    d["deviceBrand"] = GetDeviceBrand();
    d["deviceModel"] = GetDeviceModel();
    d["height"] = height;
    d["width"] = width;
    d["buildVersion"] = CurrentBundleVersion::version();
    d["network"] = GetIsNetworkConnected() ? 1 : -1;
    d["mem"] = GetDeviceMemory();
    d["country"] = GetCountry();
    d["language"] = GetSystemLanguage();
    d["provider"] = GetProvider();
    return d;
}

OrderedJson DeviceUtils::BuildFeedbackBody(int toggleType, const std::string& emailText, const std::string& dialogText) {
    OrderedJson eventInfo = OrderedJson::object();
    eventInfo["projectChannel"] = GetProjectChannelSource();
    eventInfo["projectVersion"] = CurrentBundleVersion::version();
    // The form's kind follows a fixed prefix, so FeedbackForm::Bug (4) is sent as "1-4".
    eventInfo["type"] = "1-" + std::to_string(toggleType);
    eventInfo["email"] = emailText;
    eventInfo["content"] = dialogText;

    // Members in ascending order of their names.
    OrderedJson body = OrderedJson::object();
    body["device"] = GetDeviceData();
    // In child mode the report names no device: the number is empty, and so is its share of
    // the signature.
    body["deviceNum"] = Privacy::SendsDeviceId() ? NativeController::GetDeviceId() : std::string();
    body["eventInfo"] = std::move(eventInfo);
    body["projectId"] = SDKID::ProjectId;
    return body;
}

std::string DeviceUtils::FeedbackSignature(const std::string& projectId, const std::string& deviceNum,
                                           const std::string& timeStamp, const std::string& bodyText) {
    // The separators stay when a part is empty: in child mode the hashed text has two colons in a
    // row between the project id and the time stamp.
    return MD5Utils::GetMD5Hash(projectId + ":" + deviceNum + ":" + timeStamp + ":" + bodyText);
}

// Works on its own copy of the address and can be applied repeatedly: "submit" becomes
// "submit?a=1", then "submit?a=1&b=2". Name and value are appended as given, without escaping, so
// they must already be fit for a query.
std::string DeviceUtils::WithQueryParameter(std::string address, std::string_view name, std::string_view value) {
    address += address.find('?') == std::string::npos ? '?' : '&';
    address.append(name).append("=").append(value);
    return address;
}

std::string DeviceUtils::FeedbackAddress(const std::string& t) {
    std::string address;
    if (GameLink::IsReleaseMode()) {
        address = ServicesSettings::HttpsAddress("eventHost", kSubmitPath);
    } else {
        address = ServicesSettings::HttpsAddress("eventTestHost", kSubmitPath);
        // Without this check a missing test host would become "?requestTime=...", which is no
        // longer empty, and the caller would post to it instead of reporting failure.
        if (!address.empty())
            address = WithQueryParameter(address, "requestTime", ServicesSettings::Text("servers", "eventTestRequestTime"));
    }
    // On the test server this adds a second requestTime after the fixed one; in Release mode it is
    // the only one added here.
    return address.empty() ? "" : WithQueryParameter(address, "requestTime", t);
}

void DeviceUtils::UploadDeviceInfo(int toggleType, const std::string& emailText, const std::string& dialogText,
                                   NetworkCompleteCallback completeCallback) {
    // Taken once, because the query, the signature and the requestTime header must all carry the
    // same stamp.
    std::string t = TimeUtils::GetUTCTime();
    std::string address = FeedbackAddress(t);
    if (address.empty()) {
        // Posted rather than called directly, so the callback does not run inside this call and
        // the caller sees the same order of events as with a real request. The callback is moved
        // away here, hence the return that follows.
        MainThread::Post([cb = std::move(completeCallback)] {
            if (cb) cb(false, "");
        });
        return;
    }
    OrderedJson body = BuildFeedbackBody(toggleType, emailText, dialogText);
    // Serialized once: the signature covers these exact bytes, so the same string has to be
    // posted.
    std::string bodyText = WriteJson(body);
    // Read back from the body instead of asking Privacy or the platform again, so the signed
    // number matches the sent one, including the empty one of child mode.
    std::string deviceNum = body["deviceNum"].get<std::string>();
    std::string signature = FeedbackSignature(SDKID::ProjectId, deviceNum, t, bodyText);
    HeaderList headers = {{"apiSign", signature}, {"requestTime", t}};
    NetworkController::PostRequest(address, bodyText, std::move(headers), std::move(completeCallback));
}
