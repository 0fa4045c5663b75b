#include "app/game_scene.h"

#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/level_end_panel.h"
#include "app/svg_sprite.h"
#include "data/global_data_manager.h"
#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "drawing/camera_control.h"
#include "drawing/drawing_zone.h"
#include "drawing/point_effect.h"
#include "drawing/pool.h"
#include "drawing/pool_manager.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "game/text_effect.h"
#include "game/touch_control.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/paths.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

namespace {
GameSceneOptions g_options;

// The pencil and marker pictures are drawn in SVG units at 100 per world unit.
constexpr float kSpriteUnits = 100;

// A paper-white page behind the picture.
constexpr Color kPaper{0.97f, 0.96f, 0.93f, 1};

GameObject* Child(const std::string& name, Transform* parent) { return GameObject::Create(name, parent); }

// ---- templates ---------------------------------------------------------------------------

GameObject* BuildShapeItem(Transform* parent) {
    GameObject* g = GameObject::Create("ShapeItem", parent);
    g->AddComponent<SpriteRenderer>();
    return g;
}

GameObject* BuildMarker(Transform* parent, PoolItemType type, const char* picture) {
    GameObject* g = GameObject::Create(type == PoolItemType::画线起点特效 ? "StartMarker" : "EndMarker", parent);
    g->SetActive(false);
    auto* effect = g->AddComponent<PointEffect>();
    effect->type = type;
    GameObject* visual = Child("Visual", g->transform());
    auto* r = visual->AddComponent<SpriteRenderer>();
    r->sprite = SvgSprite::Load(picture, kSpriteUnits * 0.4f);  // markers are scaled 0.4 by the zone
    r->sortingOrder = 5;
    return g;
}

void RegisterTemplates() {
    Resources::RegisterTemplate("Prefabs/ShapeItem", BuildShapeItem);
    Resources::RegisterTemplate("Prefabs/StartMarker",
                                [](Transform* p) { return BuildMarker(p, PoolItemType::画线起点特效, "Sprites/marker_start.svg"); });
    Resources::RegisterTemplate("Prefabs/EndMarker",
                                [](Transform* p) { return BuildMarker(p, PoolItemType::画线终点特效, "Sprites/marker_end.svg"); });
}

void AddPool(Transform* parent, PoolItemType type, const char* prefab, int preload) {
    GameObject* g = Child(std::string("Pool ") + prefab, parent);
    auto* pool = g->AddComponent<Pool>();
    pool->itemType = type;
    pool->prefab = Resources::LoadTemplate(prefab);
    pool->preLoadCount = preload;
    pool->maxCount = preload;
}

// A small grey hatch, tiled over a region while it waits for its colour.
std::shared_ptr<Sprite> MakeHatchTile() {
    constexpr int kSize = 24;
    auto tex = std::make_shared<Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool stripe = ((x + y) % 12) < 4;
            tex->SetPixel(x, y, stripe ? Color32(196, 196, 200, 255) : Color32(226, 226, 230, 255));
        }
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, kSize, kSize), {0.5f, 0.5f}, 100);
}

std::shared_ptr<AudioClip> Clip(const char* name) {
    return AudioClip::Load(Paths::DataFolder() + "/sounds/" + name + ".wav");
}

AudioSource* AddSource(GameObject* g, const char* clip) {
    auto* s = g->AddComponent<AudioSource>();
    s->clip = Clip(clip);
    return s;
}

// ---- boot --------------------------------------------------------------------------------

void CreateGameConfig() {
    GameObject* config = GameObject::Create("GameConfig");
    config->SetActive(false);
    auto* gc = config->AddComponent<GameConfig>();
    gc->runMode = g_options.runMode;
    gc->fillType = g_options.fillType;
    gc->drawContinue = g_options.drawContinue;
    gc->colorTip = g_options.colorTip;
    gc->testDrawSpeed = g_options.testDrawSpeed;
    if (g_options.svgId) {
        gc->lockSvgSwitch = true;
        gc->svgFileId = *g_options.svgId;
    }
    config->SetActive(true);
    GameObject::DontDestroyOnLoad(config);
}

void BuildBootScene(Scene&) {

    GameObject* sound = GameObject::Create("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    sm->bgmAudioSource = AddSource(sound, "bgm");
    sm->zarvoAudioSource = AddSource(sound, "zarvo");
    sm->drawAudioSource = AddSource(sound, "draw");
    sm->fillAudioSource = AddSource(sound, "fill");
    sm->drawStepCompletedAudioSource = AddSource(sound, "step_done");
    sm->clickAudioSource = AddSource(sound, "click");
    sm->levelCompletedAudioSource = AddSource(sound, "level_passed");
    GameObject::DontDestroyOnLoad(sound);

    GameObject* levels = GameObject::Create("LevelManager");
    auto* lm = levels->AddComponent<LevelManager>();
    GameObject::DontDestroyOnLoad(levels);
    try {
        GlobalExcelData::Init();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Tables failed to load: ") + e.what());
    }
    lm->InitAtlasDatas();
    SceneManager::LoadScene(kGameSceneName);
}

// ---- game --------------------------------------------------------------------------------

DrawingZone* BuildDrawingZone() {
    GameObject* zoneObject = GameObject::Create("DrawingZone");
    zoneObject->SetActive(false);
    auto* zone = zoneObject->AddComponent<DrawingZone>();
    // The pencil draws the outline the way the pictures are drawn: 12 units wide, dark plum.
    zone->drawStrokeWidth = 12;
    zone->drawStrokeColor = Color32(0x2d, 0x24, 0x33, 255);
    Transform* shapes = Child("Shapes", zoneObject->transform())->transform();  // must be the first child
    zone->shapesParentObject = shapes;
    zone->drawFillShapesParentObject = Child("DrawFills", shapes)->transform();
    zone->previewStrokeShapesParentObject = Child("PreviewStrokes", shapes)->transform();
    zone->otherFillShapesParentObject = Child("OtherFills", shapes)->transform();
    zone->drawStrokeShapesParentObject = Child("DrawStrokes", shapes)->transform();
    zone->otherStrokeShapesParentObject = Child("OtherStrokes", shapes)->transform();
    GameObject* mask = Child("FillMask", shapes);
    zone->fillDrawMask = mask->AddComponent<SpriteMask>();
    GameObject* fill = Child("FillDraw", zoneObject->transform());
    zone->fillDrawSprite = fill->AddComponent<SpriteRenderer>();
    zone->fillDrawSprite->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    zone->fillDrawSprite->sortingOrder = 0;
    GameObject* effect = Child("FillEffect", zoneObject->transform());
    zone->fillDrawEffect = effect->AddComponent<SpriteRenderer>();
    zone->fillDrawEffect->sprite = MakeHatchTile();
    zone->fillDrawEffect->SetEnabled(false);
    zoneObject->SetActive(true);
    return zone;
}

// The pencil lives in the drawing zone's frame: the level controller hands it positions on the
// picture relative to the zone's origin.
Pencil* BuildPencil(DrawingZone* zone) {
    GameObject* g = GameObject::Create("Pencil", zone->transform());
    g->SetActive(false);
    g->transform()->SetLocalPosition({9.0f, -16.0f, 0});  // its resting place, below the picture
    auto* pencil = g->AddComponent<Pencil>();
    Transform* root = Child("Root", g->transform())->transform();
    root->SetLocalPosition({0.4f, -0.6f, 0});
    root->SetLocalEulerAngles({0, 0, -60});
    pencil->root = root;
    auto addPart = [&](const char* name, Transform* parent, const char* picture, int order) {
        auto* r = Child(name, parent)->AddComponent<SpriteRenderer>();
        r->sprite = SvgSprite::Load(picture, kSpriteUnits);
        r->sortingOrder = order;
        return r;
    };
    addPart("Body", root, "Sprites/pencil_body.svg", 20);
    pencil->maskSpriteRenderer = addPart("Band", root, "Sprites/pencil_band.svg", 21);
    Transform* tipRoot = Child("TipRoot", root)->transform();
    pencil->tipRotateRoot = tipRoot;
    pencil->tipSpriteRenderer = addPart("Tip", tipRoot, "Sprites/pencil_tip.svg", 21);
    g->SetActive(true);
    return pencil;
}

Text* AddLabel(const std::string& name, Transform* parent, const std::string& text, float size, UIPlacement place,
               Color color = {0.2f, 0.18f, 0.24f, 1}) {
    Text* t = UIBuilder::CreateText(name, parent, text, size, place);
    t->color = color;
    return t;
}

GamingPanel* BuildGamingPanel(Transform* canvas) {
    RectTransform* panelRect = UIBuilder::CreateElement("GamingPanel", canvas, UIPlacement::Stretch());
    GameObject* panelObject = panelRect->gameObject();
    auto* panel = panelObject->AddComponent<GamingPanel>();

    // The touch surface fills the screen under every other control of the panel.
    Image* surface = UIBuilder::CreateImage("TouchControl", panelRect->transform(), UIPlacement::Stretch(), Color::clear());
    panel->touchControl = surface->gameObject()->AddComponent<TouchControl>();

    Transform* p = panelRect->transform();
    panel->levelTitle = AddLabel("LevelTitle", p, "", 56, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -70}, {600, 90}});
    panel->tapToStart = AddLabel("TapToStart", p, "Press and hold to draw", 46,
                                 {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 260}, {900, 80}})
                            ->gameObject();
    panel->slideToStart = AddLabel("SlideToStart", p, "Rub the picture to paint", 46,
                                   {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 420}, {900, 80}})
                              ->gameObject();
    panel->slideToStart->SetActive(false);

    // The colour row: three buttons on the first line (x = -306, 0, 306), two more above for
    // longer configured lists.
    RectTransform* row = UIBuilder::CreateElement("SelectColorRoot", p, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 160}, {1000, 200}});
    panel->selectColorRoot = row->gameObject();
    const Vector2 slots[] = {{-306, 0}, {0, 0}, {306, 0}, {-153, 230}, {153, 230}};
    for (int i = 0; i < 5; ++i) {
        RectTransform* item = UIBuilder::CreateElement("Color" + std::to_string(i), row->transform(),
                                                       UIPlacement::Centered(slots[i], {200, 200}));
        Button* b = UIBuilder::CreateButton("Button", item->transform(), UIPlacement::Centered({0, 0}, {170, 170}));
        b->onClick.AddListener([panel, i] { panel->OnClickColorButton(i); });
        Image* tip = UIBuilder::CreateImage("Tip", item->transform(), UIPlacement::Centered({60, 60}, {44, 44}),
                                            {1, 0.85f, 0.2f, 1});
        tip->raycastTarget = false;
        tip->gameObject()->SetActive(false);
    }
    panel->selectColorRoot->SetActive(false);
    Text* guide = AddLabel("SelectColorGuide", row->transform(), "v", 90, UIPlacement::Centered({0, 150}, {120, 120}));
    guide->raycastTarget = false;
    panel->selectColorGuideRoot = guide->gameObject();
    guide->transform()->SetParent(p, false);
    guide->gameObject()->SetActive(false);

    Button* next = UIBuilder::CreateButton("NextFillButton", p, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 170}, {360, 130}},
                                           "Done", {0.36f, 0.75f, 0.45f, 1});
    next->onClick.AddListener([panel] { panel->OnClickNextFillButton(); });
    panel->nextFillButton = next->gameObject();
    panel->nextFillButton->SetActive(false);

    Button* home = UIBuilder::CreateButton("HomeButton", p, {{0, 1}, {0, 1}, {0, 1}, {40, -40}, {150, 110}}, "Home",
                                           {0.95f, 0.93f, 0.88f, 1});
    home->onClick.AddListener([panel] { panel->OnClickHomeButton(); });
    Button* undo = UIBuilder::CreateButton("RevokeButton", p, {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {150, 110}}, "Undo",
                                           {0.95f, 0.93f, 0.88f, 1});
    undo->onClick.AddListener([panel] { panel->OnClickRevokeButton(); });

    GameObject* effectObject = UIBuilder::CreateElement("TextEffect", p, UIPlacement::Centered({0, 0}, {600, 160}))->gameObject();
    auto* effect = effectObject->AddComponent<TextEffect>();
    effect->label = AddLabel("Perfect", effectObject->transform(), "Perfect!", 80, UIPlacement::Stretch(),
                             {0.98f, 0.55f, 0.2f, 0});
    effect->label->raycastTarget = false;
    panel->textEffect = effect;
    return panel;
}

void BuildGameScene(Scene&) {
    RegisterTemplates();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = kPaper;
    camera->orthographicSize = 11;
    cameraObject->transform()->SetLocalPosition({0, 0.5f, -10});
    cameraObject->AddComponent<CameraControl>();

    GameObject* poolsObject = GameObject::Create("PoolManager");
    poolsObject->SetActive(false);
    poolsObject->AddComponent<PoolManager>();
    AddPool(poolsObject->transform(), PoolItemType::普通形状, "Prefabs/ShapeItem", 40);
    AddPool(poolsObject->transform(), PoolItemType::多余形状, "Prefabs/ShapeItem", 8);
    AddPool(poolsObject->transform(), PoolItemType::画线起点特效, "Prefabs/StartMarker", 2);
    AddPool(poolsObject->transform(), PoolItemType::画线终点特效, "Prefabs/EndMarker", 2);
    poolsObject->SetActive(true);

    DrawingZone* zone = BuildDrawingZone();

    // UI first: the panel switcher must exist when the state manager wires the touch surface.
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    GameObject* uiObject = canvas->gameObject();
    GamingPanel* gaming = BuildGamingPanel(canvas->transform());
    GameObject* completed = BuildLevelEndPanel(canvas->transform());
    GameObject* albums = BuildAlbumListPanel(canvas->transform());
    gaming->gameObject()->SetActive(false);
    completed->SetActive(false);
    albums->SetActive(false);
    GameObject* managers = GameObject::Create("UIManager", uiObject->transform());
    managers->SetActive(false);
    auto* ui = managers->AddComponent<UIManager>();
    ui->gamingPanel = gaming;
    ui->completedPanel = completed;
    ui->atlasSelectPanel = albums;
    managers->SetActive(true);

    GameObject* play = GameObject::Create("GameStateManager");
    play->SetActive(false);
    auto* states = play->AddComponent<GameStateManager>();
    BuildPencil(zone);
    auto* control = play->AddComponent<GameControl>();
    control->drawingZone = zone;
    states->gameControl = control;
    play->SetActive(true);

    if (g_options.autoplay) {
        auto* robot = GameObject::Create("Autoplay")->AddComponent<Autoplay>();
        robot->screenshotPath = g_options.screenshotPath;
        robot->framesDir = g_options.framesDir;
        robot->pickRight = g_options.pickRight;
        robot->pictureOutPath = g_options.pictureOutPath;
        robot->loadChosenPicture = g_options.svgId.has_value();
        robot->paintEveryFrame = !g_options.headless;
    }
}
}  // namespace

std::string RegisterGameScenes(const GameSceneOptions& options) {
    g_options = options;
    // The build's switches exist before anything asks for them (the SDK start-up does, before
    // the first scene).
    CreateGameConfig();
    SceneManager::RegisterScene(kBootSceneName, BuildBootScene);
    SceneManager::RegisterScene(kGameSceneName, BuildGameScene);
    return kBootSceneName;
}
