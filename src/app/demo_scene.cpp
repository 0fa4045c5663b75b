/*
 * Builds a small animated scene from shapes and pictures computed in code. The mesh helpers return
 * triangle lists with one colour per vertex, the texture helpers fill pixels, and AddSprite turns
 * either into an object with a position and a sorting order. BuildDemoScene places these from back
 * to front and starts endless tweens on some of them. Sizes and positions are in world units, and
 * the sorting order, not z, decides what covers what.
 */
#include "app/demo_scene.h"

#include <cmath>
#include <memory>

#include "platform/core/math.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"

namespace {
// Turns texture pixels into world units: the card of 150 x 190 pixels becomes 1.5 x 1.9 units.
constexpr float kPixelsPerUnit = 100.0f;

// A triangle fan: vertex 0 is the centre and vertices 1 to segments are the rim. The modulo closes
// the circle: with 64 segments the last triangle is 0, 64, 1. When centre and rim differ in
// colour, the colour runs from one to the other.
Mesh Disc(float radius, Color32 centre, Color32 rim, int segments = 64) {
    Mesh m;
    m.vertices.push_back({0, 0});
    m.colors.push_back(centre);
    for (int i = 0; i < segments; ++i) {
        float a = 2 * Mathf::PI * float(i) / float(segments);
        m.vertices.push_back({radius * std::cos(a), radius * std::sin(a)});
        m.colors.push_back(rim);
        m.indices.insert(m.indices.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % segments)});
    }
    return m;
}

// Each step adds an inner vertex (even index) and an outer one (odd index), and joins them to the
// next pair with two triangles. The last pair joins the first: with 64 segments, step 63 uses
// vertices 126 and 127 with 0 and 1.
Mesh Ring(float inner, float outer, Color32 color, int segments = 64) {
    Mesh m;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * Mathf::PI * float(i) / float(segments);
        Vector2 d{std::cos(a), std::sin(a)};
        m.vertices.push_back(d * inner);
        m.vertices.push_back(d * outer);
        m.colors.insert(m.colors.end(), {color, color});
        uint32_t a0 = uint32_t(2 * i), a1 = a0 + 1, b0 = uint32_t(2 * ((i + 1) % segments)), b1 = b0 + 1;
        m.indices.insert(m.indices.end(), {a0, a1, b1, a0, b1, b0});
    }
    return m;
}

// A fan like Disc whose rim alternates between the two radii, so it has twice as many rim vertices
// as points. It starts at a quarter turn, which puts a tip straight up; with 5 points the rim
// vertices are 36 degrees apart.
Mesh Star(int points, float outer, float inner, Color32 color) {
    Mesh m;
    m.vertices.push_back({0, 0});
    m.colors.push_back(color);
    const int n = points * 2;
    for (int i = 0; i < n; ++i) {
        float a = Mathf::PI / 2 + Mathf::PI * float(i) / float(points);
        float r = i % 2 == 0 ? outer : inner;
        m.vertices.push_back({r * std::cos(a), r * std::sin(a)});
        m.colors.push_back(color);
        m.indices.insert(m.indices.end(), {0u, uint32_t(1 + i), uint32_t(1 + (i + 1) % n)});
    }
    return m;
}

// The corners run anticlockwise from (x0, y0) when x0 < x1 and y0 < y1, and the two triangles
// share the diagonal from corner 0 to corner 2.
Mesh Quad(float x0, float y0, float x1, float y1, Color32 color) {
    Mesh m;
    m.vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    m.colors.assign(4, color);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// The upper half of an ellipse, flat side down at y = 0.
Mesh Hill(float halfWidth, float height, Color32 color, int segments = 48) {
    Mesh m;
    m.vertices.push_back({0, 0});
    m.colors.push_back(color);
    // The arc is open, so it needs one vertex more than it has segments and no wrap-around. The
    // first triangle waits for the second rim vertex: i = 1 gives 0, 1, 2. With 48 segments that
    // makes 50 vertices and 48 triangles.
    for (int i = 0; i <= segments; ++i) {
        float a = Mathf::PI * float(i) / float(segments);
        m.vertices.push_back({halfWidth * std::cos(a), height * std::sin(a)});
        m.colors.push_back(color);
        if (i > 0) m.indices.insert(m.indices.end(), {0u, uint32_t(i), uint32_t(i + 1)});
    }
    return m;
}

// Overlapping discs in ONE layer: a translucent layer is blended as a whole, so the overlaps
// must not show darker than the rest.
Mesh Cloud(Color32 color) {
    Mesh m;
    const Vector2 centres[] = {{-0.55f, 0}, {0, 0.22f}, {0.5f, 0.05f}, {0.1f, -0.12f}};
    const float radii[] = {0.4f, 0.5f, 0.42f, 0.38f};
    for (int d = 0; d < 4; ++d) {
        Mesh disc = Disc(radii[d], color, color, 40);
        // Taken before this disc's vertices are added, because its own indices start at 0 again. A
        // disc of 40 segments has 41 vertices, so the four bases are 0, 41, 82 and 123; without
        // them every triangle would use the first disc's vertices.
        uint32_t base = uint32_t(m.vertices.size());
        for (Vector2 v : disc.vertices) m.vertices.push_back(v + centres[d]);
        m.colors.insert(m.colors.end(), disc.colors.begin(), disc.colors.end());
        for (uint32_t i : disc.indices) m.indices.push_back(base + i);
    }
    return m;
}

// Shapes are built of one-colour layers: each layer is antialiased as a whole, so the
// triangles inside it show no seams.
Mesh Sun() {
    Mesh m = Disc(0.75f, Color32(255, 196, 70), Color32(255, 196, 70));
    // Appended second so that the smaller, lighter disc lies on top of the larger one.
    m.Append(Disc(0.55f, Color32(255, 226, 120), Color32(255, 226, 120)));
    return m;
}

// A pencil lying along +x: a striped body, a wooden cone and a graphite point; the pivot at
// the point, where it would draw.
Mesh Pencil() {
    Mesh m;
    // From the blunt end the parts meet at x = -2.7, -2.45, -2.2 and -0.55, and the cone ends at
    // 0. A changed length must be carried over to the neighbouring part, or a gap opens.
    m.Append(Quad(-2.2f, -0.16f, -0.55f, 0.16f, Color32(240, 170, 50)));
    m.Append(Quad(-2.2f, 0.02f, -0.55f, 0.09f, Color32(250, 200, 90)));
    m.Append(Quad(-2.45f, -0.16f, -2.2f, 0.16f, Color32(210, 210, 220)));
    m.Append(Quad(-2.7f, -0.16f, -2.45f, 0.16f, Color32(235, 125, 145)));
    Mesh cone;
    cone.vertices = {{-0.55f, -0.16f}, {-0.55f, 0.16f}, {0, 0}};
    cone.colors.assign(3, Color32(232, 200, 150));
    cone.indices = {0, 1, 2};
    m.Append(cone);
    Mesh lead;
    // The point follows the slope of the cone: the cone is 0.16 high at 0.55 from the tip, so at
    // 0.2 it is 0.16 * 0.2 / 0.55 = 0.058.
    lead.vertices = {{-0.2f, -0.058f}, {-0.2f, 0.058f}, {0, 0}};
    lead.colors.assign(3, Color32(60, 60, 70));
    lead.indices = {0, 1, 2};
    m.Append(lead);
    return m;
}

// A card with a rounded white border around a two-tone checker, drawn pixel by pixel.
std::shared_ptr<Texture> CardTexture() {
    const int w = 150, h = 190, border = 10, radius = 18, cell = 26;
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded corner's circle, for a soft one-pixel edge.
            float cx = float(std::clamp(x, radius, w - 1 - radius)), cy = float(std::clamp(y, radius, h - 1 - radius));
            // The clamped point is the nearest one of the inner rectangle, so this is negative
            // inside the card. Pixel (0, 0) is measured from (18, 18): 25.5 - 18 = 7.5, fully
            // transparent. A pixel in the middle is its own nearest point and gives -18, fully
            // opaque.
            float d = std::hypot(float(x) - cx, float(y) - cy) - float(radius);
            uint8_t alpha = ColorChannelToByte(Mathf::Clamp01(0.5f - d));
            Color32 c(255, 255, 255, alpha);
            if (x >= border && y >= border && x < w - border && y < h - border) {
                // Counts whole cells from the inside of the border, so the colour changes every 26
                // pixels: x = 10 is in column 0 and x = 36 in column 1. The sum of column and row
                // makes the colours alternate both ways.
                bool even = ((x - border) / cell + (y - border) / cell) % 2 == 0;
                c = even ? Color32(120, 90, 200, alpha) : Color32(250, 215, 90, alpha);
            }
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

// A vertical sky gradient; bilinear filtering smooths it over the screen.
std::shared_ptr<Texture> SkyTexture() {
    const int h = 64;
    auto t = std::make_shared<Texture>(2, h);
    for (int y = 0; y < h; ++y) {
        // Divided by h - 1 so that the last row reaches the second colour exactly. Both columns
        // get the same colour, so filtering across them changes nothing.
        Color c = Color::Lerp(Color(0.69f, 0.86f, 0.98f), Color(0.35f, 0.59f, 0.88f), float(y) / float(h - 1));
        t->SetPixel(0, y, Color32(c));
        t->SetPixel(1, y, Color32(c));
    }
    t->Apply();
    return t;
}

// Diagonal stripes: x + y is constant along a diagonal, and 16 of every 32 steps are red. The side
// of 256 holds eight whole periods.
std::shared_ptr<Texture> StripeTexture() {
    const int size = 256, period = 32;
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y, (x + y) % period < period / 2 ? Color32(240, 90, 80) : Color32(255, 245, 230));
    t->Apply();
    return t;
}

// The position is relative to the parent, when there is one. The returned component belongs to its
// object; callers use it only to set it up further or to tween it.
SpriteRenderer* AddSprite(const char* name, std::shared_ptr<Sprite> sprite, Vector3 position, int order,
                          Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->SetLocalPosition(position);
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}
}  // namespace

void BuildDemoScene(Scene& /*scene*/) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    // Half the height of the view: it spans y from -5 to 5, which is why the hills, flat side
    // down, are placed at y = -5.
    camera->orthographicSize = 5;
    camera->backgroundColor = Color(0.55f, 0.78f, 0.95f);

    // 2 x 64 texels stretched to 16 x 16 world units.
    AddSprite("Sky", Sprite::Create(SkyTexture(), Rect(0, 0, 2, 64), {0.5f, 0.5f}, 4.0f), {0, 0, 0}, -10)
        ->transform()
        ->SetLocalScale({32, 1, 1});
    SpriteRenderer* sun = AddSprite(
        "Sun", Sprite::FromMesh(Sun(), kPixelsPerUnit), {1.4f, 3.1f, 0}, -5);
    Tweens::DOScale(sun->transform(), 1.12f, 1.2f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    Mesh hills = Hill(4.5f, 2.6f, Color32(96, 170, 84));
    Mesh nearHill = Hill(3.2f, 1.5f, Color32(70, 140, 66));
    // Moved in the mesh itself, so that both hills share one sprite and one position. The near
    // hill then reaches from x = -0.6 to 5.8 within it, and being appended later it covers the far
    // one.
    for (Vector2& v : nearHill.vertices) v.x += 2.6f;
    hills.Append(nearHill);
    SpriteRenderer* cloud =
        AddSprite("Cloud", Sprite::FromMesh(Cloud(Color32(255, 255, 255, 200)), kPixelsPerUnit), {-1.1f, 3.7f, 0}, -4);
    Tweens::DOLocalMoveX(cloud->transform(), -0.5f, 4).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    AddSprite("Hills", Sprite::FromMesh(std::move(hills), kPixelsPerUnit), {-0.6f, -5, 0}, -2);

    SpriteRenderer* card =
        AddSprite("Card", Sprite::Create(CardTexture(), Rect(0, 0, 150, 190), {0.5f, 0.5f}, kPixelsPerUnit),
                  {-1.25f, 1.0f, 0}, 0);
    card->transform()->SetLocalEulerAngles({0, 0, 8});

    // A porthole: stripes that turn behind a round mask, framed by a ring.
    GameObject* porthole = GameObject::Create("Porthole");
    porthole->transform()->SetLocalPosition({1.25f, 0.6f, 0});
    // The mask has a radius of 1. The stripes are 2.56 units wide, so their sides stay 1.28 from
    // the centre and fill the mask at any angle. The ring starts at 0.98 and so covers the mask's
    // edge.
    auto* mask = porthole->AddComponent<SpriteMask>();
    mask->sprite = Sprite::FromMesh(Disc(1.0f, Color32(255, 255, 255), Color32(255, 255, 255)), kPixelsPerUnit);
    SpriteRenderer* stripes = AddSprite(
        "Stripes", Sprite::Create(StripeTexture(), Rect(0, 0, 256, 256), {0.5f, 0.5f}, kPixelsPerUnit), {0, 0, 0}, 1,
        porthole->transform());
    stripes->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    // A turn to 360 degrees ends where it began, so FastBeyond360 is needed to go all the way
    // round instead of standing still. Restart then shows no jump, and the linear ease keeps the
    // speed even across the seam.
    Tweens::DOLocalRotate(stripes->transform(), {0, 0, 360}, 6, RotateMode::FastBeyond360)
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear);
    AddSprite("Frame", Sprite::FromMesh(Ring(0.98f, 1.12f, Color32(70, 70, 90)), kPixelsPerUnit), {0, 0, 0}, 2,
              porthole->transform());

    SpriteRenderer* star = AddSprite(
        "Star", Sprite::FromMesh(Star(5, 0.8f, 0.36f, Color32(250, 180, 40)), kPixelsPerUnit),
        {0, -1.5f, 0}, 3);
    Tweens::DOLocalRotate(star->transform(), {0, 0, -360}, 4, RotateMode::FastBeyond360)
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear);

    // The mesh has its origin at the drawing point, so the tilt turns the pencil about its tip,
    // and the tween moves that tip from x = -1.2 to 2.2 and back.
    SpriteRenderer* pencil = AddSprite("Pencil", Sprite::FromMesh(Pencil(), kPixelsPerUnit), {-1.2f, -3.3f, 0}, 5);
    pencil->transform()->SetLocalEulerAngles({0, 0, 35});
    Tweens::DOLocalMoveX(pencil->transform(), 2.2f, 1.6f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
}
