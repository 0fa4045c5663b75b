#pragma once
// The phone's own services as the game asks for them. This base answers neutrally so that the
// game runs where no native side exists; platform objects derive from it and override what
// their side offers.
#include <string>

#include "services/native/vibrate_type.h"

class NativePlatformBase {
public:
    virtual ~NativePlatformBase() = default;

    virtual void PlayVibrate(VibrateType type);
    virtual bool GetAuthorizationState();
    virtual void SetIsPlayingRewardAdOrInsertAd(bool isPlay);
    virtual void SetIsRemovedSpAd(bool value);
    virtual void SetIsPaying(bool value);
    virtual void OpenReview();
    /// The engine's identifier of this device (stable across launches).
    virtual std::string DeviceId();
    virtual std::string DeviceManu();
    virtual std::string DeviceBoard();
    virtual std::string DeviceBrand();
    /// The engine's text for the device model.
    virtual std::string DeviceModel();
    virtual std::string DeviceSystemVersion();
    /// Screen height / width (pixels) below 1.77: landscape screens and squat portrait ones.
    virtual bool IsTablet();
    /// "reachable" when the device has a network connection, else "notReachable".
    virtual std::string Network();
    virtual std::string Country();
    virtual std::string Provider();
    virtual std::string GetLanguage();
    virtual bool CanInitAds();
    /// Hands a picture the player exports (a PNG file the game wrote, and the file name it
    /// suggests) to the system: a phone opens its share sheet. This base, the desktop's, copies
    /// it into the user's pictures folder (see PicturesFolder) under that name, numbered when
    /// the name is taken. Answers where the picture went ("" when it went nowhere, logged).
    virtual std::string SharePicture(const std::string& pngPath, const std::string& fileName);
    /// The user's pictures folder: what `xdg-user-dir PICTURES` names (run without a shell),
    /// else ~/Pictures ("" without a home folder).
    static std::string PicturesFolder();
};
