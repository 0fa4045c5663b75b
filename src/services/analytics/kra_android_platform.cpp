/*
 * Forwards analytics calls to static methods of one Java class. KraAndroidPlatform is the object
 * the controller holds; it decides what to pass on and hands over to KraAndroidSDK, which logs the
 * call and reaches Java by method name. The looked-up class is the shared state: while it is null,
 * the void calls do nothing and the string getters return an empty string, so callers need no
 * check of their own.
 */
#include "services/analytics/kra_android_platform.h"

#include "platform/core/log.h"
#include "services/sdk/sdk_id.h"

namespace {
// `looked` is kept apart from `cls` so that a failed lookup, which leaves `cls` null, is
// remembered too and not repeated at every call.
struct SdkClass {
    std::shared_ptr<JavaClass> cls;
    bool looked = false;
};
SdkClass& Holder() {
    static SdkClass h;
    return h;
}
}  // namespace

// The holder's shared_ptr keeps the class alive; the returned pointer is borrowed and must not be
// kept across Reset().
JavaClass* KraAndroidSDK::javaClass() {
    SdkClass& h = Holder();
    if (!h.looked) {
        h.looked = true;
        h.cls = JavaBridge::FindClass(Define::AndroidClassName());
    }
    return h.cls.get();
}

void KraAndroidSDK::Reset() { Holder() = {}; }

void KraAndroidSDK::OnNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    Debug::Log("AndroidCall_OnNewEvent(eventId:" + eventId + ",jsonProperties:" + jsonProperties + ")");
    if (JavaClass* c = javaClass()) c->CallStatic("onNewEvent", {eventId, jsonProperties});
}

void KraAndroidSDK::OnNewEvent(const std::string& eventId) {
    Debug::Log("AndroidCall_OnNewEvent(eventId:" + eventId + ")");
    if (JavaClass* c = javaClass()) c->CallStatic("onNewEvent", {eventId});
}

void KraAndroidSDK::SetUserProperty(const std::string& key, const std::string& value) {
    Debug::Log("AndroidCall_SetUserProperty(key:" + key + ",value:" + value + ")");
    if (JavaClass* c = javaClass()) c->CallStatic("setUserProperty", {key, value});
}

void KraAndroidSDK::FlushCurrentUserInfo(const std::string& json) {
    Debug::Log("AndroidCall_FlushCurrentUserInfo(json:" + json + ")");
    if (JavaClass* c = javaClass()) c->CallStatic("flushCurrentUserInfo", {json});
}

std::string KraAndroidSDK::GetDeviceId() {
    Debug::Log("AndroidCall_GetDeviceId()");
    JavaClass* c = javaClass();
    return c ? c->CallStaticString("getDeviceId", {}) : std::string();
}

void KraAndroidSDK::SetChildDirected(bool isChild) {
    Debug::Log(std::string("AndroidCall_SetChildDirected(") + (isChild ? "true" : "false") + ")");
    if (JavaClass* c = javaClass()) c->CallStatic("setChildDirected", {isChild});
}

std::string KraAndroidSDK::GetOnlineParamByKey(const std::string& key) {
    Debug::Log("AndroidCall_GetOnlineParamByKey(key:" + key + ")");
    JavaClass* c = javaClass();
    return c ? c->CallStaticString("getOnlineParamByKey", {key}) : std::string();
}

std::string KraAndroidPlatform::GetOnlineParamsByKey(const std::string& key) {
    Debug::Log("[----打点测试----] GetOnlineParamsByKey：key=[" + key + "]");
    return KraAndroidSDK::GetOnlineParamByKey(key);
}

// Java gets one argument when there are no properties and two otherwise. Events from KraController
// take the second path, because it adds three counters to each.
void KraAndroidPlatform::OnNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    Debug::Log("[----打点测试----]  事件名：eventId=[" + eventId + "]      属性=[" + jsonProperties + "]");
    if (jsonProperties.empty())
        KraAndroidSDK::OnNewEvent(eventId);
    else
        KraAndroidSDK::OnNewEvent(eventId, jsonProperties);
}

void KraAndroidPlatform::SetUserProperty(const std::string& key, const std::string& value) {
    Debug::Log("[----打点测试----]  SetUserProperty:key=[" + key + "]      value=[" + value + "]");
    KraAndroidSDK::SetUserProperty(key, value);
}

void KraAndroidPlatform::FlushCurrentUserInfo(const std::string& json) {
    Debug::Log("[----打点测试----]  FlushCurrentUserInfo:json=[" + json + "]");
    KraAndroidSDK::FlushCurrentUserInfo(json);
}

std::string KraAndroidPlatform::GetDeviceId() { return KraAndroidSDK::GetDeviceId(); }

// toldChild_ holds the last value passed on. The calls false, true, false, false reach the plug-in
// as true, false: the first and the last find nothing to end. A repeated true is passed on again.
void KraAndroidPlatform::SetChildDirected(bool isChild) {
    // Told only in child mode and when it ends: with child mode off from the start the plug-in
    // sees the same calls as before the switch existed.
    if (!isChild && !toldChild_) return;
    toldChild_ = isChild;
    KraAndroidSDK::SetChildDirected(isChild);
}
