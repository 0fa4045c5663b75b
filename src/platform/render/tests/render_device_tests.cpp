#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/png_io.h"
#include "platform/render/sdl_render_device.h"
#include "platform/render/software_render_device.h"
#include "platform/render/sprite_mask.h"
#include "render_test_support.h"

namespace {
// Screen pixel (x, y), origin bottom-left, of the headless frame.
Color32 At(const SoftwareRenderDevice& d, int x, int y) { return d.frame().GetPixel(x, y); }

SoftwareRenderDevice& InstallSoftwareDevice(int w = 100, int h = 100) {
    auto owned = std::make_unique<SoftwareRenderDevice>(w, h);
    SoftwareRenderDevice& d = *owned;
    RenderSystem::Instance().SetDevice(std::move(owned));
    return d;
}

std::filesystem::path OutDir() {
    auto dir = std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "render";
    std::filesystem::create_directories(dir);
    return dir;
}

const Color32 kWhite(255, 255, 255), kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);
}  // namespace

TEST(SoftwareDeviceTest, PaintsTheSceneAtTheCameraMapping) {
    RenderTestScope scope;
    SoftwareRenderDevice& d = InstallSoftwareDevice();
    AddSquare("Blue", {0, 0, 0}, 1, kBlue);                      // pixels 40..60 both ways
    SpriteRenderer* red = AddSquare("Red", {3, 3, 0}, 1, kRed);   // pixels 70..90, top right
    red->color = Color(1, 1, 1, 0.5f);
    GameObject* arrow = GameObject::Create("Arrow");
    arrow->transform()->SetLocalPosition({-3, -3, 0});
    auto* tri = arrow->AddComponent<SpriteRenderer>();
    Mesh m;  // a right triangle filling the left half of a 2 x 2 box, flipped to the right
    m.vertices = {{-1, -1}, {0, -1}, {-1, 1}};
    m.colors.assign(3, kGreen);
    m.indices = {0, 1, 2};
    tri->sprite = Sprite::FromMesh(m, 100);
    tri->flipX = true;
    scope.engine.Frame();

    EXPECT_EQ(At(d, 5, 5), kWhite);                       // the camera's background
    EXPECT_EQ(At(d, 50, 50), kBlue);
    EXPECT_EQ(At(d, 41, 58), kBlue);
    EXPECT_EQ(At(d, 38, 50), kWhite);
    EXPECT_EQ(At(d, 80, 80), Color32(255, 128, 128));      // half-transparent red over white
    EXPECT_EQ(At(d, 28, 12), kGreen);                     // flipped: now right of x = -3
    EXPECT_EQ(At(d, 12, 12), kWhite);
    // Edges are antialiased: a pixel half covered by the blue square's edge is half blue.
    scope.camera->transform()->SetLocalPosition({0.05f, 0, -10});
    scope.engine.Frame();
    Color32 edge = At(d, 59, 50);  // the square's right edge now runs through this pixel
    EXPECT_NEAR(edge.b, 255, 1);
    EXPECT_NEAR(edge.r, 128, 2);
}

TEST(SoftwareDeviceTest, MaskedSpritesShowOnlyInsideTheirMasks) {
    RenderTestScope scope;
    SoftwareRenderDevice& d = InstallSoftwareDevice();
    GameObject* maskObject = GameObject::Create("Mask");
    maskObject->transform()->SetLocalPosition({-2, 0, 0});
    auto* mask = maskObject->AddComponent<SpriteMask>();
    mask->sprite = SquareSprite(1);  // pixels 20..40 x 40..60
    SpriteRenderer* inside = AddSquare("Inside", {}, 4, kRed, 1);
    inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    AddSquare("Plain", {2.5f, 0, 0}, 0.5f, kBlue, 0);  // pixels 70..80, untouched by the mask
    scope.engine.Frame();

    EXPECT_EQ(At(d, 30, 50), kRed);
    EXPECT_EQ(At(d, 50, 50), kWhite);
    EXPECT_EQ(At(d, 30, 65), kWhite);
    EXPECT_EQ(At(d, 75, 50), kBlue);
    // A mask with a custom range that leaves the renderer out hides it.
    mask->isCustomRangeActive = true;
    mask->backSortingOrder = 1;
    mask->frontSortingOrder = 3;
    scope.engine.Frame();
    EXPECT_EQ(At(d, 30, 50), kWhite);
}

TEST(SoftwareDeviceTest, ClipsItemsToTheirScissorRectangle) {
    EngineTestScope engine;
    SoftwareRenderDevice d(40, 40);
    Mesh m = SquareMesh(20, kRed);
    DrawList list;
    list.clearColor = Color::white();
    list.screenWidth = list.screenHeight = 40;
    DrawItem item;
    item.mesh = &m;
    item.toScreen = Affine2D::Translate({20, 20});
    item.clip = PixelRect{10, 0, 10, 40};
    list.Add(item);
    d.Render(list);
    EXPECT_EQ(d.frame().GetPixel(15, 5), kRed);
    EXPECT_EQ(d.frame().GetPixel(5, 5), kWhite);
    EXPECT_EQ(d.frame().GetPixel(25, 35), kWhite);
}

TEST(SoftwareDeviceTest, ScreenshotsArePngFilesWithTheTopRowFirst) {
    RenderTestScope scope(60, 40);
    auto path = (OutDir() / "software.png").string();
    std::filesystem::remove(path);
    {
        LogCapture log;
        EXPECT_FALSE(RenderSystem::Instance().Screenshot(path));  // no device yet
        EXPECT_TRUE(log.Contains(LogType::Error, "Screenshot"));
    }
    InstallSoftwareDevice(60, 40);
    AddSquare("Top", {0, 4.5f, 0}, 0.5f, kRed);  // the top row of the screen: pixels y 35..40
    scope.engine.Frame();
    ASSERT_TRUE(RenderSystem::Instance().Screenshot(path));
    PngImage img = PngIO::Read(path);
    ASSERT_EQ(img.width, 60);
    ASSERT_EQ(img.height, 40);
    EXPECT_EQ(img.pixels[size_t(39) * 60 + 30], kRed);  // row 0 of the image is the bottom
    EXPECT_EQ(img.pixels[size_t(0) * 60 + 30], kWhite);
    // The file itself stores the top row first: its first pixel row has the red square.
    std::vector<uint8_t> bytes = PngIO::Encode(img.width, img.height, img.pixels.data());
    PngImage again = PngIO::Decode(bytes.data(), bytes.size());
    EXPECT_EQ(again.pixels, img.pixels);
}

// The window device under SDL's dummy video driver (set by the test environment): no display,
// SDL's software renderer, no custom blend modes. What it checks is the geometry path, the
// texture uploads and the read-back of screenshots, on both ways of painting a frame: through
// the renderer, and on the CPU into the window's surface (what a CPU GL driver gets).
namespace {
using Frames = SdlRenderDevice::Options::Frames;
// An 80 x 60 window device under the dummy driver; null, with the reason, when there is none.
std::unique_ptr<SdlRenderDevice> DummyWindow(std::string& why, Frames frames) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "dummy") {
        why = "needs SDL_VIDEODRIVER=dummy";
        return nullptr;
    }
    SdlRenderDevice::Options o;
    o.width = 80;
    o.height = 60;
    o.frames = frames;
    auto d = SdlRenderDevice::Create(o, &why);
    if (d && d->cpuFrames() != (frames == Frames::Cpu)) {
        why = "the device did not paint the way it was asked to";
        return nullptr;
    }
    return d;
}

// A dummy-driver window device handed to the render system; null, with the reason in `why`,
// when SDL cannot make one.
SdlRenderDevice* InstallDummyWindow(std::string& why, Frames frames) {
    auto made = DummyWindow(why, frames);
    SdlRenderDevice* device = made.get();
    if (made) RenderSystem::Instance().SetDevice(std::move(made));
    return device;
}

// The window surface's pixel (x, y), origin bottom-left like the frame's.
Color32 SurfacePixel(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return Color32(0, 0, 0, 0);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(s->h - 1 - y) * size_t(s->pitch);
    uint32_t v = 0;
    std::memcpy(&v, row + size_t(x) * s->format->BytesPerPixel, std::min<size_t>(4, s->format->BytesPerPixel));
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return Color32(r, g, b);
}

class SdlDeviceTest : public ::testing::TestWithParam<Frames> {};
INSTANTIATE_TEST_SUITE_P(BothWays, SdlDeviceTest, ::testing::Values(Frames::Gpu, Frames::Cpu),
                         [](const auto& info) { return info.param == Frames::Cpu ? "Cpu" : "Gpu"; });

// Two overlapping squares in one translucent layer, spanning world x 2..5, y -3..-1 (pixels
// 52..70 x 12..24 of the 80 x 60 window, the overlap at x 58..64).
GameObject* AddTranslucentPair() {
    GameObject* pair = GameObject::Create("Pair");
    pair->transform()->SetLocalPosition({3, -2, 0});
    Mesh two = SquareMesh(1, Color32(255, 0, 0, 128));
    for (uint32_t i = 0; i < 4; ++i) two.vertices.push_back(two.vertices[i] + Vector2(1, 0));
    two.colors.assign(8, Color32(255, 0, 0, 128));
    two.indices.insert(two.indices.end(), {4, 5, 6, 4, 6, 7});
    pair->AddComponent<SpriteRenderer>()->sprite = Sprite::FromMesh(two, 100);
    return pair;
}
}  // namespace

TEST_P(SdlDeviceTest, RendersAndReadsBackUnderTheDummyDriver) {
    RenderTestScope scope(80, 60);
    std::string error;
    SdlRenderDevice* window = InstallDummyWindow(error, GetParam());
    ASSERT_TRUE(window) << "no SDL window under the dummy driver: " << error;
    AddSquare("Blue", {0, 0, 0}, 1, kBlue);
    // A translucent layer is blended once: its overlap shows no darker than the rest.
    AddTranslucentPair();
    auto texture = std::make_shared<Texture>(8, 8);
    texture->Fill(kGreen);
    texture->filterMode = FilterMode::Point;
    GameObject* pic = GameObject::Create("Picture");
    pic->transform()->SetLocalPosition({-4, 3, 0});  // 6 pixels per unit: pixels 13..19 x 45..51
    auto* picture = pic->AddComponent<SpriteRenderer>();
    picture->sprite = Sprite::Create(texture, Rect(0, 0, 8, 8), {0.5f, 0.5f}, 8);  // 1 x 1 unit
    scope.engine.Frame();
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, kRed);  // the top-left quarter
    texture->Apply();
    scope.engine.Frame();

    auto path = (OutDir() / "sdl.png").string();
    ASSERT_TRUE(RenderSystem::Instance().Screenshot(path));
    PngImage img = PngIO::Read(path);
    ASSERT_EQ(img.width, 80);
    ASSERT_EQ(img.height, 60);
    auto px = [&](int x, int y) { return img.pixels[size_t(y) * 80 + size_t(x)]; };
    EXPECT_EQ(px(40, 30), kBlue);
    EXPECT_EQ(px(5, 5), kWhite);
    EXPECT_EQ(px(30, 31), kWhite);
    EXPECT_EQ(px(18, 46), kGreen);
    EXPECT_EQ(px(14, 50), kRed);  // changed after the first upload
    // The pair spans world x 2..5, y -3..-1: pixels 52..70 x 12..24; overlap at x 58..64.
    EXPECT_EQ(px(61, 18), px(55, 18));
    EXPECT_NEAR(px(55, 18).g, 127, 1);
    EXPECT_EQ(px(55, 18).r, 255);
    if (GetParam() == Frames::Cpu) {
        // What the window shows is the frame, the right way up.
        for (auto [x, y] : {std::pair{40, 30}, {5, 5}, {18, 46}, {14, 50}, {55, 18}})
            EXPECT_EQ(SurfacePixel(window->window(), x, y), px(x, y)) << x << "," << y;
    }
}

// When the driver cannot make the scratch target a translucent layer is blended in, the frame
// is still painted: the layer goes straight onto it (its overlap blended twice), with one
// logged line however many frames ask again.
TEST(SdlDeviceTest, ATranslucentLayerWithoutItsScratchTargetIsDrawnStraightOn) {
    RenderTestScope scope(80, 60);
    std::string error;
    auto made = DummyWindow(error, Frames::Gpu);  // scratch targets are the renderer's
    ASSERT_TRUE(made) << "no SDL window under the dummy driver: " << error;
    made->RefuseScratchTargetsForTests(true);
    RenderSystem& rs = RenderSystem::Instance();
    rs.SetDevice(std::move(made));
    LogCapture log;
    AddSquare("Blue", {0, 0, 0}, 1, kBlue);
    GameObject* pair = AddTranslucentPair();
    for (int frame = 0; frame < 4; ++frame) {
        // Moved each frame, so that each frame paints the layer again.
        pair->transform()->SetLocalPosition({3, -2 + 0.01f * float((frame + 1) % 2), 0});
        scope.engine.Frame();
        ASSERT_TRUE(rs.lastFramePainted()) << "frame " << frame;
    }
    const auto path = (OutDir() / "sdl_no_scratch.png").string();
    ASSERT_TRUE(rs.Screenshot(path));
    PngImage img = PngIO::Read(path);
    ASSERT_EQ(img.width, 80);
    auto px = [&](int x, int y) { return img.pixels[size_t(y) * 80 + size_t(x)]; };
    EXPECT_EQ(px(40, 30), kBlue);
    EXPECT_EQ(px(5, 5), kWhite);
    // The layer at its alpha (SDL's triangles may meet on a pixel or two of their diagonal).
    const Color32 layer = px(55, 17);
    EXPECT_GE(int(layer.r), 250);
    EXPECT_NEAR(int(layer.g), 127, 3);
    EXPECT_LT(int(px(61, 17).g), 100);  // its overlap, blended twice
    EXPECT_EQ(log.Count("cannot make a scratch target"), 1);
    EXPECT_EQ(log.Count("Render:"), 1) << "one line in all";
}

// Frames that would paint the same picture are not painted; a change paints again, and in the
// window only the changed box is repainted, with the same result as a whole frame.
TEST_P(SdlDeviceTest, UnchangedFramesAreSkippedAndChangedBoxesRepaintedAlike) {
    RenderTestScope scope(80, 60);
    std::string error;
    SdlRenderDevice* device = InstallDummyWindow(error, GetParam());
    ASSERT_TRUE(device) << "no SDL window under the dummy driver: " << error;
    RenderSystem& rs = RenderSystem::Instance();
    AddSquare("Still", {-2, 0, 0}, 1, kBlue);
    SpriteRenderer* moving = AddSquare("Moving", {2, 1, 0}, 0.5f, kRed, 1);
    SpriteRenderer* corner = AddSquare("Corner", {-3.5f, 2.3f, 0}, 0.25f, kRed, 1);
    scope.engine.Frame();
    EXPECT_TRUE(rs.lastFramePainted());
    scope.engine.Frame();
    EXPECT_FALSE(rs.lastFramePainted());  // the same picture
    moving->transform()->SetLocalPosition({2.5f, -1.5f, 0});
    scope.engine.Frame();
    EXPECT_TRUE(rs.lastFramePainted());
    EXPECT_LT(device->lastRepaintedShare(), 0.5);  // the square's old and new places only
    // Two changes at opposite corners: painted apart, not with all that lies between them.
    moving->transform()->SetLocalPosition({3, -2, 0});
    corner->transform()->SetLocalPosition({-3.5f, 2.1f, 0});
    scope.engine.Frame();
    EXPECT_TRUE(rs.lastFramePainted());
    if (GetParam() == Frames::Cpu) {
        EXPECT_LT(device->lastRepaintedShare(), 0.2);
    }
    const auto partial = (OutDir() / "sdl_partial.png").string();
    ASSERT_TRUE(rs.Screenshot(partial));

    // The same final scene painted whole by a fresh device.
    if (GetParam() == Frames::Cpu) {
        // Only the changed box went to the window, and the window shows the whole new frame.
        PngImage shot = PngIO::Read(partial);
        ASSERT_FALSE(shot.empty());
        for (int y = 0; y < 60; y += 3)
            for (int x = 0; x < 80; x += 3)
                ASSERT_EQ(SurfacePixel(device->window(), x, y), shot.pixels[size_t(y) * 80 + size_t(x)]) << x << "," << y;
    }
    auto fresh = DummyWindow(error, GetParam());
    ASSERT_TRUE(fresh) << error;
    rs.SetDevice(std::move(fresh));
    scope.engine.Frame();
    EXPECT_DOUBLE_EQ(rs.device()->lastRepaintedShare(), 1.0);
    const auto whole = (OutDir() / "sdl_whole.png").string();
    ASSERT_TRUE(rs.Screenshot(whole));
    PngImage a = PngIO::Read(partial), b = PngIO::Read(whole);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.pixels, b.pixels);
}

// An overlay (the debug console) may change while the game's picture does not: every frame is
// shown again, the overlay drawn on it, as long as one is set.
TEST_P(SdlDeviceTest, AnOverlayIsDrawnOnEveryFrame) {
    RenderTestScope scope(80, 60);
    std::string error;
    SdlRenderDevice* device = InstallDummyWindow(error, GetParam());
    ASSERT_TRUE(device) << "no SDL window under the dummy driver: " << error;
    RenderSystem& rs = RenderSystem::Instance();
    AddSquare("Still", {0, 0, 0}, 1, kBlue);
    scope.engine.Frame();
    scope.engine.Frame();
    EXPECT_FALSE(rs.lastFramePainted());  // the same picture, nothing over it
    int drawn = 0;
    device->overlay = [&drawn] { ++drawn; };
    scope.engine.Frame();
    scope.engine.Frame();
    EXPECT_TRUE(rs.lastFramePainted());
    EXPECT_EQ(drawn, 2);
    device->overlay = nullptr;
    scope.engine.Frame();
    EXPECT_FALSE(rs.lastFramePainted());
    EXPECT_EQ(drawn, 2);
}

// Painting on the CPU, the overlay (the debug console) draws through SDL's renderer on the
// window's surface over the frame; once it is gone the frame shows whole again.
TEST(SdlCpuFramesTest, OverlayDrawsOverTheFrameAndLeavesNoTrace) {
    RenderTestScope scope(80, 60);
    std::string error;
    SdlRenderDevice* device = InstallDummyWindow(error, Frames::Cpu);
    ASSERT_TRUE(device) << "no SDL window under the dummy driver: " << error;
    ASSERT_TRUE(device->renderer());
    SpriteRenderer* moving = AddSquare("Blue", {0, 0, 0}, 1, kBlue);
    device->overlay = [device] {
        SDL_SetRenderDrawColor(device->renderer(), 0, 255, 0, 255);
        const SDL_Rect r{0, 0, 10, 10};  // top-left corner
        SDL_RenderFillRect(device->renderer(), &r);
    };
    scope.engine.Frame();
    EXPECT_EQ(SurfacePixel(device->window(), 5, 55), kGreen);
    EXPECT_EQ(SurfacePixel(device->window(), 40, 30), kBlue);
    device->overlay = nullptr;
    moving->transform()->SetLocalPosition({0.5f, 0, 0});  // a small change: a small box repaints
    scope.engine.Frame();
    EXPECT_EQ(SurfacePixel(device->window(), 5, 55), kWhite);
}

// A resized window gets a new surface: CPU frames follow it, painted whole at the new size.
TEST(SdlCpuFramesTest, FramesFollowAResizedWindow) {
    RenderTestScope scope(80, 60);
    std::string error;
    SdlRenderDevice* device = InstallDummyWindow(error, Frames::Cpu);
    ASSERT_TRUE(device) << "no SDL window under the dummy driver: " << error;
    RenderSystem& rs = RenderSystem::Instance();
    AddSquare("Blue", {0, 0, 0}, 1, kBlue);
    scope.engine.Frame();
    SDL_SetWindowSize(device->window(), 100, 70);
    SDL_PumpEvents();
    scope.engine.Frame();
    ASSERT_EQ(device->size(), Vector2Int(100, 70));
    EXPECT_DOUBLE_EQ(device->lastRepaintedShare(), 1.0);
    const auto path = (OutDir() / "sdl_cpu_resized.png").string();
    ASSERT_TRUE(rs.Screenshot(path));
    PngImage img = PngIO::Read(path);
    ASSERT_EQ(img.width, 100);
    ASSERT_EQ(img.height, 70);
    for (int y = 0; y < 70; y += 7)
        for (int x = 0; x < 100; x += 9)
            ASSERT_EQ(SurfacePixel(device->window(), x, y), img.pixels[size_t(y) * 100 + size_t(x)]) << x << "," << y;
}
