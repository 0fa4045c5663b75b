#pragma once
// The command line of the game program:
//   drawgame [--headless] [--frames N] [--screenshot out.png] [--assets DIR]
//            [--width W] [--height H] [--debug] [--screens DIR]
// --headless      paint offscreen with the software renderer; no display, no audio device
// --frames N      stop after N frames (headless without it: a bounded default)
// --screenshot F  write the last frame as a PNG file F before exiting
// --assets DIR    the read-only data folder (pictures, tables, sprites, sounds)
// --panel NAME    open a services' screen over the game: rating, praise, feedback, games, sdk
// --realtime      headless frames at the wall clock's pace (for runs that wait on servers)
// --width/--height  the window or offscreen surface size in pixels (default 540 x 960, a
//                   phone's portrait shape)
// --frame-stats F   write a frame-time report (see FrameStats) to F
// --debug         the Debug run mode (debug button and panel, console, all log lines); a
//                 player's start is Release
// --screens DIR   with --headless: a PNG of every screen and panel, at three screen shapes and
//                 in every language, into DIR, then exit
// --quit-after N  with --autoplay: the robot stops after N strokes or regions, as a player
//                 closing the app would; the next run goes on from there
// --linger S      with --autoplay: the robot stays S more seconds on the completion screen
//                 before it quits (to measure the screen held still with --frame-stats)
// --gallery-export DIR  every finished picture of the gallery as a PNG into DIR, then exit
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::optional<int> frames;
    std::string screenshotPath;
    std::string assetsDir;
    int width = 540;
    int height = 960;
    bool help = false;
    /// The small demo scene instead of the game.
    bool demo = false;
    /// A robot plays the level (see Autoplay); the exit code says whether it finished.
    bool autoplay = false;
    /// Play this picture of the data folder instead of the album's level.
    std::optional<int> svgId;
    /// Play this SVG file from anywhere.
    std::string svgFile;
    /// With autoplay: a PNG of every few frames into this folder.
    std::string framesDir;
    /// Fill mode: "hand" (rub with the brush) or "auto" (hold to follow the fill path).
    std::string fill = "hand";
    /// Strokes may be drawn on past their end.
    bool drawContinue = false;
    /// With autoplay: "right" picks each region's own colour; "mixed" (the default) picks
    /// another candidate for every other region.
    std::string pick = "mixed";
    /// With autoplay: the finished picture alone (drawing zone only, at the picture's own size)
    /// as a PNG.
    std::string pictureOutPath;
    /// The Debug run mode instead of Release.
    bool debug = false;
    /// Write the screen gallery into this folder and exit.
    std::string screensDir;
    /// --width or --height was given.
    bool sizeGiven = false;
    /// A services' screen to open over the game once it is up (see ServicePanelTemplate).
    std::string panel;
    /// Headless frames keep the pace of the wall clock (1/60 s each) instead of running flat out.
    bool realtime = false;
    /// Where to write the frame-time report; empty: none.
    std::string frameStatsPath;
    /// With autoplay: stop after this many strokes or regions, as if the app were closed
    /// (0: play to the end).
    int quitAfter = 0;
    /// With autoplay: seconds the robot stays on the completion screen after it has settled.
    int lingerSeconds = 0;
    /// Write every finished picture of the gallery as a PNG into this folder and exit.
    std::string galleryExportDir;
};

struct ParsedOptions {
    AppOptions options;
    /// Empty when the command line was understood; otherwise what was wrong with it.
    std::string error;
};

ParsedOptions ParseAppOptions(const std::vector<std::string>& args);
/// The template of a services' screen by its --panel name (rating, praise, feedback, games,
/// sdk), or null.
const char* ServicePanelTemplate(const std::string& name);
/// The usage text printed for --help and after a command-line error.
std::string AppUsage();
