#pragma once
// The device facts that reports need, and the feedback upload: the player's message with a
// description of the device, signed, posted to the publisher's event server.
#include <string>
#include <string_view>

#include "services/net/json_text.h"
#include "services/net/network_controller.h"

class DeviceUtils final {
public:
    static constexpr const char* kSubmitPath = "/api/lorvek/event/v1/submit";

    static std::string GetDeviceId();
    static std::string GetDeviceManu();
    static std::string GetDeviceBoard();
    static std::string GetDeviceBrand();
    static std::string GetDeviceModel();
    static bool GetIsTablet();
    static std::string GetNetwork();
    static std::string GetCountry();
    static std::string GetProvider();
    static std::string GetSystemLanguage();
    /// False only when the native side reports "notReachable".
    static bool GetIsNetworkConnected();
    /// Memory in GB: the system's MB / 1024, rounded up.
    static int GetDeviceMemory();
    static int GetDeviceType() { return 2; }
    static std::string GetProjectChannelSource() { return "Google"; }

    /// The device description of the feedback body, members in their fixed order.
    static OrderedJson GetDeviceData();
    /// The feedback body: "device", "deviceNum", "eventInfo", "projectId", in that order;
    /// "deviceNum" is "" in child mode (services/net/privacy.h).
    static OrderedJson BuildFeedbackBody(int toggleType, const std::string& emailText, const std::string& dialogText);
    /// MD5 of projectId + ":" + deviceNum + ":" + time stamp + ":" + body text.
    static std::string FeedbackSignature(const std::string& projectId, const std::string& deviceNum,
                                         const std::string& timeStamp, const std::string& bodyText);
    /// `address` with "name=value" added to its query: after "?", or after "&" when the
    /// address already has a query.
    static std::string WithQueryParameter(std::string address, std::string_view name, std::string_view value);
    /// The submit address for time stamp `t`: the event server's in Release mode, the test
    /// server's otherwise (whose query carries its own fixed stamp first); "" without a host.
    static std::string FeedbackAddress(const std::string& t);
    /// Sends the feedback. Without a configured event host nothing is sent and
    /// `completeCallback` gets (false, "") from the next frame.
    static void UploadDeviceInfo(int toggleType, const std::string& emailText, const std::string& dialogText,
                                 NetworkCompleteCallback completeCallback);
};
