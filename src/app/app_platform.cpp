#include "app/app_platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/autoplay.h"
#include "platform/engine/game_object.h"
#include "shell/ui_manager.h"
#endif
#include "app/frame_pacer.h"
#include "app/frame_stats.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/sdl_event_pump.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_render_device.h"
#include "platform/render/software_render_device.h"
#include "screens/resume_offer.h"
#include "screens/start_up_timeline.h"

namespace {
// Unused where there is no X11 or Wayland to ask (a page).
[[maybe_unused]] bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Set when the program's statics are made, before main().
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

std::function<void()>& BackHandler() {
    static std::function<void()> handler;
    return handler;
}

// A watch sees every event as SDL queues it, so the engine's pump keeps the queue to itself.
int QuitOnEscape(void* /*userdata*/, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN || event->key.repeat) return 1;
    SDL_Keycode key = event->key.keysym.sym;
    if (key != SDLK_ESCAPE && key != SDLK_AC_BACK) return 1;
    if (BackHandler())
        BackHandler()();
    else
        Engine::Instance().Quit();
    return 1;
}

bool WriteScreenshot(const std::string& path) {
    if (path.empty()) return true;
    return RenderSystem::Instance().Screenshot(path);
}

// Headless frames are exactly 1/60 s apart however fast they run, so a given frame always
// shows the same picture.
// One frame, timed into `stats` when it is open.
void RunTimedFrame(FrameStats& stats) {
    stats.BeginFrame();
    Engine::Instance().RunFrame();
    if (!stats.open()) return;
    const RenderSystem& r = RenderSystem::Instance();
    stats.EndFrame(r.lastFramePainted(), r.device() ? r.device()->lastRepaintedShare() : 0, FrameStats::GamePhase());
}

int RunHeadless(const AppOptions& options, FrameStats& stats) {
    ManualClock clock;
    Time::SetClock(&clock);
    Engine::Instance().RestartClock();
    const int frames = options.frames.value_or(kDefaultHeadlessFrames);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames && !Engine::Instance().quitRequested(); ++i) {
        clock.Advance(1.0 / 60.0);
        RunTimedFrame(stats);
        // --realtime: a frame no sooner than its time, so that servers and timeouts see the
        // seconds the frames stand for.
        if (options.realtime) std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(i + 1) * 1000000 / 60));
    }
    stats.Close();
    int code = WriteScreenshot(options.screenshotPath) ? 0 : 1;
    Engine::Instance().Reset();  // while the clock still exists
    Time::SetClock(nullptr);
    return code;
}

// Window frames run on the system clock and sleep out the rest of each frame's budget (FramePacer
// says for how long).
int RunWindow(const AppOptions& options, FrameStats& stats) {
    const std::optional<int>& frames = options.frames;
    using Clock = std::chrono::steady_clock;
    Engine::Instance().RestartClock();
    FramePacer pacer(Clock::now());
    for (int i = 0; !Engine::Instance().quitRequested() && (!frames || i < *frames); ++i) {
        RunTimedFrame(stats);
        if (i == 0) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ProcessStart()).count();
            Debug::Log("First frame shown " + std::to_string(ms) + " ms after start");
            StartUpTimeline::Mark("first frame");
            StartUpTimeline::Finish();
            Debug::Log(StartUpTimeline::Report());
        }
        const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        const auto now = Clock::now();
        const FramePacer::Wait wait = pacer.AfterFrame(RenderSystem::Instance().lastFramePainted(), fps, now);
        if (wait.until <= now) continue;
        if (!wait.endsAtInput) {
            std::this_thread::sleep_until(wait.until);
            continue;
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait.until - now);
        if (SDL_WaitEventTimeout(nullptr, int(ms.count())) == 1) pacer.InputArrived(Clock::now());
    }
    stats.Close();
    int code = WriteScreenshot(options.screenshotPath) ? 0 : 1;
    Engine::Instance().Reset();
    return code;
}

#ifdef __EMSCRIPTEN__
// EM_ASM's inline scripts name their arguments $0, $1...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

// In a page the browser owns the loop: it calls one frame per display refresh. When the game
// quits (the robot's end), the loop stops and the page hears the exit code.
struct PageLoop {
    int framesLeft = -1;
    bool shown = false;
};
PageLoop g_pageLoop;

// What the player sees, as the page is told it: "albums", "completed", or the level's phase
// ("waiting", "tracing", "colour choice", "filling", "completion", "menu"), with "+settings"
// while the settings panel is open and "+offer" while the offer to go on with an unfinished
// picture shows.
std::string PageScreen() {
    std::string screen = FrameStats::GamePhase();
    if (const UIManager* ui = UIManager::GetInstance()) {
        if (ui->completedPanel && ui->completedPanel->activeSelf())
            screen = "completed";
        else if (ui->atlasSelectPanel && ui->atlasSelectPanel->activeSelf())
            screen = "albums";
    }
    if (GameObject::Find("UICanvas/SettingsPanel")) screen += "+settings";
    if (ResumeOffer::Showing()) screen += "+offer";
    return screen;
}

void PageFrame() {
    double start = emscripten_get_now();
    Engine::Instance().RunFrame();
    // The page may listen to each frame's work time (the browser test measures them) and to
    // each change of screen (the test waits on them rather than on the clock).
    EM_ASM({ if (Module.onGameFrame) Module.onGameFrame($0); }, emscripten_get_now() - start);
    static std::string screen;
    if (std::string now = PageScreen(); now != screen) {
        screen = now;
        EM_ASM({ if (Module.onGameScreen) Module.onGameScreen(UTF8ToString($0)); }, screen.c_str());
    }
    if (!g_pageLoop.shown) {
        g_pageLoop.shown = true;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ProcessStart());
        Debug::Log("First frame shown " + std::to_string(ms.count()) + " ms after start");
    }
    if (g_pageLoop.framesLeft > 0) --g_pageLoop.framesLeft;
    if (!Engine::Instance().quitRequested() && g_pageLoop.framesLeft != 0) return;
    emscripten_cancel_main_loop();
    EM_ASM({ if (Module.onGameQuit) Module.onGameQuit($0); }, Autoplay::result);
}

void RunInPage(const AppOptions& options) {
    g_pageLoop.framesLeft = options.frames.value_or(-1);
    Engine::Instance().RestartClock();
    emscripten_set_main_loop(PageFrame, 0, 1);  // does not return
}
#endif

}  // namespace

std::chrono::steady_clock::time_point ProcessStart() { return g_processStart; }

void SetBackHandler(std::function<void()> handler) { BackHandler() = std::move(handler); }

void InstallQuitOnEscape() { SDL_AddEventWatch(QuitOnEscape, nullptr); }
void UninstallQuitOnEscape() { SDL_DelEventWatch(QuitOnEscape, nullptr); }

bool DisplayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

int RunOnPlatform(const AppOptions& options, const std::string& firstScene) {
    MainThread::MarkCurrentAsMain();
    bool headless = options.headless;
    std::unique_ptr<SdlRenderDevice> window;
    if (!headless) {
        SdlRenderDevice::Options o;
        o.width = options.width;
        o.height = options.height;
        std::string error;
        window = SdlRenderDevice::Create(o, &error);
        StartUpTimeline::Mark("window");
        if (!window) {
            Debug::LogError("Cannot open a window (" + error + "); running headless");
            headless = true;
        }
    }
    if (headless) {
        // No sound card is needed either.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RenderSystem::Instance().SetDevice(std::make_unique<SoftwareRenderDevice>(options.width, options.height));
    } else {
        RenderSystem::Instance().SetDevice(std::move(window));
        SdlEventPump::Install();
        InstallQuitOnEscape();
        // Windowed play has sound (headless runs keep to the dummy driver above). The device
        // opens while the loading screen is shown: nothing sounds before the first press.
        AudioDevice::OpenInBackground();
        StartUpTimeline::Mark("audio device");
    }

    SceneManager::LoadScene(firstScene);
#ifdef __EMSCRIPTEN__
    if (!headless) RunInPage(options);
#endif
    FrameStats stats;
    if (!options.frameStatsPath.empty()) stats.Open(options.frameStatsPath);
    int code = 0;
    if (headless) {
        code = RunHeadless(options, stats);
    } else {
        code = RunWindow(options, stats);
        UninstallQuitOnEscape();
        SdlEventPump::Uninstall();
    }
    RenderSystem::Instance().Shutdown();
    Resources::Clear();
    AudioDevice::Close();  // after waiting for it, if it is still being opened
    SDL_Quit();
    return code;
}
