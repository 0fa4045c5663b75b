#pragma once
// Where a frame's draw list is painted. Two implementations:
//  - `SdlRenderDevice`: a window with SDL's accelerated renderer, for play;
//  - `SoftwareRenderDevice`: an offscreen RGBA surface painted by the software rasterizer,
//    for headless runs, tests and deterministic screenshots (no display needed).
// Both take the same `DrawList` (screen pixels, origin bottom-left) and give the same picture
// up to antialiasing details.
#include <string>

#include "platform/core/vector2.h"

class DrawList;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// Size of the screen the device shows, in pixels. For a window this follows resizes.
    virtual Vector2Int size() const = 0;
    /// Clears to the list's colour, paints every item in order and shows the result.
    virtual void Render(const DrawList& list) = 0;
    /// Writes the last rendered frame as a PNG file (top row of the picture first). False, with
    /// a logged error, when nothing was rendered yet or the file cannot be written.
    virtual bool Screenshot(const std::string& path) = 0;
    /// True when what the device shows was lost or must be redrawn even for an unchanged frame
    /// (a window exposed or resized). Frames that would paint the same picture are skipped
    /// otherwise.
    virtual bool NeedsRepaint() { return false; }
    /// Share of the target the last Render painted again (1: all of it; less when only a
    /// changed region was).
    virtual double lastRepaintedShare() const { return 1; }
    /// "sdl" or "software": for logs.
    virtual const char* name() const = 0;
};
