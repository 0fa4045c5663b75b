/*
 * Photographs the game's screens one after another in each language and checks their widgets on
 * the way. Register and RegisterBuiltIns fill a list of named screens, each with a setup function
 * and a number of frames to wait. Start creates a GalleryDriver that outlives scene changes; it
 * first takes the loading screen, then for each listed screen calls Reset, runs the setup, waits
 * and shoots. The file names and problems found are gathered in lists shared with the accessors,
 * and the run ends with a report and by quitting the engine.
 */
#include "screens/screen_gallery.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "game/gaming_panel.h"
#include "game/text_effect.h"
#include "infra/toast.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/l10n/localization.h"
#include "platform/render/render_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/ui_audit.h"
#include "screens/back_navigation.h"
#include "screens/check_network_manager.h"
#include "screens/desktop_test_ads.h"
#include "platform/ui/scroll_rect.h"
#include "screens/parental_gate.h"
#include "screens/settings_panel.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

namespace {

// Created on the first call, so a screen can be registered even during static initialisation.
std::vector<GalleryScreen>& List() {
    static std::vector<GalleryScreen> list;
    return list;
}
std::vector<std::string> g_written;
std::vector<std::string> g_problems;

GamingPanel* Gaming() { return UIManager::instance ? UIManager::instance->gamingPanel : nullptr; }

// Both settings are written before LoadLevel starts. The load is not waited for, so a setup that
// changes the level's widgets has to do so after a delay. Reset turns `lockSvgSwitch` off again.
void ShowLevel(int svgId) {
    GameConfig::Instance()->lockSvgSwitch = true;
    GameConfig::Instance()->svgFileId = svgId;
    if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
    if (GameControl::instance) (void)GameControl::instance->LoadLevel();
}

// The colour row as a player sees it on the first level: three candidates, the hint on the
// region's own colour and the hand pointing at it.
void ShowColorRow() {
    // Called after a delay, when the panel may be gone or not there yet; then nothing is changed.
    GamingPanel* p = Gaming();
    if (!p || !p->selectColorRoot) return;
    p->HideTapGuide();
    const Color colors[] = {{0.91f, 0.3f, 0.24f, 1}, {0.98f, 0.76f, 0.2f, 1}, {0.3f, 0.62f, 0.86f, 1}};
    Transform* row = p->selectColorRoot->transform();
    p->selectColorRoot->SetActive(true);
    for (int i = 0; i < row->childCount(); ++i) {
        GameObject* item = row->GetChild(i)->gameObject();
        item->SetActive(i < 3);
        // There are three colours, so this also keeps the index into `colors` in range.
        if (i >= 3) continue;
        if (auto* b = item->transform()->Find("Button"))
            if (auto* g = b->gameObject()->GetComponent<Graphic>()) g->color = colors[i];
        if (auto* tip = item->transform()->Find("Tip")) tip->gameObject()->SetActive(i == 0);
    }
    if (p->selectColorGuideRoot) {
        Transform* guide = p->selectColorGuideRoot->transform();
        // Moves the hand sideways to the first button and keeps the height the layout gave it.
        guide->SetLocalPosition({-306, guide->localPosition().y, 0});
        p->selectColorGuideRoot->SetActive(true);
    }
}

// Works in two stages. Loading counts frames from the start, as the loading screen changes by
// itself; Screens counts `wait_` down for each listed screen, shoots and moves on.
class GalleryDriver final : public Component {
public:
    std::string dir, sizeTag;

protected:
    void Start() override { RenderSystem::Instance().SetPaintFrames(false); }
    // The setting belongs to the shared render system, so normal painting is given back when the
    // driver goes.
    void OnDestroy() override { RenderSystem::Instance().SetPaintFrames(true); }

    // Frames are painted only when a picture is about to be taken: the frame before a shot is
    // painted, and the shot writes it.
    void Update() override {
        ++frame_;
        if (stage_ == Stage::Loading) {
            // The loading screen, half way, in every language (the bar fills for a second, so
            // there is time for two frames a language): each is set two frames before its shot
            // so that its texts are laid out, and the starting language comes back at the end.
            const std::vector<std::string>& all = Localization::Instance().languages();
            if (frame_ == 1) startLanguage_ = Localization::Instance().language();
            // Three frames per language: frame 26 sets the first one, 27 turns painting on, 28
            // shoots, and 29 sets the second. With three languages the starting one comes back at
            // frame 35. Integer division rounds towards zero, so frames 24 and 25 also give k = 0;
            // hence the separate test for frame 26 below.
            const int k = (frame_ - 26) / 3, phase = (frame_ - 26) % 3;
            if (frame_ >= 26 && size_t(k) < all.size()) {
                if (phase == 0) Localization::Instance().SetLanguage(all[size_t(k)]);
                if (phase == 1) RenderSystem::Instance().SetPaintFrames(true);
                if (phase == 2) Shoot("loading");
            } else if (frame_ >= 26 && size_t(k) == all.size() && phase == 0) {
                Localization::Instance().SetLanguage(startLanguage_);
            }
            // Besides waiting for the game scene's managers, this leaves the loading shots time to
            // finish. The starting language returns at frame 26 + 3 * n, so up to 31 languages fit
            // (frame 119).
            if (UIManager::instance && GameControl::instance && frame_ > 120) {
                stage_ = Stage::Screens;
                // Filled at this point and not before: Shoot takes an empty list to mean that the
                // loading stage is still on.
                languages_ = Localization::Instance().languages();
                NextScreen();
            }
            return;
        }
        // With a wait of 30, the 29th Update after the setup brings it to 1 and turns painting on,
        // and the 30th takes the picture.
        if (--wait_ > 0) {
            if (wait_ == 1) RenderSystem::Instance().SetPaintFrames(true);
            return;
        }
        Shoot(List()[index_].name);
        ++index_;
        NextScreen();
    }

private:
    enum class Stage { Loading, Screens };
    // Goes through the whole list in one language before moving to the next. `index_` and
    // `language_` must both be in range when it returns to waiting, as Shoot uses them unchecked.
    void NextScreen() {
        if (index_ >= List().size()) {
            index_ = 0;
            if (++language_ >= languages_.size()) {
                WriteReport();
                Engine::Instance().Quit();
                // Update may still be called after Quit, and `language_` is now past the end. The
                // huge wait keeps it from shooting again.
                wait_ = 1 << 30;
                return;
            }
        }
        // The language comes first, so that what Reset and the setup show is made in it; Reset
        // comes before the setup, so that nothing of the last screen is left in the picture.
        Localization::Instance().SetLanguage(languages_[language_]);
        ScreenGallery::Reset();
        const GalleryScreen& s = List()[index_];
        if (s.setup) s.setup();
        // A count below 1 is raised to 1. A screen needs 2 or more for the painted frame to come
        // before its shot.
        wait_ = std::max(1, s.frames);
    }
    // Checks the widgets before writing the picture, so a problem is recorded even if the file
    // cannot be written. Names take the form name-language-size.png, which keeps the shots of
    // different languages and sizes apart in one folder.
    void Shoot(const std::string& name) {
        std::string lang = languages_.empty() ? Localization::Instance().language() : languages_[language_];
        for (const std::string& p : UIAudit::Check()) {
            g_problems.push_back(name + " (" + lang + ", " + sizeTag + "): " + p);
            Debug::LogError("Widget check: " + g_problems.back());
        }
        std::string file = (std::filesystem::path(dir) / (name + "-" + lang + "-" + sizeTag + ".png")).string();
        if (RenderSystem::Instance().Screenshot(file))
            g_written.push_back(file);
        else
            Debug::LogError("Gallery: could not write " + file);
        // Back to unpainted frames until the next shot is near.
        RenderSystem::Instance().SetPaintFrames(false);
    }
    // The file is opened even when there are no problems, so a run without findings leaves an
    // empty report. Its name carries the size, so runs at other sizes can share the folder.
    void WriteReport() {
        std::ofstream out(std::filesystem::path(dir) / ("widget-check-" + sizeTag + ".txt"));
        for (const std::string& p : g_problems) out << p << "\n";
        std::cout << "Widget check at " << sizeTag << ": " << g_problems.size() << " problem(s)" << std::endl;
    }
    Stage stage_ = Stage::Loading;
    int frame_ = 0, wait_ = 0;
    size_t index_ = 0, language_ = 0;
    std::vector<std::string> languages_;
    std::string startLanguage_;
};

}  // namespace

// A name is held once. Registering it again replaces the screen in its old place, so the order of
// the shots stays as it was.
void ScreenGallery::Register(GalleryScreen screen) {
    for (auto& s : List())
        if (s.name == screen.name) {
            s = std::move(screen);
            return;
        }
    List().push_back(std::move(screen));
}

const std::vector<GalleryScreen>& ScreenGallery::Screens() { return List(); }

const std::vector<std::string>& ScreenGallery::written() { return g_written; }
const std::vector<std::string>& ScreenGallery::problems() { return g_problems; }

namespace {
std::vector<std::function<void()>>& ResetSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}
}  // namespace

// Steps run in the order they were added, at the start of each Reset. They stay registered, so a
// step must bear being run many times and must not hold on to objects that can go away.
void ScreenGallery::AddResetStep(std::function<void()> step) { ResetSteps().push_back(std::move(step)); }

// Brings the game back to the plain album list: first the added steps, then overlays that can
// exist without the UI manager, then the panels it owns.
void ScreenGallery::Reset() {
    for (const auto& step : ResetSteps()) step();
    if (auto* toasts = GameObject::FindObjectOfType<Toast>()) {
        // Hides the toast directly instead of letting it fade, as a half-faded one would show in
        // the next picture.
        toasts->isShowing = false;
        if (toasts->canvasGroup) toasts->canvasGroup->alpha = 0;
    }
    for (SettingsPanel* s : GameObject::FindObjectsOfType<SettingsPanel>()) GameObject::Destroy(s->gameObject());
    for (ParentalGate* g : GameObject::FindObjectsOfType<ParentalGate>()) GameObject::Destroy(g->gameObject());
    // The ad hangs under a parent of its own, which has to go as well.
    if (GameObject* ad = DesktopTestAds::showing()) GameObject::Destroy(ad->transform()->parent()->gameObject());
    if (auto* quit = GameObject::Find("UICanvas/QuitDialog")) quit->SetActive(false);
    if (auto* net = GameObject::Find("NoNetworkCanvas")) net->SetActive(false);
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    if (GamingPanel* g = ui->gamingPanel; g && g->debugPanel) g->debugPanel->SetActive(false);
    ui->HideGamingPanel();
    ui->HideCompletedPanel();
    // Undoes what ShowLevel set.
    GameConfig::Instance()->lockSvgSwitch = false;
    if (ui->atlasSelectPanel) {
        // Switched off first, so the list is shown afresh even if it was already open; this also
        // lets things that go away with the list, such as a ResumeOffer over it, do so.
        ui->atlasSelectPanel->SetActive(false);
        ui->ShowAtlasSelectPanel();
    }
}

void ScreenGallery::RegisterBuiltIns() {
    static bool done = false;
    // A second call must not run the registrations again, or it would overwrite screens replaced
    // under the same names since the first.
    if (done) return;
    done = true;
    // Needs no setup, because the album list is what Reset leaves on screen.
    Register({"albums", nullptr, 30});
    Register({"settings", [] { SettingsButton::OnClickSettingsButton(); }, 30});
    Register({"settings-end", [] {
                  // The settings scrolled to their last row and the language.
                  SettingsButton::OnClickSettingsButton();
                  // The panels are looked up when the delay ends rather than captured, so nothing
                  // dangling is touched if they have been destroyed meanwhile.
                  DOVirtual::DelayedCall(0.3f, [] {
                      for (SettingsPanel* s : GameObject::FindObjectsOfType<SettingsPanel>())
                          if (auto* scroll = s->gameObject()->GetComponentInChildren<ScrollRect>()) scroll->SetVerticalNormalizedPosition(0);
                  }, true);
              },
              40});
    // One digit is typed so the picture shows "4 _"; a second would decide the answer and close
    // the gate. No action is needed, since the question is not answered here.
    Register({"parental-gate", [] {
                  SettingsButton::OnClickSettingsButton();
                  if (GameObject* canvas = GameObject::Find("UICanvas"))
                      if (ParentalGate* gate = ParentalGate::Open(canvas->transform(), nullptr)) gate->OnDigit(4);
              },
              30});
    // Goes through the real back action, so the dialog appears as it does for a player; Reset
    // hides it again.
    Register({"quit", [] {
                  if (auto* canvas = GameObject::Find("UICanvas"))
                      if (auto* back = canvas->GetComponent<BackNavigation>()) back->Back();
              },
              30});
    Register({"offline", [] {
                  if (auto* net = GameObject::Find("NoNetworkCanvas")) net->SetActive(true);
              },
              10});
    Register({"gaming", [] { ShowLevel(10101); }, 60});
    Register({"gaming-tall", [] { ShowLevel(10704); }, 90});
    // The frame count has to outlast the delay. At 60 frames a second, 90 frames are 1.5 s, which
    // leaves 0.7 s after the colour row is set up.
    Register({"colors", [] {
                  ShowLevel(10101);
                  DOVirtual::DelayedCall(0.8f, ShowColorRow, true);
              },
              90});
    Register({"fill", [] {
                  ShowLevel(10102);
                  DOVirtual::DelayedCall(0.8f, [] {
                      if (GamingPanel* p = Gaming()) {
                          p->HideTapGuide();
                          p->ShowSlideGuide();
                          p->ShowNextFillButton();
                      }
                  }, true);
              },
              90});
    // At 60 frames a second the shot comes about 0.17 s after the effect starts (70 frames are
    // 1.17 s), while it is still playing if it lasts longer than that. Changing either number
    // moves the moment that is caught.
    Register({"perfect", [] {
                  ShowLevel(10103);
                  DOVirtual::DelayedCall(1.0f, [] {
                      if (GamingPanel* p = Gaming(); p && p->textEffect) p->PlayTextEffect(true, {0, 0});
                  }, true);
              },
              70});
    // The debug panel is switched on directly once the level has had time to load; Reset switches
    // it off.
    Register({"debug", [] {
                  ShowLevel(10101);
                  DOVirtual::DelayedCall(0.6f, [] {
                      if (GamingPanel* p = Gaming(); p && p->debugPanel) p->debugPanel->SetActive(true);
                  }, true);
              },
              80});
    Register({"ad-rewarded", [] { DesktopTestAds::Show(true, nullptr); }, 60});
    Register({"ad-interstitial", [] { DesktopTestAds::Show(false, nullptr); }, 30});
    Register({"toast", [] { Toast::Instance()->Show(Localization::Instance().Get(1037)); }, 50});
}

// Call it while the loading screen is still to come or has just begun, as the driver counts its
// frames from there. A failure to create the folder is not reported here; it shows later as
// pictures that could not be written.
void ScreenGallery::Start(const std::string& dir, const std::string& sizeTag) {
    RegisterBuiltIns();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    GameObject* g = GameObject::Create("ScreenGallery");
    // The driver begins in the loading scene and must live on into the game scene to take the
    // remaining screens.
    GameObject::DontDestroyOnLoad(g);
    auto* d = g->AddComponent<GalleryDriver>();
    d->dir = dir;
    d->sizeTag = sizeTag;
}
