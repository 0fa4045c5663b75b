/*
 * Fills the global identifiers from the configuration file. The settings must be loaded before
 * InitIDs runs, because the values are copied and a later change to the settings does not reach
 * them.
 */
#include "services/sdk/sdk_id.h"

#include "services/net/services_settings.h"

SDKIdSet SDKIdSet::FromSettings(const std::string& section) {
    auto t = [&](const char* key) { return ServicesSettings::Text(section, key); };
    // Values are matched to fields by position, so this order must equal the declaration order in
    // SDKIdSet; with strings throughout, a swap would still compile.
    return SDKIdSet{t("ProjectId"), t("BuglyId"), t("AfDevKey"), t("AfAppId"), t("KraId"), t("TpAppId"),
                    t("TpRewardVideoId"), t("TpInsertId"), t("TpBannerId"), t("TpSpId"), t("TpAdmobAppID")};
}

void SDKID::InitIDs() { Set(SDKID_Android_Overseas::Values()); }

void SDKID::Set(const SDKIdSet& ids) {
    ProjectId = ids.ProjectId;
    BuglyId = ids.BuglyId;
    AfDevKey = ids.AfDevKey;
    AfAppId = ids.AfAppId;
    KraId = ids.KraId;
    TpAppId = ids.TpAppId;
    TpRewardVideoId = ids.TpRewardVideoId;
    TpInsertId = ids.TpInsertId;
    TpBannerId = ids.TpBannerId;
    TpSpId = ids.TpSpId;
    TpAdmobAppID = ids.TpAdmobAppID;
}

std::string Define::AndroidClassName() { return ServicesSettings::Text("define", "AndroidClassName"); }
