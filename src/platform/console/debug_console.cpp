/*
 * Keeps the recent log lines and draws them, with the registered switches and numbers, in a Dear
 * ImGui window over the game. A log sink fills the buffer from Awake on, window or not, while
 * Update retries TryAttach until an SDL render device is there. Once attached, an event watch
 * feeds ImGui, a claim on the event pump keeps the console's input from the game, and the device's
 * overlay hook calls Draw. OnDestroy removes these hooks before it destroys the ImGui context they
 * rely on.
 */
#include "platform/console/debug_console.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include "platform/engine/game_object.h"
#include "platform/engine/sdl_event_pump.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_render_device.h"
#include "platform/ui/font.h"

namespace {

// A function-local static is built on first call, so switches can be registered from static
// initialisers in any order.
std::vector<DebugConsole::Switch>& Switches() {
    static std::vector<DebugConsole::Switch> s;
    return s;
}
std::vector<DebugConsole::Number>& Numbers() {
    static std::vector<DebugConsole::Number> n;
    return n;
}
// The event watch is a plain function registered with null user data, so it finds the console
// here.
DebugConsole* g_console = nullptr;

// Dear ImGui's own face has Latin only, and many of the game's log lines are Chinese: the UI's
// CJK face (the one after the Latin face in the default font) is merged in for the common
// simplified characters.
void AddConsoleFonts(ImGuiIO& io) {
    io.Fonts->AddFontDefault();
    const std::vector<std::string>& files = Font::Default()->files();
    if (files.size() < 2) {
        Debug::LogWarning("Debug console: no CJK face in the default font; Chinese lines show as '?'");
        return;
    }
    ImFontConfig merge;
    // Merging adds glyphs to the font added just before, so AddFontDefault has to come first.
    merge.MergeMode = true;
    merge.PixelSnapH = true;
    if (!io.Fonts->AddFontFromFileTTF(files[1].c_str(), 13.0f, &merge, io.Fonts->GetGlyphRangesChineseSimplifiedCommon()))
        Debug::LogWarning("Debug console: cannot read the CJK face " + files[1]);
}

int FeedImGui(void* /*userdata*/, SDL_Event* event) {
    // SDL ignores what an event watch returns, so the event reaches the queue in either case.
    if (!g_console || !g_console->drawing()) return 1;
    // Repeats are skipped, or holding the key down would make the console flicker on and off.
    if (event->type == SDL_KEYDOWN && !event->key.repeat &&
        (event->key.keysym.sym == SDLK_F1 || event->key.keysym.sym == SDLK_BACKQUOTE))
        g_console->shown = !g_console->shown;
    ImGui_ImplSDL2_ProcessEvent(event);
    return 1;
}

ImVec4 ColourOf(LogType t) {
    switch (t) {
        case LogType::Error:
        case LogType::Exception: return {1.0f, 0.45f, 0.4f, 1};
        case LogType::Warning: return {1.0f, 0.8f, 0.35f, 1};
        default: return {0.9f, 0.9f, 0.9f, 1};
    }
}

}  // namespace

void DebugConsole::AddSwitch(Switch s) { Switches().push_back(std::move(s)); }
void DebugConsole::AddNumber(Number n) { Numbers().push_back(std::move(n)); }
const std::vector<DebugConsole::Switch>& DebugConsole::switches() { return Switches(); }
const std::vector<DebugConsole::Number>& DebugConsole::numbers() { return Numbers(); }

void DebugConsole::Awake() {
    g_console = this;
    // The sink captures this, so it must be removed in OnDestroy.
    sink_ = Debug::AddSink([this](LogType type, std::string_view text) {
        lines_.push_back({type, std::string(text)});
        while (lines_.size() > kMaxLines) lines_.pop_front();
    });
    // A console made at the root lives for the whole run, like the configuration that makes it.
    if (!transform()->parent()) GameObject::DontDestroyOnLoad(gameObject());
    TryAttach();
}

void DebugConsole::Update() {
    if (!imgui_) TryAttach();
}

void DebugConsole::TryAttach() {
    // The window may open after the console is made: it attaches to the first one it sees.
    auto* device = dynamic_cast<SdlRenderDevice*>(RenderSystem::Instance().device());
    // Headless runs leave here each time and go on collecting lines.
    if (!device || !device->renderer() || !device->window()) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    AddConsoleFonts(ImGui::GetIO());
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForSDLRenderer(device->window());
    ImGui_ImplSDLRenderer_Init(device->renderer());
    // FeedImGui drops events while this is false, so it is set before the watch is added.
    imgui_ = true;
    SDL_AddEventWatch(FeedImGui, nullptr);
    // A press or wheel turn over the console, and the keys typed into its filter, are its own,
    // not the game's. The console's box is the one drawn last frame, in window points.
    SdlEventPump::SetClaim([this, window = device->window()](const SDL_Event& e) {
        // box_ means something only if the last Draw showed the window; otherwise nothing is
        // claimed.
        if (!shown || !boxShown_) return false;
        if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT) return ImGui::GetIO().WantTextInput;
        float x = 0, y = 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            x = float(e.button.x), y = float(e.button.y);
        } else if (e.type == SDL_FINGERDOWN) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            // Finger positions are fractions of the window: 0.25 across a window 800 wide is x =
            // 200.
            x = e.tfinger.x * float(w), y = e.tfinger.y * float(h);
        } else {
            // For other events, such as a wheel turn, the current mouse position decides.
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            x = float(mx), y = float(my);
        }
        // The right and bottom edges are exclusive: a box at x = 8 with width 420 takes x from 8
        // up to, but not including, 428.
        return x >= box_[0] && y >= box_[1] && x < box_[0] + box_[2] && y < box_[1] + box_[3];
    });
    device->overlay = [this] { Draw(); };
    Debug::Log("Debug console: F1 shows or hides it");
}

void DebugConsole::OnDestroy() {
    Debug::RemoveSink(sink_);
    if (imgui_) {
        SDL_DelEventWatch(FeedImGui, nullptr);
        SdlEventPump::SetClaim(nullptr);
        if (auto* device = dynamic_cast<SdlRenderDevice*>(RenderSystem::Instance().device())) device->overlay = nullptr;
        // The backends keep their state in the ImGui context, so they shut down before it is
        // destroyed.
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (g_console == this) g_console = nullptr;
}

void DebugConsole::Draw() {
    if (!imgui_) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    boxShown_ = shown;
    if (shown) {
        ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize({420, 320}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
        if (ImGui::Begin("Console (F1)")) {
            for (const Switch& s : Switches()) {
                // The widget edits a copy that is read afresh each frame, so the game's own value
                // stays the authority. Without a getter it shows as off, and without a setter a
                // click changes nothing.
                bool v = s.get ? s.get() : false;
                if (ImGui::Checkbox(s.name.c_str(), &v) && s.set) s.set(v);
            }
            for (const Number& n : Numbers()) {
                int v = n.get ? n.get() : 0;
                if (ImGui::SliderInt(n.name.c_str(), &v, n.min, n.max) && n.set) n.set(v);
            }
            ImGui::InputText("Filter", filter_, sizeof filter_);
            ImGui::SameLine();
            if (ImGui::Button("Clear")) lines_.clear();
            ImGui::BeginChild("Log", {0, 0}, true);
            for (const Line& l : lines_) {
                // A case-sensitive substring match; an empty filter lets every line through.
                if (filter_[0] && l.text.find(filter_) == std::string::npos) continue;
                ImGui::PushStyleColor(ImGuiCol_Text, ColourOf(l.type));
                ImGui::TextUnformatted(l.text.c_str());
                ImGui::PopStyleColor();
            }
            // Follows new lines only when the view is already at the bottom, so scrolling up to
            // read is not undone.
            if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
        }
        // Read before End, while the console is still ImGui's current window. When it is collapsed
        // the size is that of the title bar, so presses below it go to the game.
        ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        box_[0] = at.x, box_[1] = at.y, box_[2] = size.x, box_[3] = size.y;
        // ImGui needs End after every Begin, even one that returned false for a collapsed window.
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}
