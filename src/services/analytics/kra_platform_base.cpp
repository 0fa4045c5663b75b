/*
 * Answers each call with an empty string or no action, so derived platforms override only what
 * they need; KraDesktopPlatform inherits GetDeviceId, for example.
 */
#include "services/analytics/kra_platform_base.h"

std::string KraPlatformBase::GetOnlineParamsByKey(const std::string&) { return ""; }
void KraPlatformBase::OnNewEvent(const std::string&, const std::string&) {}
void KraPlatformBase::SetUserProperty(const std::string&, const std::string&) {}
void KraPlatformBase::FlushCurrentUserInfo(const std::string&) {}
std::string KraPlatformBase::GetDeviceId() { return ""; }
void KraPlatformBase::SetChildDirected(bool) {}
