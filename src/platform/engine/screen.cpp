#include "platform/engine/screen.h"

#include <atomic>

#include "platform/core/log.h"
#include "platform/core/string_format.h"

namespace {
// Read from any thread (the ads SDK's callbacks may ask), written on the main thread.
std::atomic<int> g_width{1080}, g_height{1920}, g_generation{0};
std::atomic<float> g_dpi{0.0f};
}  // namespace

int Screen::width() { return g_width.load(std::memory_order_relaxed); }
int Screen::height() { return g_height.load(std::memory_order_relaxed); }
float Screen::dpi() { return g_dpi.load(std::memory_order_relaxed); }
int Screen::sizeGeneration() { return g_generation.load(std::memory_order_relaxed); }

void Screen::SetSize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        // A minimised window reports 0 × 0; the last real size stays meaningful for layouts.
        Debug::Log(FormatIndexed("Screen: ignoring the empty size {0} x {1}", widthPixels, heightPixels));
        return;
    }
    if (widthPixels == width() && heightPixels == height()) return;
    g_width = widthPixels;
    g_height = heightPixels;
    ++g_generation;
}

void Screen::SetDpi(float dotsPerInch) { g_dpi = dotsPerInch > 0 ? dotsPerInch : 0.0f; }
