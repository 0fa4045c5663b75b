#pragma once
// The size of the screen (the window's drawable area, or the offscreen surface when headless),
// in pixels. The render backend sets it when it creates its surface and the event pump when the
// window changes size. Until then it answers a phone portrait screen of 1080 × 1920, so layout
// maths never divides by zero.
class Screen final {
public:
    static int width();
    static int height();
    /// Pixels per inch as the platform reports it; 0 when unknown.
    static float dpi();

    static void SetSize(int widthPixels, int heightPixels);
    static void SetDpi(float dotsPerInch);
    /// Changes whenever the size changes, so layouts can notice a resize cheaply.
    static int sizeGeneration();
};
