/*
 * Exercises the layers that keep player data: UnityData over PlayerPrefs, BigInteger, the play
 * time counters of GlobalDataManager and the JSON files of LocalDataManager. Many checks write
 * through one layer and read through the one below it, PlayerPrefs or the file system, to fix the
 * stored form and not just the round trip. The managers are shared instances, so tests drop them
 * with SetInstance(nullptr) to begin with a fresh one.
 */
#include <fstream>

#include "data/game_data.h"
#include "data/global_data_manager.h"
#include "data/local_data_manager.h"
#include "data/player_local_data.h"
#include "data/tests/data_test_support.h"
#include "data/unity_data.h"
#include "infra/timer.h"
#include "platform/core/log.h"
#include "platform/engine/test_support.h"

namespace fs = std::filesystem;

using UnityDataTest = DataTest;

TEST_F(UnityDataTest, GetBoolStoresItsDefaultAndReadsOnlyOneAsTrue) {
    EXPECT_TRUE(UnityData::GetBool("flag", true));
    // The default -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), 1);
    EXPECT_TRUE(UnityData::GetBool("flag", false)) << "the first read fixed the value";
    UnityData::SetBool("flag", false);
    EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), 0);
    PlayerPrefs::SetInt("two", 2);
    // The default true plays no part once the key exists, and 2 is not 1, so the answer is false.
    EXPECT_FALSE(UnityData::GetBool("two", true));
    // GameData reads through it: the defaults are stored on the first read.
    EXPECT_FALSE(GameData::GoodRateHaved());
    EXPECT_TRUE(GameData::IsNatureUser());
    EXPECT_EQ(PlayerPrefs::GetInt("GoodRate", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("NatureUser", -1), 1);
    GameData::SetGoodRateHaved(true);
    EXPECT_TRUE(GameData::GoodRateHaved());
}

TEST_F(UnityDataTest, StringsNumbersAndLists) {
    EXPECT_EQ(UnityData::GetInt("n", 4), 4);
    EXPECT_FALSE(UnityData::HasKey("n")) << "GetInt writes nothing";
    EXPECT_EQ(UnityData::GetFloat("f", 0.5f), 0.5f);
    EXPECT_EQ(UnityData::GetString("s", "first"), "first");
    EXPECT_EQ(UnityData::GetString("s", "second"), "first");

    UnityData::SetIntList("list", 5);
    EXPECT_EQ(PlayerPrefs::GetString("list"), "5");
    UnityData::SetIntList("list", 7);
    EXPECT_EQ(PlayerPrefs::GetString("list"), "5,7");
    EXPECT_EQ(UnityData::GetIntList("list"), (std::vector<int>{5, 7}));
    EXPECT_TRUE(UnityData::GetIntList("none").empty());
    PlayerPrefs::SetString("bad", "1,x,3");
    LogCapture log;
    EXPECT_EQ(UnityData::GetIntList("bad"), (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains(LogType::Error, "\"x\" under bad is not a number"));

    BigInteger big = *BigInteger::Parse("123456789012345678901234567890");
    UnityData::SetBigInt("big", big);
    EXPECT_EQ(PlayerPrefs::GetString("big"), "123456789012345678901234567890");
    EXPECT_EQ(UnityData::GetBigInt("big", "0"), big);
    EXPECT_EQ(UnityData::GetBigInt("absent", "-42"), BigInteger(-42));
    PlayerPrefs::SetString("big", "12a");
    // Text that does not parse falls back to the default 9 even though the key exists.
    EXPECT_EQ(UnityData::GetBigInt("big", "9"), BigInteger(9));
    UnityData::Delete("big");
    EXPECT_FALSE(UnityData::HasKey("big"));
}

TEST(BigInteger, ArithmeticAndText) {
    auto a = *BigInteger::Parse("999999999999999999");
    EXPECT_EQ((a + BigInteger(1)).ToString(), "1000000000000000000");
    EXPECT_EQ((BigInteger(5) - BigInteger(12)).ToString(), "-7");
    // (10^18 - 1) squared is 10^36 - 2 x 10^18 + 1, a number of 36 digits that no 64-bit integer
    // holds.
    EXPECT_EQ((a * a).ToString(), "999999999999999998000000000000000001");
    EXPECT_EQ((BigInteger(-3) * BigInteger(4)).ToString(), "-12");
    // The magnitude of LLONG_MIN is one more than LLONG_MAX, so negating it as a long long would
    // overflow; the conversion has to avoid that.
    EXPECT_EQ(BigInteger(LLONG_MIN).ToString(), "-9223372036854775808");
    EXPECT_EQ(BigInteger::Parse("-0")->ToString(), "0");
    EXPECT_EQ(BigInteger::Parse("+0007")->ToString(), "7");
    EXPECT_LT(BigInteger(-5), BigInteger(3));
    EXPECT_GT(*BigInteger::Parse("100000000000000000000"), BigInteger(LLONG_MAX));
    for (const char* bad : {"", "-", "1.5", " 1", "0x10"}) EXPECT_FALSE(BigInteger::Parse(bad)) << bad;
}

TEST_F(DataTest, PlayTimeCountersRunOnTheTimerFromTheFirstSecond) {
    EngineTestScope scope;
    GlobalDataManager::SetInstance(nullptr);
    GlobalDataManager* data = GlobalDataManager::Instance();
    EXPECT_EQ(data->evaluateLevel, 5);
    data->Init();
    EXPECT_EQ(data->GetTotalGameTime(), 1);
    EXPECT_EQ(data->GetLevelGameTime(), 1);
    data->Init();  // a second start must not count twice as fast
    // Init counts the first second at once, so 1 + 2 ticks gives 3; a second timer would give 5.
    // The extra 0.05 puts the check clear of the tick at 2 seconds.
    scope.AdvanceSeconds(2.05);
    EXPECT_EQ(data->GetTotalGameTime(), 3);
    data->ResetLevelGameTime();
    EXPECT_EQ(data->GetLevelGameTime(), 0);
    scope.AdvanceSeconds(1.0);
    EXPECT_EQ(data->GetTotalGameTime(), 4);
    EXPECT_EQ(data->GetLevelGameTime(), 1);
    // The timer and the instance are global and outlive the test, so both are reset for the tests
    // that follow.
    Timer::ResetState();
    GlobalDataManager::SetInstance(nullptr);
}

class LocalDataManagerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        LocalDataManager::SetInstance(nullptr);
    }
    void TearDown() override {
        LocalDataManager::SetInstance(nullptr);
        DataTest::TearDown();
    }
    // Asks for the instance on each call, so a test that drops the manager midway gets the new one
    // and not a stale reference.
    LocalDataManager& store() { return *LocalDataManager::Instance(); }
};

TEST_F(LocalDataManagerTest, FreshInstallSettingsReadTrueWithoutMakingTheFile) {
    for (const char* key : {"virbrate", "soundBg", "soundEffect"})
        EXPECT_TRUE(store().ReadData<bool>(key, PlayerLocalData::SETTING_DATA_KEY, true)) << key;
    EXPECT_FALSE(fs::exists(folder / "SETTING_DATA_KEY.json"));
    EXPECT_FALSE(store().FileExists("SETTING_DATA_KEY"));

    EXPECT_TRUE(store().SaveDataToFile<bool>("soundBg", false, "SETTING_DATA_KEY"));
    EXPECT_TRUE(fs::exists(folder / "SETTING_DATA_KEY.json"));
    EXPECT_FALSE(store().ReadData<bool>("soundBg", "SETTING_DATA_KEY", true));
    // The file now exists but holds only soundBg, so a key missing from it still gives the
    // default.
    EXPECT_TRUE(store().ReadData<bool>("virbrate", "SETTING_DATA_KEY", true));
}

TEST_F(LocalDataManagerTest, PathsGetTheExtensionUnlessTheyHaveOne) {
    // A dot starts an extension only after a name: .cfg is all name and gets .json, while x.y.z
    // already ends in the extension .z.
    struct Case {
        const char* path;
        const char* file;
    } cases[] = {{"a.txt", "a.txt"}, {".cfg", ".cfg.json"}, {"SETTING_DATA_KEY", "SETTING_DATA_KEY.json"},
                 {"dir/name", "dir/name.json"}, {"x.y.z", "x.y.z"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(store().SaveDataToFile<int>("k", 1, c.path)) << c.path;
        EXPECT_TRUE(fs::exists(folder / c.file)) << c.path;
        EXPECT_EQ(store().ReadData<int>("k", c.path, 0), 1) << c.path;
        store().DelData(c.path);
        EXPECT_FALSE(fs::exists(folder / c.file)) << c.path;
    }
}

TEST_F(LocalDataManagerTest, DamagedSettingsFileReadsDefaultsAndIsKeptAside) {
    // Cut short, a number no double holds, nested past any stack, a switch holding a number.
    const std::string deep = "{\"soundBg\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& damaged : {std::string("{\"soundBg\": {\"type\": \"bool\", \"value\": fal"),
                                       std::string("{\"x\": 1e999}"), deep,
                                       std::string("{\"soundBg\": {\"type\": \"bool\", \"value\": 1}}")}) {
        SCOPED_TRACE(damaged.substr(0, 40));
        // Removing the old copy makes the later check prove that this round set the file aside.
        // The new instance then has to read the damaged file rather than anything remembered from
        // the last round.
        fs::remove(folder / "SETTING_DATA_KEY.json.corrupt");
        LocalDataManager::SetInstance(nullptr);
        // The unnamed stream closes at the end of the statement, so the text is written out before
        // the first read.
        std::ofstream(folder / "SETTING_DATA_KEY.json") << damaged;
        LogCapture log;
        EXPECT_TRUE(store().ReadData<bool>("soundBg", "SETTING_DATA_KEY", true));
        EXPECT_TRUE(store().ReadData<bool>("soundEffect", "SETTING_DATA_KEY", true));
        // Two reads, one report: the damage is dealt with on the first read and the second finds
        // nothing left to report.
        EXPECT_EQ(log.Count("is damaged"), 1);
        EXPECT_TRUE(fs::exists(folder / "SETTING_DATA_KEY.json.corrupt"));
        // Saving works again after the damage and starts a fresh file, while the copy set aside
        // stays.
        store().SaveDataToFile<bool>("soundEffect", false, "SETTING_DATA_KEY");
        EXPECT_FALSE(store().ReadData<bool>("soundEffect", "SETTING_DATA_KEY", true));
        EXPECT_TRUE(fs::exists(folder / "SETTING_DATA_KEY.json.corrupt"));
        fs::remove(folder / "SETTING_DATA_KEY.json");
    }
}

TEST_F(LocalDataManagerTest, RecordsKeysAndTheGlobalDataFile) {
    // The record form of the settings, and keys derived from a value's type.
    SettingData settings;
    settings.sound_bg = true;
    EXPECT_TRUE(store().SaveDataToFile<SettingData>("SETTING_DATA_KEY", settings, "SETTING_DATA_KEY"));
    EXPECT_TRUE(store().ReadData<SettingData>("SETTING_DATA_KEY", "SETTING_DATA_KEY", SettingData{}).sound_bg);
    // No key is passed; it comes from the type, so the number 3 is found under the key int.
    EXPECT_TRUE(store().SaveData<int>(3, "typed"));
    EXPECT_EQ(store().ReadData<int>("int", "typed", 0), 3);
    store().DelKey("int", "typed");
    EXPECT_EQ(store().ReadData<int>("int", "typed", -1), -1);

    LogCapture log;
    // Before init the global data answers the default and reports an error.
    EXPECT_EQ(store().ReadGlobleData<int>("coins", 7), 7);
    EXPECT_TRUE(log.Contains(LogType::Error, "before init"));
    store().init({"SETTING_DATA_KEY"});
    EXPECT_TRUE(store().isInit);
    EXPECT_TRUE(fs::exists(folder / "GlobleData/GlobleData.json"));
    EXPECT_EQ(SaveFileStore::Load<int>("globleDataId", SaveSettings("GlobleData/GlobleData.json")), 111);
    store().SaveGlobleData<int>("coins", 12);
    EXPECT_EQ(store().ReadGlobleData<int>("coins", 0), 12);
    // SaveGlobleData changes the value in memory; the key reaches the file with SyncGlobleData.
    EXPECT_FALSE(SaveFileStore::KeyExists("coins", SaveSettings("GlobleData/GlobleData.json")));
    store().SyncGlobleData();
    EXPECT_EQ(SaveFileStore::Load<int>("coins", SaveSettings("GlobleData/GlobleData.json")), 12);
    // Unlike a save, the deletion reaches the file without another sync.
    store().DelGlobleKey("coins");
    EXPECT_FALSE(SaveFileStore::KeyExists("coins", SaveSettings("GlobleData/GlobleData.json")));
}
