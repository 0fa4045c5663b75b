#pragma once
// The house style as numbers: colours, type sizes, spacing, safe margins and touch sizes that
// every screen of the game uses. All sizes are canvas units (the canvas is 1080 units wide).
//
//   paper      warm background of every screen          ink        text and outlines
//   accent     the main action of a screen (white text on it reads at >= 4.5:1)
//   secondary  quiet buttons (ink text on it)            card       panels and list entries
//
// Keep to the 8-unit grid (kSpace*); keep everything tappable out of the safe margin
// (kSafeSide at the left and right, kSafeTopBottom at the top and bottom) and at least
// kMinHit x kMinHit big.
#include "platform/core/color.h"

namespace UIStyle {

constexpr Color Rgb(int r, int g, int b, float a = 1) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, a}; }

inline constexpr Color kPaper = Rgb(0xF7, 0xF4, 0xEC);
inline constexpr Color kPaperDeep = Rgb(0xEE, 0xE8, 0xDA);
inline constexpr Color kInk = Rgb(0x2B, 0x2B, 0x33);
inline constexpr Color kInkSoft = Rgb(0x6B, 0x68, 0x72);
inline constexpr Color kAccent = Rgb(0xD9, 0x48, 0x2B);     // vermilion; white on it 4.6:1
inline constexpr Color kSecondary = Rgb(0xE9, 0xE3, 0xD3);  // quiet buttons, ink on it
inline constexpr Color kCard = Rgb(0xFF, 0xFD, 0xF8);
inline constexpr Color kSuccess = Rgb(0x2E, 0x8B, 0x57);
inline constexpr Color kTrack = Rgb(0xDE, 0xD8, 0xC8);      // empty bars and switches
inline constexpr Color kScrim = Rgb(0x2B, 0x2B, 0x33, 0.45f);  // behind a modal panel
inline constexpr Color kWhite{1, 1, 1, 1};

// Type sizes; nothing smaller than kMinText.
inline constexpr float kTitle = 72;
inline constexpr float kHeading = 56;
inline constexpr float kBody = 44;
inline constexpr float kCaption = 36;
inline constexpr float kMinText = 32;

// Spacing.
inline constexpr float kSpace1 = 8, kSpace2 = 16, kSpace3 = 24, kSpace4 = 32, kSpace6 = 48, kSpace8 = 64;

// Safe margin and touch.
inline constexpr float kSafeSide = 48;
inline constexpr float kSafeTopBottom = 96;
inline constexpr float kMinHit = 132;

// Shapes: corner radius of buttons and cards, the darker bottom edge of a button.
inline constexpr float kRadius = 28;
inline constexpr float kButtonEdge = 6;
inline constexpr float kButtonHeight = 144;

// Motion (seconds).
inline constexpr float kPressDown = 0.08f;
inline constexpr float kPressUp = 0.12f;
inline constexpr float kPressScale = 0.94f;
inline constexpr float kPanelIn = 0.3f;
inline constexpr float kPanelOut = 0.2f;

}  // namespace UIStyle
