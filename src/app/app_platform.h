#pragma once
// The platform the program runs on: a window (SDL, accelerated renderer, event pump) or a
// headless surface (software renderer, no display, dummy audio), and the frame loop for each.
#include <chrono>
#include <functional>
#include <string>

#include "app/app_options.h"

/// True when a display server can be reached: $DISPLAY or $WAYLAND_DISPLAY on desktop Linux
/// (other systems always have a screen).
bool DisplayAvailable();

/// Escape and the Android back key go back one screen through the installed handler; without
/// one they end the program (a watch on SDL's event queue asks the engine to quit). Needs SDL's
/// event subsystem.
void InstallQuitOnEscape();
void UninstallQuitOnEscape();
void SetBackHandler(std::function<void()> handler);

/// The frames a headless run draws when it is not told how many (two seconds at 60 fps).
inline constexpr int kDefaultHeadlessFrames = 120;
/// The game time an autoplay run may take: a quarter of an hour, more for a picture with many
/// strokes and regions (see Autoplay), never more than an hour.
inline constexpr int kAutoplaySeconds = 15 * 60;
inline constexpr int kAutoplayMaxSeconds = 60 * 60;
/// The frames an autoplay run may take at most: the longest time limit at 60 fps and a few
/// seconds more, so that a headless robot reaches its own time limit, and says so, first.
inline constexpr int kAutoplayFrameLimit = 60 * (kAutoplayMaxSeconds + 5);

/// When the program's statics were made, before main(): where start-up times are counted from.
std::chrono::steady_clock::time_point ProcessStart();

/// Sets up the chosen platform, loads `firstScene`, runs frames until the window closes,
/// Escape is pressed or `options.frames` have run, writes the screenshot if asked, and tears
/// everything down. Returns the process exit code.
int RunOnPlatform(const AppOptions& options, const std::string& firstScene);
