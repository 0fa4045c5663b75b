// Costs of the data layer on the paths the game takes often: loading the tables at start-up,
// reading a settings switch (done on every sound effect and vibration), and the progress reads
// of the album list and the colour guide.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "data/local_data_manager.h"
#include "data/parsing/string_utility.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/player_prefs.h"

namespace {

// The folder has a fixed name and nothing here deletes it, so files written by one run are still
// there for the next. Creating a folder that already exists does nothing, which lets each caller
// ask for it freely.
std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "drawgame-data-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_GlobalExcelDataInit(benchmark::State& state) {
    for (auto _ : state) {
        GlobalExcelData::Init();
        benchmark::DoNotOptimize(GlobalExcelData::levelConfig.items.size());
    }
}
BENCHMARK(BM_GlobalExcelDataInit)->Unit(benchmark::kMicrosecond);

void BM_ReadSettingSwitch(benchmark::State& state) {
    // The data folder is redirected before the store is first asked for, so the two switches are
    // saved with the bench folder already in place.
    Paths::SetUserDataFolder(BenchFolder().string());
    LocalDataManager* store = LocalDataManager::Instance();
    store->SaveDataToFile<bool>("soundEffect", true, "SETTING_DATA_KEY");
    store->SaveDataToFile<bool>("soundBg", false, "SETTING_DATA_KEY");
    for (auto _ : state) benchmark::DoNotOptimize(store->ReadData<bool>("soundEffect", "SETTING_DATA_KEY", true));
}
BENCHMARK(BM_ReadSettingSwitch)->Unit(benchmark::kMicrosecond);

void BM_ProgressReads(benchmark::State& state) {
    // The preferences are opened before the album data is set up and closed after the last read.
    PlayerPrefs::Open((BenchFolder() / "prefs.sqlite3").string());
    GlobalExcelData::Init();
    LevelManager levels;
    levels.InitAtlasDatas();
    for (auto _ : state) {
        benchmark::DoNotOptimize(levels.GetAllCompletedLevelCount());
        benchmark::DoNotOptimize(levels.GetAtlasStartLevel(5));
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_ProgressReads)->Unit(benchmark::kMicrosecond);

void BM_ParseColourCell(benchmark::State& state) {
    // Split at the ampersand, the cell has two groups, of three colours and of two. The second
    // colour carries a fourth number, so the timed text mixes both lengths.
    const std::string cell = "1,0,0|0,1,0,0.5|0.2,0.4,0.6&1,1,1|0,0,0";
    for (auto _ : state) benchmark::DoNotOptimize(StringUtility::StringToColorArray2D(cell));
}
BENCHMARK(BM_ParseColourCell);

}  // namespace

int main(int argc, char** argv) {
    // Logging to stderr is turned off before a benchmark runs, which is why main is written out
    // here.
    Debug::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
