/*
 * Draws small UI scenes on a software device and reads the pixels back, to check placement,
 * partial fills, group fading and text. The fixture installs the device and creates the canvas;
 * the tests add elements, call Frame and then sample the picture. Pixels must be read after Frame,
 * and offsets in pixels are a quarter of the canvas units given to the elements.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/render_system.h"
#include "platform/render/software_render_device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "ui_test_support.h"

namespace {

// A quarter-size screen: 0.25 pixel per canvas unit, 270 x 480 pixels.
class DrawTest : public UITest {
protected:
    DrawTest() {
        auto d = std::make_unique<SoftwareRenderDevice>(270, 480);
        // Ownership is moved to the render system below, so the pointer for reading pixels is
        // taken first.
        device = d.get();
        RenderSystem::Instance().SetDevice(std::move(d));
        canvas = UIBuilder::CreateCanvas("UICanvas");
    }
    Color32 At(int x, int y) const { return device->frame().GetPixel(x, y); }
    bool IsRed(int x, int y) const {
        Color32 c = At(x, y);
        // Limits instead of an exact match allow for small colour differences, while half-faded
        // red still fails.
        return c.r > 200 && c.g < 50 && c.b < 50;
    }
    SoftwareRenderDevice* device = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(DrawTest, ImagesLandWhereTheirRectanglesAre) {
    UIBuilder::CreateImage("Red", canvas->transform(), UIPlacement::Centered({0, 0}, {400, 400}), Color::red());
    Frame();
    EXPECT_TRUE(IsRed(135, 240));
    // 400 units are 100 pixels, so the square ends 50 pixels from the centre at (135, 240).
    // Samples at 48 and 52 pin that edge to within 2 pixels.
    EXPECT_TRUE(IsRed(135 - 48, 240 + 48));
    EXPECT_FALSE(IsRed(135 + 52, 240));
    EXPECT_FALSE(IsRed(135, 240 - 52));
}

TEST_F(DrawTest, FilledImagesShowTheirPart) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        bool lowerLeft, lowerRight, upperLeft, upperRight;
    };
    // The flags say which quarters must be red. Three quarters of a radial fill leave the lower
    // right empty, the last one reached going clockwise from the bottom.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f, true, false, true, false},
        {Image::FillMethod::Horizontal, 1, 0.5f, false, true, false, true},
        {Image::FillMethod::Vertical, 1, 0.5f, false, false, true, true},
        // From the bottom, clockwise on screen: the lower-left quarter first.
        {Image::FillMethod::Radial360, 0, 0.25f, true, false, false, false},
        {Image::FillMethod::Radial360, 0, 0.75f, true, false, true, true},
    };
    // One image serves all the cases, so each must set method, origin and amount.
    Image* image = UIBuilder::CreateImage("Fill", canvas->transform(), UIPlacement::Centered({0, 0}, {400, 400}), Color::red());
    image->type = Image::Type::Filled;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        Frame();
        // 30 pixels out on both axes is well inside a quarter, which is 50 pixels wide, and away
        // from the fill's borders.
        EXPECT_EQ(IsRed(135 - 30, 240 - 30), c.lowerLeft) << int(c.method) << " " << c.amount;
        EXPECT_EQ(IsRed(135 + 30, 240 - 30), c.lowerRight) << int(c.method) << " " << c.amount;
        EXPECT_EQ(IsRed(135 - 30, 240 + 30), c.upperLeft) << int(c.method) << " " << c.amount;
        EXPECT_EQ(IsRed(135 + 30, 240 + 30), c.upperRight) << int(c.method) << " " << c.amount;
    }
}

TEST_F(DrawTest, CanvasGroupAlphaFadesTheSubtree) {
    // The group sits on the canvas's own object, above the image, so the fade has to come down
    // from a parent.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    UIBuilder::CreateImage("White", canvas->transform(), UIPlacement::Stretch(), Color::white());
    group->alpha = 0.5f;
    Frame();
    Color32 c = At(10, 10);
    EXPECT_NEAR(c.r, 128, 2);  // half white over the black clear colour
    // The same scene is drawn again, which also shows that a changed alpha takes effect and the
    // earlier picture is cleared.
    group->alpha = 0;
    Frame();
    EXPECT_EQ(At(10, 10).r, 0);
}

TEST_F(DrawTest, TextDrawsInk) {
    Text* t = UIBuilder::CreateText("Title", canvas->transform(), "HHHH", 120, UIPlacement::Centered({0, 0}, {1000, 200}));
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::red();
    Frame();
    int red = 0;
    // The text block of 1000 by 200 units covers 250 by 50 pixels, which is exactly the area
    // scanned: x 10 to 259, y 215 to 264.
    for (int y = 215; y < 265; ++y)
        for (int x = 10; x < 260; ++x) red += IsRed(x, y);
    // 200 of 12500 pixels is a low bar: it proves that glyphs were drawn without depending on
    // their shapes.
    EXPECT_GT(red, 200);
    // Nothing outside the text's block.
    for (int x = 0; x < 270; ++x) EXPECT_FALSE(IsRed(x, 300));
}

}  // namespace
