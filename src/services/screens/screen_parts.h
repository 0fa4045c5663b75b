#pragma once
// Small pieces the services' screens share.
#include <memory>
#include <string>

#include "platform/core/color.h"
#include "platform/uikit/ui_style.h"

class SYButton;
class Sprite;
class Text;
struct IconPicture;

namespace ServiceScreens {
inline constexpr Color kStarGold = UIStyle::Rgb(0xFF, 0xBE, 0x2E);

// Terms of the language table (assets/tables/README.md) for the screens' texts.
namespace Term {
inline constexpr int kRatingTitle = 1100, kRatingMessage = 1101, kRateUs = 1102, kPraiseTitle = 1103,
                     kPraiseMessage = 1104, kNotNow = 1105;
inline constexpr int kFeedback = 1110, kKindsHeading = 1111, kIdea = 1112, kComplaint = 1113, kOther = 1114,
                     kBug = 1115, kMessageHint = 1116, kContactHeading = 1117, kFacebook = 1118, kEmail = 1119,
                     kPhone = 1120, kOptional = 1121, kSend = 1122;
inline constexpr int kMoreGames = 1130, kMoreGamesDetail = 1131, kGet = 1132, kGamesOnTheirWay = 1133;
inline constexpr int kSdkTest = 1140, kCrashReports = 1141, kVibration = 1150, kShort = 1151, kMedium = 1152,
                     kLong = 1153, kAdsAndPayments = 1154, kRewarded = 1155, kPay = 1156, kScreens = 1157,
                     kRatingPrompt = 1158, kPraisePanel = 1159, kFeedbackForm = 1160;
}  // namespace Term

/// Shows `term` on `text` in the current language, and again when the language changes.
Text* Localized(Text* text, int term);
/// The same for a button's label.
SYButton* Localized(SYButton* button, int term);

/// A sprite of a downloaded icon (its pixels, pivot at the centre), or null for none.
std::shared_ptr<Sprite> IconSprite(const std::shared_ptr<IconPicture>& picture);
}  // namespace ServiceScreens
