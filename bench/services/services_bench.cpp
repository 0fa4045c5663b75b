// Costs the services add to a frame and to each report: an analytics event written as JSON, the
// web poll of a frame with nothing in flight, unescaping and reading an online configuration
// answer.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/web/web_request.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/kra_controller.h"
#include "services/net/regex_unescape.h"
#include "services/sdk/online_config.h"

namespace {

void BM_AnalyticsEvent(benchmark::State& state) {
    // A base-class platform is installed for the length of this benchmark and removed after the
    // loop, so it does not stay behind for the benchmarks that follow.
    KraController::SetPlatform(std::make_unique<KraPlatformBase>());
    for (auto _ : state) {
        // The parameters, two integers and one string, are built inside the loop, so their
        // construction is part of the measured cost.
        AnalyticsController::Event("activity_reset", AnalyticsParams{{"activity_step_old", 12},
                                                                     {"activity_step_old2", 5},
                                                                     {"activity_mode1", "1"}});
    }
    KraController::SetPlatform(nullptr);
}
BENCHMARK(BM_AnalyticsEvent);

void BM_WebPollIdle(benchmark::State& state) {
    for (auto _ : state) Web::Poll();
}
BENCHMARK(BM_WebPollIdle);

std::string ConfigAnswer(int entries) {
    std::string data;
    for (int i = 0; i < entries; ++i) {
        if (i) data += ",";
        data += R"({"configKey":"key_\u4e00)" + std::to_string(i) + R"(","configValue":"30,1,45,0"})";
    }
    return R"({"code":200,"message":"\u6210\u529f","data":[)" + data + "]}";
}

void BM_UnescapeConfigAnswer(benchmark::State& state) {
    std::string answer = ConfigAnswer(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RegexUnescape(answer));
    // Throughput is counted in bytes of the escaped input, not of the result.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}
BENCHMARK(BM_UnescapeConfigAnswer)->Arg(200)->Arg(2000);

void BM_ReadConfigAnswer(benchmark::State& state) {
    Debug::SetStderrEnabled(false);
    SceneManager::CreateEmptyScene("Bench");
    auto* config = GameObject::Create("OnLineConfig")->AddComponent<OnLineConfig>();
    // Unescaping is done once, before the loop, so the timing covers reading alone. The byte count
    // below is that of the unescaped text, so its rate is not directly comparable with the
    // unescaping benchmark at the same entry count.
    std::string answer = RegexUnescape(ConfigAnswer(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(config->AnalysisCommonConfig(answer));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}
BENCHMARK(BM_ReadConfigAnswer)->Arg(200)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
