/*
 * Builds the scene of each animated sketch on request. Register ties a template path to a build
 * function, which sets up a stage, adds the characters, attaches the sketch component with
 * pointers to them, and passes the result to Finish. A Cast carries the root, the next sorting
 * order and a success flag through these steps; one failed character makes Finish destroy the
 * whole scene and return null. Backdrop, shadow, bubble and music are kept in function statics, so
 * later builds reuse them.
 */
#include "completion/spine_ani_templates.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>

#include "completion/spine_anis.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/render/sprite.h"
#include "shell/sound_manager.h"
#include "platform/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_sprite_builder.h"
#include "platform/vector/vector_tessellator.h"

namespace {

using SpineSketch::kGroundY;

// Drawn above the finished picture (sorting orders 0..5) and the pencil (20..21).
constexpr int kBackdropOrder = 40;
constexpr int kShadowOrder = 41;
// The first character's order; each further one gets the next number. The largest casts have three
// characters and use 42 to 44, which keeps them below the bubble at 50.
constexpr int kCharacterOrder = 42;
constexpr int kBubbleOrder = 50;

// Takes a colour as 0xRRGGBB; the casts keep only the low byte after each shift. 0xFCEFD8 gives
// 252, 239 and 216.
Color32 Hex(uint32_t rgb, uint8_t a = 255) { return Color32(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a); }

// Appends to the mesh, so the indices are offset by the number of vertices already there. Corners
// run from bottom left counter-clockwise, which is why the first two take the bottom colour.
void AddQuad(Mesh& m, Vector2 min, Vector2 max, Color32 bottom, Color32 top) {
    const uint32_t b = uint32_t(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}});
    m.colors.insert(m.colors.end(), {bottom, bottom, top, top});
    m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// A fan of triangles around the centre vertex b, with the rim at b + 1 to b + steps. The modulo
// closes the shape: with 40 steps the last triangle joins b + 40 back to b + 1.
void AddEllipse(Mesh& m, Vector2 c, Vector2 r, Color32 color, int steps = 40) {
    const uint32_t b = uint32_t(m.vertices.size());
    m.vertices.push_back(c);
    m.colors.push_back(color);
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / float(steps);
        m.vertices.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
        m.colors.push_back(color);
        m.indices.insert(m.indices.end(), {b, b + 1 + uint32_t(i), b + 1 + uint32_t((i + 1) % steps)});
    }
}

// The stage every sketch plays on: a warm sky fading to blue, soft hills and the ground.
std::shared_ptr<Sprite> Backdrop() {
    // Built on the first call and shared by all sketches. The shapes lie in one mesh and later
    // ones cover earlier ones, so the order of the calls below is the painting order.
    static std::shared_ptr<Sprite> sprite = [] {
        Mesh m;
        AddQuad(m, {-70, kGroundY}, {130, 12}, Hex(0xFCEFD8), Hex(0xE3EEF3));
        // Starts at the height and with the colour where the first quad ends, so the sky shows no
        // seam.
        AddQuad(m, {-70, 12}, {130, 70}, Hex(0xE3EEF3), Hex(0xCFE3EE));
        const struct {
            float x, w, h;
        } hills[] = {{-40, 16, 5}, {-18, 12, 7}, {2, 18, 4.5f}, {22, 14, 6.5f}, {42, 20, 5}, {66, 15, 7}, {90, 18, 5}};
        // Each hill is a full ellipse centred on the ground line; the ground added later covers
        // its lower half.
        for (const auto& h : hills) AddEllipse(m, {h.x, kGroundY}, {h.w, h.h}, Hex(0xDCE8C8));
        // Needs its own loop. Neighbouring hills overlap, so in a shared loop the next hill would
        // paint over the previous patch. The patch stays within its hill's width: 0.4 + 0.55 =
        // 0.95 of the half width.
        for (const auto& h : hills)
            AddEllipse(m, {h.x + h.w * 0.4f, kGroundY}, {h.w * 0.55f, h.h * 0.6f}, Hex(0xCFE0B6));
        AddQuad(m, {-70, -70}, {130, kGroundY}, Hex(0xB9D39A), Hex(0xC8DEAA));
        // Added last, a thin darker band over the line where hills and ground meet.
        AddQuad(m, {-70, kGroundY - 0.12f}, {130, kGroundY + 0.05f}, Hex(0x9DBF7E), Hex(0x9DBF7E));
        return Sprite::FromMesh(std::move(m), 100);
    }();
    return sprite;
}

// A flat, mostly transparent ellipse (alpha 60 of 255) centred on its origin, so it lies at the
// feet when placed at a character's position.
std::shared_ptr<Sprite> Shadow() {
    static std::shared_ptr<Sprite> sprite = [] {
        Mesh m;
        AddEllipse(m, {0, 0}, {3.0f, 0.45f}, Hex(0x3C4A2E, 60));
        return Sprite::FromMesh(std::move(m), 100);
    }();
    return sprite;
}

// A speech bubble with an exclamation mark; its tail's tip is the sprite's pivot.
constexpr const char* kBubbleSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='-200 -400 400 400'>"
    "<path fill='#ffffff' stroke='#2d2433' stroke-width='14' stroke-linejoin='round' "
    "d='M-150 -380H150C172 -380 190 -362 190 -340V-140C190 -118 172 -100 150 -100H20L-30 0L-40 -100H-150"
    "C-172 -100 -190 -118 -190 -140V-340C-190 -362 -172 -380 -150 -380Z'/>"
    "<path fill='#d9482b' d='M-22 -345H22L12 -190H-12Z'/>"
    "<path fill='#d9482b' d='M0 -170C14 -170 24 -160 24 -146C24 -132 14 -122 0 -122C-14 -122 -24 -132 -24 -146"
    "C-24 -160 -14 -170 0 -170Z'/></svg>";

// Parsing and tessellating happen once; the two sketches with a bubble share the sprite.
std::shared_ptr<Sprite> Bubble() {
    static std::shared_ptr<Sprite> sprite = [] {
        VectorScene scene = SvgParser::ImportSVG(kBubbleSvg);
        auto geometry =
            VectorTessellator::TessellateScene(scene, SvgDocumentRenderer::HighQuality(), &scene.nodeOpacity);
        return VectorSpriteBuilder::BuildSprite(geometry, 100, VectorAlignment::SVGOrigin, {0, 0}, 64, true);
    }();
    return sprite;
}

// Collects the parts of one sketch. `ok` only ever goes from true to false, so a builder can add
// all its characters and test the flag once afterwards.
struct Cast {
    GameObject* root = nullptr;
    int order = kCharacterOrder;
    bool ok = true;

    // Loads a skeleton and places its character on the ground line at x. The file and every listed
    // animation are checked before an object is created, and null is returned exactly when `ok`
    // has been cleared. The list should name each animation the sketch plays, because only those
    // are verified here.
    SkeletonAnimation* Add(int svgId, float x, bool flip, std::initializer_list<const char*> animations) {
        auto data = SkeletonData::Load(SpineAniTemplates::SkeletonPath(svgId));
        if (!data) {
            ok = false;
            return nullptr;
        }
        for (const char* a : animations) {
            if (!data->FindAnimation(a)) {
                Debug::LogError("Skeleton " + SpineAniTemplates::SkeletonPath(svgId) + " has no animation \"" + a +
                                "\" that its sketch plays");
                ok = false;
                return nullptr;
            }
        }
        GameObject* g = GameObject::Create("Spine_" + std::to_string(svgId), root->transform());
        g->transform()->SetLocalPosition({x, kGroundY, 0});
        const float k = SpineSketch::kCharacterScale;
        // A negative x scale mirrors the character; its height is unaffected.
        g->transform()->SetLocalScale({flip ? -k : k, k, 1});
        // As a child, the shadow follows the character's position and scale, while its fixed order
        // keeps it behind all characters.
        GameObject* shadow = GameObject::Create("Shadow", g->transform());
        auto* sr = shadow->AddComponent<SpriteRenderer>();
        sr->sprite = Shadow();
        sr->sortingOrder = kShadowOrder;
        auto* spine = g->AddComponent<SkeletonAnimation>();
        spine->Initialize(data);
        // The increment puts characters added later in front of earlier ones, so the order of the
        // Add calls in a builder matters.
        spine->sortingOrder = order++;
        return spine;
    }

    // `at` is measured in the character's own unscaled units, and `owner` must not be null, so
    // builders call this only after testing `ok`. The inner object is returned so that a sketch
    // can animate its scale without overwriting the anchor's correction.
    Transform* AddBubble(SkeletonAnimation* owner, Vector2 at) {
        // The anchor undoes the character's scale, so the bubble keeps its own size; the
        // sketch scales the root inside it.
        GameObject* anchor = GameObject::Create("BubbleAnchor", owner->transform());
        anchor->transform()->SetLocalPosition({at.x, at.y, 0});
        // Dividing by the signed scale also undoes mirroring: for an x scale of -k the product is
        // -k * (1 / -k) = 1, so the bubble is never flipped.
        const Vector3 s = owner->transform()->localScale();
        anchor->transform()->SetLocalScale({1 / s.x, 1 / s.y, 1});
        GameObject* scale = GameObject::Create("BubbleScaleRoot", anchor->transform());
        auto* r = GameObject::Create("Bubble", scale->transform())->AddComponent<SpriteRenderer>();
        r->sprite = Bubble();
        r->sortingOrder = kBubbleOrder;
        return scale->transform();
    }
};

// Creates the root that everything else in the sketch hangs from, so destroying it removes the
// whole scene.
Cast Stage(Transform* parent, int svgId) {
    Cast cast;
    cast.root = GameObject::Create("SpineAni_" + std::to_string(svgId), parent);
    auto* backdrop = GameObject::Create("Backdrop", cast.root->transform())->AddComponent<SpriteRenderer>();
    backdrop->sprite = Backdrop();
    backdrop->sortingOrder = kBackdropOrder;
    return cast;
}

// A template that could not be built leaves nothing behind.
GameObject* Finish(Cast& cast, int svgId) {
    if (cast.ok) {
        // The music is read once per sketch and kept for its later plays; without it the sketch
        // plays the shared theme.
        static std::map<int, std::shared_ptr<AudioClip>> music;
        // Whatever LoadClip returns is stored, a null clip included, so a missing file is not
        // looked for again on each play.
        auto it = music.find(svgId);
        if (it == music.end()) it = music.emplace(svgId, SoundManager::LoadClip(SpineAniTemplates::MusicName(svgId))).first;
        // Found through the base class, so this works for every sketch type, but the component
        // must already be on the root when Finish runs.
        if (auto* sketch = cast.root->GetComponent<SpineAniBase>()) sketch->music = it->second;
        return cast.root;
    }
    Debug::LogError("Completion sketch " + std::to_string(svgId) + " cannot be played");
    GameObject::Destroy(cast.root);
    return nullptr;
}

constexpr std::initializer_list<const char*> kIdle = {"idle"};

// The id given to Stage is the picture; the ids given to Add choose skeleton files, which may
// belong to other pictures. This sketch therefore needs three files, and any one missing cancels
// it.
GameObject* Build10106(Transform* parent) {
    Cast cast = Stage(parent, 10106);
    auto* camera = cast.Add(10706, -4.5f, false, {"idle", "attack"});
    auto* ak = cast.Add(10106, 3, false, {"idle", "attack"});
    auto* toilet = cast.Add(10701, 19, true, {"idle", "die"});
    if (cast.ok) {
        auto* s = cast.root->AddComponent<SpineAni_10106>();
        s->spine_camera = camera, s->spine_ak = ak, s->spine_toilet = toilet;
    }
    return Finish(cast, 10106);
}

GameObject* Build10701(Transform* parent) {
    Cast cast = Stage(parent, 10701);
    auto* spine = cast.Add(10701, 0, false, {"idle", "attack"});
    if (cast.ok) cast.root->AddComponent<SpineAni_10701>()->spine = spine;
    return Finish(cast, 10701);
}

// The toilet is added first and so is drawn behind the camera. It stands far to the right, at
// 38.5.
GameObject* Build10702(Transform* parent) {
    Cast cast = Stage(parent, 10702);
    auto* toilet = cast.Add(10705, 38.5f, false, kIdle);
    auto* camera = cast.Add(10702, 1, false, {"walk", "attack", "idle"});
    if (cast.ok) {
        auto* s = cast.root->AddComponent<SpineAni_10702>();
        s->spine_camera = camera, s->spine_toilet = toilet;
    }
    return Finish(cast, 10702);
}

// The two idle characters stand 4 units apart on the right; the police is added last and drawn in
// front.
GameObject* Build10703(Transform* parent) {
    Cast cast = Stage(parent, 10703);
    auto* camera = cast.Add(10706, 27, false, kIdle);
    auto* ak = cast.Add(10106, 31, false, kIdle);
    auto* police = cast.Add(10703, 0, false, {"idle", "attack"});
    if (cast.ok) {
        auto* s = cast.root->AddComponent<SpineAni_10703>();
        s->spine_camera = camera, s->spine_ak = ak, s->spine_police = police;
    }
    return Finish(cast, 10703);
}

GameObject* Build10704(Transform* parent) {
    Cast cast = Stage(parent, 10704);
    auto* police = cast.Add(10703, 17.5f, false, {"idle", "die"});
    auto* camera = cast.Add(10704, 0, false, kIdle);
    if (cast.ok) {
        auto* s = cast.root->AddComponent<SpineAni_10704>();
        s->spine_camera = camera, s->spine_police = police;
        // Inside the `ok` test because AddBubble reads the camera's transform, which is null after
        // a failed Add.
        s->bubbleScaleRoot = cast.AddBubble(camera, {2.4f, 11.8f});
    }
    return Finish(cast, 10704);
}

// Here the toilet is mirrored and drawn in front, the camera stands to its right.
GameObject* Build10705(Transform* parent) {
    Cast cast = Stage(parent, 10705);
    auto* camera = cast.Add(10704, 21.5f, false, {"idle", "die"});
    auto* toilet = cast.Add(10705, 0, true, {"idle", "attack"});
    if (cast.ok) {
        auto* s = cast.root->AddComponent<SpineAni_10705>();
        s->spine_camera = camera, s->spine_toilet = toilet;
    }
    return Finish(cast, 10705);
}

GameObject* Build10706(Transform* parent) {
    Cast cast = Stage(parent, 10706);
    auto* toilet = cast.Add(10701, 19, false, {"attack"});
    auto* camera = cast.Add(10706, 0, false, {"idle", "warning"});
    if (cast.ok) {
        auto* s = cast.root->AddComponent<SpineAni_10706>();
        s->spine_camera = camera, s->spine_toilet = toilet;
        s->bubbleScaleRoot = cast.AddBubble(camera, {2.6f, 12.4f});
        // Called last, after both characters and the bubble root have been assigned.
        s->Init();
    }
    return Finish(cast, 10706);
}

}  // namespace

// Only stores function pointers; no scene is built until a template is requested. Paths come from
// TemplatePath, so a request must use the same function to match.
void SpineAniTemplates::Register() {
    const struct {
        int id;
        GameObject* (*build)(Transform*);
    } templates[] = {{10106, Build10106}, {10701, Build10701}, {10702, Build10702}, {10703, Build10703},
                     {10704, Build10704}, {10705, Build10705}, {10706, Build10706}};
    for (const auto& t : templates) Resources::RegisterTemplate(TemplatePath(t.id), t.build);
}
