#pragma once
// Texts of the screens: every one is a term of the language table (see
// assets/tables/README.md for the terms each screen reads).
#include <string>
#include <vector>

#include "platform/uikit/ui_kit.h"

class Text;
class Transform;

namespace ScreenText {

// Interface terms.
inline constexpr int kLoading = 1001, kOffline = 1002, kOfflineDetail = 1003;
inline constexpr int kAlbums = 1010, kQuitQuestion = 1011, kQuitDetail = 1012, kQuit = 1013, kStay = 1014;
inline constexpr int kSettings = 1020, kMusic = 1021, kSound = 1022, kVibration = 1023, kLanguage = 1024;
inline constexpr int kLanguageNameEn = 1025, kLanguageNameZh = 1026;
inline constexpr int kColourSymbols = 1070;
inline constexpr int kLevelTitle = 1030, kSvgTitle = 1031, kTapGuide = 1032, kSlideGuide = 1033, kDone = 1034,
                     kSkip = 1035, kColorGuide = 1036;
inline constexpr int kTestAd = 1040, kTestAdDetail = 1041, kWatch = 1042, kClose = 1043, kSecondsLeft = 1044,
                     kRewarded = 1045, kInterstitial = 1046;
inline constexpr int kDebugPanel = 1050, kDebugSvg = 1051, kDebugLevel = 1052, kDebugSpeed = 1053,
                     kDebugAb = 1054, kDebugAds = 1055, kDebugOpen = 1056, kDebugSave = 1057, kDebugClear = 1058;
// Child mode: its settings rows, the parental gate, the test ad's targeting line.
inline constexpr int kChildMode = 1170, kShareData = 1171, kGateTitle = 1172, kGateQuestion = 1173, kGateHint = 1174,
                     kGateWrong = 1175, kAdChildDirected = 1176, kAdPersonalised = 1177, kGateClear = 1178;

/// The term's text in the current language, "{0}"... filled from `args`.
std::string Get(int term, const std::vector<std::string>& args = {});

/// A house-style label that shows `term` and follows changes of language.
Text* Label(const std::string& name, Transform* parent, int term, float size, const UIPlacement& place,
            Color color = UIStyle::kInk, bool bold = false, TextAnchor alignment = TextAnchor::MiddleCenter,
            std::vector<std::string> args = {});
/// A house-style button whose label shows `term`.
SYButton* Button(const std::string& name, Transform* parent, const UIPlacement& place, int term,
                 ButtonKind kind = ButtonKind::Primary);

}  // namespace ScreenText
