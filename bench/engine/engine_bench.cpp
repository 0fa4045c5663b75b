// Engine costs: a frame with 10,000 updating objects, resuming a waiting task, writing a
// preference.
//
//   build-*/bench/engine/engine_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene.h"
#include "platform/engine/task.h"

namespace {
class Spinner final : public Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += Time::deltaTime() * 90.0f; }
};

struct EngineFixture {
    ManualClock clock;
    EngineFixture() {
        Engine::Instance().Reset();
        Time::SetClock(&clock);
        Engine::Instance().RestartClock();
        SceneManager::CreateEmptyScene("Bench");
    }
    ~EngineFixture() {
        Engine::Instance().Reset();
        Time::SetClock(nullptr);
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        Engine::Instance().RunFrame();
    }
};

// One frame of the whole loop (fixed steps, updates, hooks, late work) with N live objects, each
// with one component that updates.
void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    EngineFixture f;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
    f.Frame();  // starts
    for (auto _ : state) f.Frame();
    state.counters["objects"] = n;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Creating N children of one parent, each with a component that never got to start, and
// destroying them all in one frame: the bookkeeping must stay linear in N (the time per object
// is the same at 10,000 and 100,000).
void BM_CreateAndTearDownSiblings(benchmark::State& state) {
    EngineFixture f;
    const int n = int(state.range(0));
    GameObject* parent = GameObject::Create("Parent");
    for (auto _ : state) {
        std::vector<GameObject*> children;
        children.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            GameObject* g = GameObject::Create("Child");
            g->transform()->SetParent(parent->transform(), false);
            g->AddComponent<Spinner>();
            children.push_back(g);
        }
        for (GameObject* g : children) GameObject::Destroy(g);
        f.Frame();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateAndTearDownSiblings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A coroutine waiting for the next frame, resumed by the scheduler's pump, over and over: the
// cost of one wait and one resumption.
Task<void> WaitForever(const bool* stop, long* resumes) {
    while (!*stop) {
        co_await NextFrame();
        ++*resumes;
    }
}

void BM_ResumeWaitingTask(benchmark::State& state) {
    EngineFixture f;
    const int tasks = int(state.range(0));
    bool stop = false;
    long resumes = 0;
    for (int i = 0; i < tasks; ++i) {
        auto t = WaitForever(&stop, &resumes);
    }
    for (auto _ : state) TaskScheduler::Pump();
    stop = true;
    TaskScheduler::Pump();
    state.SetItemsProcessed(resumes);
}
BENCHMARK(BM_ResumeWaitingTask)->Arg(1)->Arg(1000)->Unit(benchmark::kNanosecond);

// A preference database in a fresh temporary folder, removed afterwards.
class TempPrefs {
public:
    TempPrefs() {
        dir_ = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        ok_ = mkdtemp(dir_.data()) != nullptr;
        if (ok_) PlayerPrefs::Open(dir_ + "/prefs.sqlite3");
    }
    ~TempPrefs() {
        if (!ok_) return;
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = false;
};

// A preference write, durable when it returns (one SQLite transaction in WAL mode).
void BM_PreferenceWrite(benchmark::State& state) {
    TempPrefs prefs;
    if (!prefs.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    int i = 0;
    for (auto _ : state) PlayerPrefs::SetInt("OnLineTime", ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferenceWrite)->Unit(benchmark::kMicrosecond);

void BM_PreferenceRead(benchmark::State& state) {
    TempPrefs prefs;
    if (!prefs.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    PlayerPrefs::SetInt("Atlas5CurrentLevel", 3);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("Atlas5CurrentLevel"));
}
BENCHMARK(BM_PreferenceRead)->Unit(benchmark::kNanosecond);
}  // namespace

BENCHMARK_MAIN();
