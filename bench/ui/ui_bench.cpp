// The UI's per-frame work: laying out and drawing canvases of a menu's size, hit-testing the
// pointer, laying out text, and advancing many tweens in one frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/test_support.h"
#include "platform/render/draw_list.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_system.h"

namespace {

// An album list: a masked scroll view whose content stacks `entries` entries (picture, title,
// progress bar with fill and count, completed mark), under a top bar with a title.
struct AlbumList {
    // Builds the objects into the current scene and keeps no pointers to them, so an engine scope
    // must already exist when this runs. The screen size is set before the canvas is created.
    explicit AlbumList(int entries) {
        Screen::SetSize(1080, 2340);
        Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
        Transform* root = canvas->transform();
        UIBuilder::CreateImage("TopBar", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 220}});
        UIBuilder::CreateText("Title", root, "Albums", 64, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {0, 100}});
        // The view stretches over its parent, less 220 in height and shifted down by 110. In a
        // canvas 2340 units high that makes it 2120 high, with its top edge exactly below the
        // 220-unit bar.
        RectTransform* view = UIBuilder::CreateElement("ScrollView", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -110}, {0, -220}});
        view->gameObject()->AddComponent<Image>()->color = Color::clear();
        view->gameObject()->AddComponent<RectMask>();
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        RectTransform* content = UIBuilder::CreateElement("Content", view->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
        scroll->content = content;
        auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->spacing = 30;
        group->childForceExpandWidth = true;
        // The content starts with no height and takes its preferred one from the stacked entries.
        // Nine entries of 420 with eight gaps of 30 come to 4020 units before any padding, and
        // fifty come to 22470. Both are taller than the view, so part of the list lies outside the
        // mask.
        content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < entries; ++i) {
            Image* entry = UIBuilder::CreateImage("Entry", content->transform(), {});
            entry->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 420;
            Transform* e = entry->transform();
            UIBuilder::CreateImage("Picture", e, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {340, 340}});
            // The title begins 420 from the entry's left edge, clear of the picture, which ends at
            // 380. Being 460 narrower than the entry, it stops 40 short of the right edge.
            UIBuilder::CreateText("Title", e, "Album " + std::to_string(i + 1), 56, {{0, 1}, {1, 1}, {0, 1}, {420, -40}, {-460, 80}});
            Image* bar = UIBuilder::CreateImage("Progress", e, {{0, 0}, {1, 0}, {0, 0}, {420, 80}, {-520, 40}});
            Image* fill = UIBuilder::CreateImage("Fill", bar->transform(), UIPlacement::Stretch(), Color::green());
            // The filled type is what makes the amount below count; a plain image would be drawn
            // whole.
            fill->type = Image::Type::Filled;
            fill->fillAmount = 0.3f;
            UIBuilder::CreateText("Count", e, std::to_string(i) + "/10", 40, {{1, 0}, {1, 0}, {1, 0}, {-40, 70}, {120, 60}});
            UIBuilder::CreateImage("Check", e, {{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {80, 80}});
        }
    }
};

void BM_UILayoutAndDraw(benchmark::State& state) {
    EngineTestScope scope;
    AlbumList list(int(state.range(0)));
    DrawList frame;
    // A first layout is done before timing, so the loop measures repeated frames and not the first
    // one after the list is built.
    UISystem::Instance().UpdateLayout();
    for (auto _ : state) {
        frame.Clear();
        UISystem::Instance().UpdateLayout();
        UISystem::Instance().Draw(frame);
        benchmark::DoNotOptimize(frame.items().size());
    }
    state.counters["items"] = double(frame.items().size());
}
BENCHMARK(BM_UILayoutAndDraw)->Arg(9)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_UIRaycast(benchmark::State& state) {
    EngineTestScope scope;
    AlbumList list(50);
    UISystem::Instance().UpdateLayout();
    float y = 100;
    for (auto _ : state) {
        // The pointer moves down the middle of the 1080-wide screen in steps of 37, so successive
        // tests hit different places. The first test is at 137; the last before the wrap is at
        // 2209, after which it goes back to 100.
        y = y > 2200 ? 100 : y + 37;
        benchmark::DoNotOptimize(UISystem::Instance().Raycast({540, y}));
    }
}
BENCHMARK(BM_UIRaycast)->Unit(benchmark::kMicrosecond);

// Laying out a two-line bubble text from scratch (new text every time, glyphs already cached).
void BM_TextLayout(benchmark::State& state) {
    EngineTestScope scope;
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    Text* t = UIBuilder::CreateText("Bubble", canvas->transform(), "", 44, UIPlacement::Centered({0, 0}, {700, 300}));
    int n = 0;
    for (auto _ : state) {
        // The number changes with each iteration, so the text always differs from the one before
        // and an earlier layout cannot simply be reused. The remainder keeps it between 0 and 999,
        // so the length varies by two characters at most.
        t->SetText("Can you draw this little house for me? It is number " + std::to_string(n++ % 1000) + "!");
        // Asking for the preferred height needs the text laid out, so the layout cost falls inside
        // the loop.
        benchmark::DoNotOptimize(t->preferredHeight());
    }
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

// One frame of `n` running tweens (moves on separate objects).
void BM_TweenFrame(benchmark::State& state) {
    EngineTestScope scope;
    const int n = int(state.range(0));
    std::vector<Transform*> targets;
    for (int i = 0; i < n; ++i) targets.push_back(GameObject::Create("T")->transform());
    // The duration is a billion seconds and the loop count is endless, so no tween finishes while
    // the benchmark runs and all n are advanced in each frame.
    for (Transform* t : targets) Tweens::DOLocalMove(t, {1, 2, 0}, 1e9f).SetLoops(-1, LoopType::Yoyo);
    for (auto _ : state) scope.Frame();
    // Endless tweens do not stop by themselves, so they are killed here, while their targets and
    // the engine scope still exist.
    Tweens::KillAll();
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
