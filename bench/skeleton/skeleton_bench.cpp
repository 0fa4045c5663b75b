// The completion sketches' skeletons: one frame of animation (update, pose, world matrices)
// and the draw items of every slot, for the busiest sketch (three characters on screen), and
// loading a skeleton file (SVG attachments tessellated) as the completion panel does once.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "platform/render/draw_list.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers have to rely on the
// check of the parsed result.
std::string ReadAsset(const std::string& name) {
    std::ifstream in(std::string(GAME_ASSETS_DIR) + "/SpineAnis/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The parse error text is dropped here; the caller just tests the pointer for null.
std::shared_ptr<const SkeletonData> Parse(const std::string& name) {
    std::string error;
    auto data = SkeletonData::Parse(ReadAsset(name), &error);
    return data;
}

// One character on screen. The skeleton and the animation state are built from the same shared
// data, which the actor also holds, so the data lives at least as long as the actor.
struct Actor {
    std::shared_ptr<const SkeletonData> data;
    Skeleton skeleton;
    AnimationState state;
    explicit Actor(std::shared_ptr<const SkeletonData> d) : data(d), skeleton(d), state(d) {}
};

void BM_SketchFrame(benchmark::State& st) {
    std::vector<std::unique_ptr<Actor>> cast;
    for (const char* name : {"10106.json", "10706.json", "10701.json"}) {
        auto data = Parse(name);
        if (!data) {
            st.SkipWithError("skeleton file missing or malformed in assets/SpineAnis");
            return;
        }
        cast.push_back(std::make_unique<Actor>(data));
        // The animation loops, so it keeps running however many iterations the benchmark library
        // chooses.
        cast.back()->state.SetAnimation(0, "idle", true);
    }
    DrawList list;
    // The bone's world matrix is applied first and this scale second: a point at (2, 1) in
    // skeleton space lands at (80, 40).
    const Affine2D view = Affine2D::Scale({40, 40});
    size_t items = 0;
    for (auto _ : st) {
        list.Clear();
        for (auto& a : cast) {
            // The order matters: time is advanced, the pose for that time is written to the
            // skeleton, then the world matrices are worked out from the pose. The slot loop reads
            // those matrices, so it has to come last.
            a->state.Update(1.0f / 60);
            a->state.Apply(a->skeleton);
            a->skeleton.UpdateWorldTransform();
            for (const Slot& s : a->skeleton.slots()) {
                const AttachmentData* at = s.Attachment();
                // A slot without an attachment adds no item, so the draw_items counter can be
                // lower than the number of slots.
                if (!at) continue;
                DrawItem item;
                // The item holds a pointer to the mesh, not a copy, so the cast must outlive the
                // items in the list.
                item.mesh = &at->mesh;
                item.toScreen = view * s.bone->world;
                item.tint = s.DrawColor();
                list.Add(item);
            }
        }
        items = list.items().size();
        benchmark::DoNotOptimize(list.items().data());
    }
    st.counters["draw_items"] = double(items);
}
BENCHMARK(BM_SketchFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadSkeletonFile(benchmark::State& st) {
    // The file is read once before the loop, so disk time is left out and parsing the text is what
    // is timed.
    const std::string text = ReadAsset("10106.json");
    for (auto _ : st) {
        std::string error;
        auto data = SkeletonData::Parse(text, &error);
        if (!data) {
            st.SkipWithError(("10106.json: " + error).c_str());
            return;
        }
        benchmark::DoNotOptimize(data.get());
    }
}
BENCHMARK(BM_LoadSkeletonFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
