/*
 * Draws a page of widgets into a software frame buffer and checks the colour at chosen points. The
 * fixture installs a 540 x 960 device before creating the canvas and keeps a raw pointer to it for
 * reading pixels. Checks use canvas units from the centre, which one helper converts to pixels,
 * while another compares colours with a tolerance.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/png_io.h"
#include "platform/render/render_system.h"
#include "platform/render/software_render_device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "../../ui/tests/ui_test_support.h"

namespace {

// Every widget of the kit on one paper page, drawn by the software renderer at 540 x 960 and
// written to the build folder (uikit_sheet.png) so the style can be looked at.
class SheetTest : public UITest {
protected:
    SheetTest() {
        auto d = std::make_unique<SoftwareRenderDevice>(540, 960);
        // Taken before the move: the render system owns the device from then on, so this pointer
        // is valid only while that device lives.
        device = d.get();
        Screen::SetSize(540, 960);
        RenderSystem::Instance().SetDevice(std::move(d));
        canvas = UIBuilder::CreateCanvas("UICanvas");
    }
    Color32 At(Vector2 canvasPoint) const {
        // canvas units from the centre -> pixels (0.5 per unit)
        return device->frame().GetPixel(int(270 + canvasPoint.x * 0.5f), int(480 + canvasPoint.y * 0.5f));
    }
    SoftwareRenderDevice* device = nullptr;
    Canvas* canvas = nullptr;
};

// Alpha is ignored, and by default each channel may differ by up to 6 steps of 255.
bool Near(Color32 a, Color b, int tolerance = 6) {
    Color32 c(b);
    return std::abs(a.r - c.r) <= tolerance && std::abs(a.g - c.g) <= tolerance && std::abs(a.b - c.b) <= tolerance;
}

TEST_F(SheetTest, WidgetsDrawInTheHouseColours) {
    Transform* p = canvas->transform();
    // Created first so that it lies under the later siblings.
    UIBuilder::CreateImage("Paper", p, UIPlacement::Stretch(), UIStyle::kPaper)->raycastTarget = false;
    UIKit::CreateLabel("Title", p, "Trace & Colour", UIStyle::kTitle, UIPlacement::Centered({0, 760}, {900, 110}),
                       UIStyle::kInk, true);
    UIKit::CreateLabel("Body", p, "A rounded face for Latin text, 中文使用匹配的字体。", UIStyle::kBody,
                       UIPlacement::Centered({0, 600}, {900, 140}));
    UIKit::CreateButton("Primary", p, UIPlacement::Centered({0, 380}, {560, 144}), "Continue");
    UIKit::CreateButton("Secondary", p, UIPlacement::Centered({0, 200}, {560, 144}), "Later", ButtonKind::Secondary);
    const char* icons[] = {"home", "undo", "settings", "skip", "close", "debug"};
    // Centres run from -400 to 400 in steps of 160, leaving 28 between buttons 132 wide.
    for (int i = 0; i < 6; ++i)
        UIKit::CreateIconButton(icons[i], p, UIPlacement::Centered({-400 + 160 * float(i), 0}, {132, 132}), icons[i]);
    UIKit::CreateSwitch("On", p, UIPlacement::Centered({-120, -200}, {180, 132}), true);
    UIKit::CreateSwitch("Off", p, UIPlacement::Centered({120, -200}, {180, 132}), false);
    Image* bar = UIKit::CreateProgressBar("Bar", p, UIPlacement::Centered({0, -380}, {700, 40}));
    bar->fillAmount = 0.6f;
    UIKit::CreateCard("Card", p, UIPlacement::Centered({0, -640}, {900, 300}));
    scope.AdvanceSeconds(0.5);

    // The button spans x -280 to 280, so this point is 50 inside its left end, away from the
    // middle. It reads pixel (155, 675).
    EXPECT_TRUE(Near(At({-230, 390}), UIStyle::kAccent)) << "primary button face";
    EXPECT_TRUE(Near(At({-230, 210}), UIStyle::kSecondary)) << "secondary button face";
    // The bar runs from -350 to 350, and 0.6 of that ends at 70, between this point and the next.
    EXPECT_TRUE(Near(At({-330, -380}), UIStyle::kAccent)) << "filled part of the bar";
    EXPECT_TRUE(Near(At({300, -380}), UIStyle::kTrack)) << "empty part of the bar";
    EXPECT_TRUE(Near(At({-520, -900}), UIStyle::kPaper)) << "page";
    EXPECT_TRUE(Near(At({0, -640}), UIStyle::kCard)) << "card";
    // EXPECT failures do not stop the test, so the picture is written even when a colour is wrong.
    PngIO::Write(std::string(GAME_BINARY_DIR) + "/uikit_sheet.png", device->frame());
}

}  // namespace
