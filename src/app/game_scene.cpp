/*
 * Assembles the boot scene and the game scene in code, wiring the components to each other by
 * plain pointers. RegisterGameScenes stores the options, creates the configuration and registers
 * both scenes; their builders run when a scene is opened. The boot scene makes the objects that
 * outlive it and the loading screen, which opens the game scene. There the camera, pools, drawing
 * zone, panels and managers are built in an order that lets each part find those it needs. Objects
 * are mostly kept inactive until their fields are set.
 */
#include "app/game_scene.h"

#include <memory>
#include <string>

#include "app/app_platform.h"
#include "app/autoplay.h"
#include "app/service_objects.h"
#include "services/screens/service_screens.h"
#include "app/svg_sprite.h"
#include "completion/completed_panel.h"
#include "completion/completed_panel_builder.h"
#include "completion/spine_controller.h"
#include "data/global_data_manager.h"
#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "drawing/camera_control.h"
#include "app/colouring_gallery.h"
#include "drawing/drawing_zone.h"
#include "drawing/finished_picture.h"
#include "drawing/zoom_control.h"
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
#include "platform/console/debug_console.h"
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
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/vector/vector_scene.h"
#include "platform/l10n/localization.h"
#include "screens/atlas_select_panel.h"
#include "screens/back_navigation.h"
#include "screens/check_network_manager.h"
#include "screens/desktop_test_ads.h"
#include "screens/gaming_panel_layout.h"
#include "screens/gallery_panel.h"
#include "screens/loading_panel.h"
#include "screens/screen_gallery.h"
#include "screens/settings_panel.h"
#include "screens/start_up_timeline.h"
#include "screens/toast_view.h"
#include "services/ads/ads_controller.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

namespace {
// A scene builder is handed only the scene, so the options wait here. RegisterGameScenes fills
// them before either scene can be opened.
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

// Builds one end marker of a line: the effect component sits on the root and the picture on a
// child. The object is returned inactive, so a template or a stored copy does not show until it is
// switched on.
GameObject* BuildMarker(Transform* parent, PoolItemType type, const char* picture) {
    GameObject* g = GameObject::Create(type == PoolItemType::画线起点特效 ? "StartMarker" : "EndMarker", parent);
    g->SetActive(false);
    auto* effect = g->AddComponent<PointEffect>();
    effect->type = type;
    GameObject* visual = Child("Visual", g->transform());
    auto* r = visual->AddComponent<SpriteRenderer>();
    // Fewer SVG units per world unit make a larger sprite: 40 instead of 100 gives 2.5 times the
    // size, which the zone's scale of 0.4 brings back to the intended one.
    r->sprite = SvgSprite::Load(picture, kSpriteUnits * 0.4f);  // markers are scaled 0.4 by the zone
    r->sortingOrder = 5;
    return g;
}

// Ties the names used by AddPool to the functions that build the objects, so it has to run before
// the first pool is added.
void RegisterTemplates() {
    Resources::RegisterTemplate("Prefabs/ShapeItem", BuildShapeItem);
    Resources::RegisterTemplate("Prefabs/StartMarker",
                                [](Transform* p) { return BuildMarker(p, PoolItemType::画线起点特效, "Sprites/marker_start.svg"); });
    Resources::RegisterTemplate("Prefabs/EndMarker",
                                [](Transform* p) { return BuildMarker(p, PoolItemType::画线终点特效, "Sprites/marker_end.svg"); });
}

// Adds one pool as a child of the pool manager. The preload count is also the maximum, as in 40
// and 40 for the ordinary shapes. Call it while the parent is inactive, so that the pool's fields
// are set before it comes to life.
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
            // The pattern repeats every 12 pixels and the tile is 24 wide and high, so the stripes
            // run on unbroken from one tile to the next. Four of every 12 steps are the darker
            // grey.
            bool stripe = ((x + y) % 12) < 4;
            tex->SetPixel(x, y, stripe ? Color32(196, 196, 200, 255) : Color32(226, 226, 230, 255));
        }
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, kSize, kSize), {0.5f, 0.5f}, 100);
}

AudioSource* AddSource(GameObject* g, const char* clip) {
    auto* s = g->AddComponent<AudioSource>();
    s->clip = SoundManager::LoadClip(clip);
    return s;
}

// ---- boot --------------------------------------------------------------------------------

void BuildBootScene(Scene&) {
    // Texts first: every screen from here on shows them.
    if (Localization::Instance().LoadDefault()) Localization::Instance().SetLanguage(SettingsPanel::StartLanguage());
    StartUpTimeline::Mark("language table");

    // Each sound gets an audio source of its own, so that the music, the drawing noise and a click
    // can sound together, each with its own clip. The clip names must match what
    // SoundManager::LoadClip knows.
    GameObject* sound = GameObject::Create("SoundManager");
    auto* sm = sound->AddComponent<SoundManager>();
    sm->bgmAudioSource = AddSource(sound, "bgm");
    sm->zarvoAudioSource = AddSource(sound, "zarvo");
    sm->zarvoClip = sm->zarvoAudioSource->clip;
    sm->drawAudioSource = AddSource(sound, "draw");
    sm->fillAudioSource = AddSource(sound, "fill");
    sm->drawStepCompletedAudioSource = AddSource(sound, "step_done");
    sm->clickAudioSource = AddSource(sound, "click");
    sm->levelCompletedAudioSource = AddSource(sound, "level_passed");
    sm->failAudioSource = AddSource(sound, "fail");
    // The boot scene goes when the game scene opens; the sound and level managers are marked to
    // outlive it.
    GameObject::DontDestroyOnLoad(sound);
    StartUpTimeline::Mark("sounds");

    GameObject* levels = GameObject::Create("LevelManager");
    levels->AddComponent<LevelManager>();
    GameObject::DontDestroyOnLoad(levels);
    CreateCheckNetWorkManager();
    BuildToast();
    // The services that live for the whole process: online configuration, attribution,
    // cross-promotion.
    CreateServiceObjects();
    StartUpTimeline::Mark("services");
    // The loading screen loads the tables and the album index, then opens "Game".
    BuildLoadingPanel();
    StartUpTimeline::Mark("loading screen");
    // The gallery runs only when a directory for its pictures was given. It starts last, after the
    // loading screen has been built.
    if (!g_options.screensDir.empty()) ScreenGallery::Start(g_options.screensDir, g_options.screensTag);
}

// ---- game --------------------------------------------------------------------------------

DrawingZone* BuildDrawingZone() {
    GameObject* zoneObject = GameObject::Create("DrawingZone");
    // Inactive until all parents, the mask and the sprites are set, so that the zone does not come
    // to life with empty pointers. The same pattern is used for the pencil, the configuration, the
    // pools and the managers below.
    zoneObject->SetActive(false);
    auto* zone = zoneObject->AddComponent<DrawingZone>();
    // The pencil draws the outline the way the pictures are drawn: 12 units wide, dark plum (the
    // gallery draws finished pictures with the same ink).
    const PictureInk ink;
    zone->drawStrokeWidth = ink.drawStrokeWidth;
    zone->drawStrokeColor = ink.drawStrokeColor;
    Transform* shapes = Child("Shapes", zoneObject->transform())->transform();  // must be the first child
    zone->shapesParentObject = shapes;
    zone->drawFillShapesParentObject = Child("DrawFills", shapes)->transform();
    zone->previewStrokeShapesParentObject = Child("PreviewStrokes", shapes)->transform();
    zone->otherFillShapesParentObject = Child("OtherFills", shapes)->transform();
    zone->drawStrokeShapesParentObject = Child("DrawStrokes", shapes)->transform();
    zone->otherStrokeShapesParentObject = Child("OtherStrokes", shapes)->transform();
    GameObject* mask = Child("FillMask", shapes);
    // Mask and fill work as a pair: the sprite that carries the paint is visible only inside the
    // mask, which keeps the colour within the region being filled.
    zone->fillDrawMask = mask->AddComponent<SpriteMask>();
    GameObject* fill = Child("FillDraw", zoneObject->transform());
    zone->fillDrawSprite = fill->AddComponent<SpriteRenderer>();
    zone->fillDrawSprite->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    zone->fillDrawSprite->sortingOrder = 0;
    GameObject* effect = Child("FillEffect", zoneObject->transform());
    zone->fillDrawEffect = effect->AddComponent<SpriteRenderer>();
    zone->fillDrawEffect->sprite = MakeHatchTile();
    // The hatch starts switched off, as no region is waiting for its colour yet.
    zone->fillDrawEffect->SetEnabled(false);
    zoneObject->SetActive(true);
    return zone;
}

// The pencil lives in the drawing zone's frame: the level controller hands it positions on the
// picture relative to the zone's origin.
Pencil* BuildPencil(DrawingZone* zone) {
    // The object itself is what moves over the picture, with its origin as the drawing point. The
    // root below it holds the offset and the tilt of the drawn pencil, so these can be changed
    // without shifting the line being drawn.
    GameObject* g = GameObject::Create("Pencil", zone->transform());
    g->SetActive(false);
    g->transform()->SetLocalPosition({9.0f, -16.0f, 0});  // its resting place, below the picture
    auto* pencil = g->AddComponent<Pencil>();
    Transform* root = Child("Root", g->transform())->transform();
    root->SetLocalPosition({0.4f, -0.6f, 0});
    root->SetLocalEulerAngles({0, 0, -60});
    pencil->root = root;
    // Adds one picture as a child sprite and returns its renderer. The body has order 20, and the
    // band and the tip 21, so those two lie on top of it.
    auto addPart = [&](const char* name, Transform* parent, const char* picture, int order) {
        auto* r = Child(name, parent)->AddComponent<SpriteRenderer>();
        r->sprite = SvgSprite::Load(picture, kSpriteUnits);
        r->sortingOrder = order;
        return r;
    };
    addPart("Body", root, "Sprites/pencil_body.svg", 20);
    pencil->maskSpriteRenderer = addPart("Band", root, "Sprites/pencil_band.svg", 21);
    // The tip hangs from a parent of its own, so it can be turned apart from the body.
    Transform* tipRoot = Child("TipRoot", root)->transform();
    pencil->tipRotateRoot = tipRoot;
    pencil->tipSpriteRenderer = addPart("Tip", tipRoot, "Sprites/pencil_tip.svg", 21);
    g->SetActive(true);
    return pencil;
}

}  // namespace

// Makes the one configuration object from the options. The fields are set while it is inactive,
// and it is kept across scene changes because both scenes and the console read it.
GameConfig* CreateGameConfig(const GameSceneOptions& options) {
    GameObject* config = GameObject::Create("GameConfig");
    config->SetActive(false);
    auto* gc = config->AddComponent<GameConfig>();
    gc->runMode = options.runMode;
    gc->fillType = options.fillType;
    gc->drawContinue = options.drawContinue;
    gc->colorTip = options.colorTip;
    gc->testDrawSpeed = options.testDrawSpeed;
    // A picture number given by the caller also locks the level switch, so the game stays on that
    // picture. Without one, the lock and the number keep their defaults.
    if (options.svgId) {
        gc->lockSvgSwitch = true;
        gc->svgFileId = *options.svgId;
    }
    config->SetActive(true);
    GameObject::DontDestroyOnLoad(config);
    return gc;
}

// Builds the whole game scene and returns pointers to its main parts. The order matters: templates
// come before the pools that load them, the zone before the zoom control, the panels before the UI
// manager, and the object with the game states is activated only when the zone, the pencil and the
// UI are in place. The objects belong to the scene, so the returned pointers are good only as long
// as it is.
GameSceneParts BuildGameSceneObjects(const GameSceneOptions& options) {
    GameSceneParts parts;
    RegisterTemplates();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = kPaper;
    camera->orthographicSize = 11;
    cameraObject->transform()->SetLocalPosition({0, 0.5f, -10});
    parts.camera = camera;
    parts.cameraControl = cameraObject->AddComponent<CameraControl>();

    GameObject* poolsObject = GameObject::Create("PoolManager");
    poolsObject->SetActive(false);
    poolsObject->AddComponent<PoolManager>();
    // Two pools share the shape template and differ only in their type, so that extra shapes
    // cannot use up the ordinary ones.
    AddPool(poolsObject->transform(), PoolItemType::普通形状, "Prefabs/ShapeItem", 40);
    AddPool(poolsObject->transform(), PoolItemType::多余形状, "Prefabs/ShapeItem", 8);
    AddPool(poolsObject->transform(), PoolItemType::画线起点特效, "Prefabs/StartMarker", 2);
    AddPool(poolsObject->transform(), PoolItemType::画线终点特效, "Prefabs/EndMarker", 2);
    poolsObject->SetActive(true);

    DrawingZone* zone = parts.zone = BuildDrawingZone();
    auto* zoom = cameraObject->AddComponent<ZoomControl>();
    zoom->zone = zone;
    // The first finger of a zoom may already be pressing a button. Cancelling the press keeps the
    // gesture from ending as a click.
    zoom->onGestureBegan = [] { EventSystem::current().CancelPress(); };

    // UI first: the panel switcher must exist when the state manager wires the touch surface.
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    GameObject* uiObject = canvas->gameObject();
    GamingPanel* gaming = parts.panel = BuildGamingPanel(canvas->transform(), options.runMode == RunMode::Debug);
    parts.textEffect = gaming->textEffect;
    CompletedPanel* completedPanel = CompletedPanelBuilder::Build(canvas->transform());
    GameObject* completed = completedPanel->gameObject();
    GameObject* albums = BuildAtlasSelectPanel(canvas->transform())->gameObject();
    // Only the templates of these two panels are registered here; the panels are made on demand.
    // It has to happen before the options' start panel is loaded further down.
    SettingsPanel::RegisterTemplate();
    GalleryPanel::RegisterTemplate();
    // More games: the cross-promotion panel on demand, at the album list's top left.
    if (Transform* top = albums->transform()->Find("TopMenu"))
        ServiceScreens::CreateMatrixOpenButton(top, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {48 + 66, -96 - 66}, {132, 132}});
    // All three panels start hidden. They are built now because the managers below need pointers
    // to them.
    gaming->gameObject()->SetActive(false);
    completed->SetActive(false);
    albums->SetActive(false);
    // The pieces of the bubble and the album cards come from pools (their templates are
    // registered by the panels above).
    poolsObject->SetActive(false);
    // These pools could not be added with the first four, since their templates did not exist
    // before the panels were built.
    AddPool(poolsObject->transform(), PoolItemType::气泡文字, "Prefabs/BubbleText", 4);
    AddPool(poolsObject->transform(), PoolItemType::气泡图片, "Prefabs/BubbleImage", 3);
    AddPool(poolsObject->transform(), PoolItemType::图集Item, "Prefabs/AtlasItem", 10);
    poolsObject->SetActive(true);
    // Two parts of one path: the navigation is installed on the canvas object, and the platform's
    // back action is passed on to it as a request.
    InstallBackNavigation(uiObject);
    SetBackHandler([] { BackNavigation::Request(); });
    // Desktop builds have no ads SDK: the test advertisement stands in for one.
    AdsController::InitAds(std::make_unique<DesktopTestAds>());
    // The panel switcher gets its panels while inactive. It handles them as plain objects to show
    // and hide, so the completed panel's own start-up is attached as a callback.
    GameObject* managers = GameObject::Create("UIManager", uiObject->transform());
    managers->SetActive(false);
    auto* ui = parts.ui = managers->AddComponent<UIManager>();
    ui->gamingPanel = gaming;
    ui->completedPanel = completed;
    ui->atlasSelectPanel = albums;
    ui->onCompletedPanelShown = [completedPanel] { completedPanel->Show(); };
    managers->SetActive(true);

    // The state manager and the game control share one object and refer to each other. Both are
    // fully wired, and the pencil exists, before it is switched on.
    GameObject* play = GameObject::Create("GameStateManager");
    play->SetActive(false);
    auto* states = parts.states = play->AddComponent<GameStateManager>();
    parts.pencil = BuildPencil(zone);
    auto* control = parts.control = play->AddComponent<GameControl>();
    control->drawingZone = zone;
    states->gameControl = control;
    play->SetActive(true);

    // An empty name means no extra panel. Otherwise a copy of the template is put on the same
    // canvas, above the panels created earlier.
    if (!options.openPanel.empty()) Instantiate(Resources::LoadTemplate(options.openPanel), canvas->transform());

    if (options.autoplay) {
        auto* robot = GameObject::Create("Autoplay")->AddComponent<Autoplay>();
        robot->screenshotPath = options.screenshotPath;
        robot->framesDir = options.framesDir;
        robot->pickRight = options.pickRight;
        robot->pictureOutPath = options.pictureOutPath;
        robot->quitAfter = options.quitAfter;
        robot->lingerSeconds = float(options.lingerSeconds);
        // The robot opens a picture by itself only when one was named in the options.
        robot->loadChosenPicture = options.svgId.has_value();
        // Without a window to show them, frames need not all be painted.
        robot->paintEveryFrame = !options.headless;
    }
    return parts;
}

namespace {
// The console of Debug runs (GameConfig makes it from this template), with the build's switches.
GameObject* BuildDebugConsole(Transform* parent) {
    GameObject* g = GameObject::Create(GameConfig::kDebugConsoleResource, parent);
    g->AddComponent<DebugConsole>();
    return g;
}

// The console's list is shared by the whole process, so the flag keeps a second call from adding
// each switch twice. The functions ask for the configuration each time they run and not here,
// which is why this may be called before the configuration exists.
void RegisterConsoleSwitches() {
    static bool done = false;
    if (done) return;
    done = true;
    DebugConsole::AddSwitch({"Ads", [] { return GameConfig::Instance()->haveAd; }, [](bool v) { GameConfig::Instance()->haveAd = v; }});
    DebugConsole::AddSwitch({"Colour hints", [] { return GameConfig::Instance()->colorTip; },
                             [](bool v) { GameConfig::Instance()->colorTip = v; }});
    DebugConsole::AddSwitch({"Draw past the end", [] { return GameConfig::Instance()->drawContinue; },
                             [](bool v) { GameConfig::Instance()->drawContinue = v; }});
    DebugConsole::AddNumber({"Drawing speed", [] { return GameConfig::Instance()->testDrawSpeed; },
                             [](int v) { GameConfig::Instance()->testDrawSpeed = v; }, 1, 20});
}
}  // namespace

namespace {
// The finished picture as the player leaves it: every line drawn, every region in its right
// colour (also the colours the sketches wear), the pencil gone.
void ShowFinishedPicture(DrawingZone* zone) {
    // The previews are switched off first, since the finished strokes take their place.
    for (SpriteRenderer* r : zone->previewStrokeSprites) r->SetEnabled(false);
    for (size_t i = 0; i < zone->drawStrokeSprites.size(); ++i) {
        zone->UpdateStrokeDrawFinishedSprite(1e6f, int(i));
        zone->drawStrokeSprites[i]->SetEnabled(true);
    }
    std::vector<Color> colors;
    // Bounded by both lists, because sprites and regions are matched by index and the lists could
    // differ in length.
    for (size_t i = 0; i < zone->drawFillSprites.size() && i < zone->fillShapes.size(); ++i) {
        // The cast gives null for a region without a solid fill, and such a region is shown white.
        // It still adds an entry, so colour i always belongs to region i.
        const auto* solid = dynamic_cast<const SolidFill*>(zone->fillShapes[i]->fill.get());
        colors.push_back(solid ? solid->color : Color{1, 1, 1, 1});
        zone->SetFinalFillSprite(int(i), colors.back());
        zone->drawFillSprites[i]->SetEnabled(true);
    }
    zone->RestoreAllPointEffect();
    // The game is given the colours as if the player had chosen them, one per region in the same
    // order.
    if (GameControl::instance) GameControl::instance->selectColors = colors;
    if (Pencil::instance) Pencil::instance->MoveOutScreen();
}

// The completed panel in its two modes: the photo of a finished picture, and a sketch. The
// gallery locks the level switch, so showing the panel moves no album on.
void RegisterCompletionScreensInGallery() {
    const std::pair<const char*, int> screens[] = {{"completed-photo", 10101}, {"completed-sketch", 10703}};
    for (const auto& [name, svgId] : screens) {
        // A plain copy, because a name from a structured binding cannot be captured by a lambda
        // before C++20.
        const int id = svgId;
        ScreenGallery::Register({name, [id] {
                                     GameConfig::Instance()->lockSvgSwitch = true;
                                     GameConfig::Instance()->svgFileId = id;
                                     if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
                                     if (!GameControl::instance) return;
                                     (void)GameControl::instance->LoadLevel();
                                     // The picture is finished only after this wait, to give the
                                     // loaded level time to appear. The instances are checked
                                     // again inside, as the scene may have changed meanwhile.
                                     DOVirtual::DelayedCall(0.6f, [] {
                                         if (!UIManager::instance || !GameControl::instance) return;
                                         if (DrawingZone* zone = GameControl::instance->drawingZone) ShowFinishedPicture(zone);
                                         // The playing panel goes before the completed one comes,
                                         // so the picture of the screen shows only the latter.
                                         UIManager::instance->HideGamingPanel();
                                         UIManager::instance->ShowCompletedPanel();
                                     }, true);
                                 },
                                 // The photo lands and the buttons scale in; the sketch is caught mid-scene.
                                 id == 10101 ? 110 : 260});
    }
    // As the panel's buttons do: the sketch goes when the panel closes.
    ScreenGallery::AddResetStep([] {
        // Reset steps are not tied to one screen, so there may be no sketch to hide; the search
        // then finds nothing and the step does nothing.
        if (auto* sketch = GameObject::FindObjectOfType<SpineController>()) sketch->HideSpine();
    });
}
}  // namespace

// The entry point: it prepares everything the scenes rely on and returns the name of the scene to
// open first. No scene is built here.
std::string RegisterGameScenes(const GameSceneOptions& options) {
    g_options = options;
    // Registered before CreateGameConfig, because the configuration makes the console from this
    // template in Debug runs.
    Resources::RegisterTemplate(GameConfig::kDebugConsoleResource, BuildDebugConsole);
    RegisterConsoleSwitches();
    // The build's switches exist before anything asks for them (the SDK start-up does, before
    // the first scene).
    CreateGameConfig(g_options);
    ServiceScreens::RegisterTemplates();
    RegisterServiceScreensInGallery();
    RegisterCompletionScreensInGallery();
    GalleryPanel::RegisterScreens();
    RegisterColouringScreensInGallery();
    SceneManager::RegisterScene(kBootSceneName, BuildBootScene);
    // Reads the stored options when the scene is opened, so each opening builds a fresh set of
    // objects from the same options. The returned parts are not needed here.
    SceneManager::RegisterScene(kGameSceneName, [](Scene&) { BuildGameSceneObjects(g_options); });
    return kBootSceneName;
}
