/*
 * Checks the save store against real files on disk. Each test works in a folder named after
 * itself, reaches it through settings built by the fixture, and compares what the store returns
 * with the text and file names left in that folder. The store is used through static calls, so its
 * state outlives a test and the fixture resets it before and after each one. The first tests cover
 * round trips and defaults, the middle ones damage and interrupted writes, and the later ones the
 * memory cache, deletion, the in-memory file object and value ranges.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/log.h"
#include "platform/save/save_file_store.h"

namespace fs = std::filesystem;

namespace {

// A user-defined type for the store's templates. The defaulted comparison is what lets EXPECT_EQ
// compare a loaded record field by field.
struct Record {
    int level = 0;
    std::string name;
    bool operator==(const Record&) const = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both functions must stay in
// the same namespace as Record.
void to_json(nlohmann::ordered_json& j, const Record& r) { j = {{"level", r.level}, {"name", r.name}}; }
// `at` throws on a missing key, so a record lacking a field fails instead of silently keeping the
// member's initial value.
void from_json(const nlohmann::ordered_json& j, Record& r) {
    j.at("level").get_to(r.level);
    j.at("name").get_to(r.name);
}

class SaveFileStoreTest : public ::testing::Test {
protected:
    // The store is reset before the folder is emptied, so neither memory nor files from an earlier
    // run reach the test. TearDown leaves the files in place, where a failed test can be
    // inspected.
    void SetUp() override {
        SaveFileStore::ResetForTests();
        dir = fs::path(GAME_BINARY_DIR) / "test-user-data" / "save-store" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { SaveFileStore::ResetForTests(); }

    // Setting `directory` keeps the test out of the real user data folder. The path stays
    // relative, as game code would give it.
    SaveSettings At(const std::string& path, SaveLocation location = SaveLocation::File) const {
        SaveSettings s(path, location);
        s.directory = dir.string();
        return s;
    }
    // Reads bytes unchanged, without newline translation. A missing file gives an empty string, so
    // a check that some text is absent proves little without another check that the file has
    // content.
    std::string Read(const std::string& path) const {
        std::ifstream in(dir / path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Goes round the store to plant a file as a crash or a foreign program might leave it. The
    // temporary stream closes at the end of the statement, so the text is on disk before the store
    // reads it.
    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << text;
    }

    fs::path dir;
};

}  // namespace

TEST_F(SaveFileStoreTest, TypedEntriesRoundTripAcrossTypes) {
    auto s = At("sub/folder/data.json");
    EXPECT_TRUE(SaveFileStore::Save<bool>("on", false, s));
    EXPECT_TRUE(SaveFileStore::Save<int>("n", -42, s));
    EXPECT_TRUE(SaveFileStore::Save<float>("f", 0.1f, s));
    EXPECT_TRUE(SaveFileStore::Save<std::string>("text", "图集 five", s));
    EXPECT_TRUE(SaveFileStore::Save<std::vector<int>>("list", {5, 7}, s));
    EXPECT_TRUE(SaveFileStore::Save<Record>("rec", {3, "apple"}, s));

    EXPECT_FALSE(SaveFileStore::Load<bool>("on", s));
    EXPECT_EQ(SaveFileStore::Load<int>("n", s), -42);
    // Exact equality is intended: 0.1f has no exact binary form, and its text must still read back
    // as the same float.
    EXPECT_EQ(SaveFileStore::Load<float>("f", s), 0.1f);
    EXPECT_EQ(SaveFileStore::Load<std::string>("text", s), "图集 five");
    EXPECT_EQ(SaveFileStore::Load<std::vector<int>>("list", s), (std::vector<int>{5, 7}));
    EXPECT_EQ(SaveFileStore::Load<Record>("rec", s), (Record{3, "apple"}));
    // Keys come back in the order they were saved. Sorted order would put "f" first.
    EXPECT_EQ(SaveFileStore::GetKeys(s), (std::vector<std::string>{"on", "n", "f", "text", "list", "rec"}));
    // The file is plain JSON with the type beside each value.
    EXPECT_NE(Read("sub/folder/data.json").find("\"type\": \"bool\""), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "sub/folder/data.json.tmp"));
}

TEST_F(SaveFileStoreTest, StrictLoadFailsWhereTheDefaultLoadAnswersTheDefault) {
    auto s = At("settings.json");
    // Without a default argument, Load throws when it has no value to give. The overload taking a
    // default returns that instead.
    EXPECT_THROW(SaveFileStore::Load<bool>("soundBg", s), SaveFileError);  // no file
    EXPECT_TRUE(SaveFileStore::Load<bool>("soundBg", true, s));
    EXPECT_FALSE(SaveFileStore::FileExists(s)) << "reading must not create the file";

    SaveFileStore::Save<bool>("virbrate", false, s);
    EXPECT_THROW(SaveFileStore::Load<bool>("soundBg", s), SaveFileError);  // no key
    EXPECT_TRUE(SaveFileStore::Load<bool>("soundBg", true, s));

    LogCapture log;
    EXPECT_THROW(SaveFileStore::Load<int>("virbrate", s), SaveFileError);  // wrong type
    // The stored false would convert to 0, so getting 9 shows that the mismatch leads to the
    // default and not to a conversion.
    EXPECT_EQ(SaveFileStore::Load<int>("virbrate", 9, s), 9);
    EXPECT_TRUE(log.Contains(LogType::Error, "holds bool, not int"));
}

TEST_F(SaveFileStoreTest, DamagedFileIsKeptAsideAndReadsAsDefaults) {
    // Three kinds of damage: a text cut off in the middle of an entry, an empty file, and valid
    // JSON whose top level is an array rather than an object.
    for (const char* damaged : {"{\"soundBg\": {\"type\": \"bool\", \"val", "", "[1, 2]"}) {
        SCOPED_TRACE(damaged);
        // Clears the copy set aside in the previous round. Otherwise the name ending in .corrupt
        // would be taken and the checks below would look at the wrong file.
        fs::remove_all(dir);
        Write("settings.json", damaged);
        auto s = At("settings.json");
        LogCapture log;
        EXPECT_TRUE(SaveFileStore::Load<bool>("soundBg", true, s));
        EXPECT_EQ(log.Count("is damaged"), 1);
        ASSERT_TRUE(fs::exists(dir / "settings.json.corrupt"));
        EXPECT_EQ(Read("settings.json.corrupt"), damaged);

        // The next write starts a fresh file and leaves the damaged copy alone.
        EXPECT_TRUE(SaveFileStore::Save<bool>("soundBg", false, s));
        EXPECT_FALSE(SaveFileStore::Load<bool>("soundBg", s));
        EXPECT_EQ(Read("settings.json.corrupt"), damaged);
    }
    // A second damaged file does not replace the first one set aside.
    Write("settings.json", "garbage");
    // The last round of the loop left its .corrupt file in place, so this one has to take the next
    // free name, .corrupt2.
    EXPECT_TRUE(SaveFileStore::Load<bool>("soundBg", true, At("settings.json")));
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"));
    EXPECT_EQ(Read("settings.json.corrupt2"), "garbage");
}

TEST_F(SaveFileStoreTest, LeftoverTemporaryFileOfAnInterruptedWriteIsHarmless) {
    auto s = At("p.json");
    SaveFileStore::Save<int>("a", 1, s);
    // A crash between writing the temporary file and renaming it leaves both behind.
    Write("p.json.tmp", "{\"a\": {\"type\": \"int\", \"val");
    // The load must take its value from p.json and pay no attention to the half-written neighbour.
    EXPECT_EQ(SaveFileStore::Load<int>("a", s), 1);
    SaveFileStore::Save<int>("a", 2, s);
    EXPECT_EQ(SaveFileStore::Load<int>("a", s), 2);
    // The second save reuses the temporary name, and the rename then removes it, so the leftover
    // does not outlive the next successful write.
    EXPECT_FALSE(fs::exists(dir / "p.json.tmp"));
}

TEST_F(SaveFileStoreTest, FailedWriteKeepsTheOldFileAndReportsFailure) {
    auto s = At("locked/p.json");
    SaveFileStore::Save<int>("a", 1, s);
    // A folder where the temporary file should go makes the write fail before the rename.
    fs::create_directories(dir / "locked/p.json.tmp");
    LogCapture log;
    EXPECT_FALSE(SaveFileStore::Save<int>("a", 2, s));
    EXPECT_TRUE(log.Contains(LogType::Error, "not written"));
    // The old value must survive in the readable file: the failed save may neither truncate it nor
    // let 2 show through.
    EXPECT_EQ(SaveFileStore::Load<int>("a", s), 1);
}

TEST_F(SaveFileStoreTest, MemoryCacheAndCacheLocation) {
    // Both settings name the same file and differ only in location, so they share one cached copy.
    auto file = At("g.json");
    auto cached = At("g.json", SaveLocation::Cache);
    SaveFileStore::Save<int>("a", 1, file);

    SaveFileStore::CacheFile(file);
    EXPECT_TRUE(SaveFileStore::IsCached(file));
    // Cache-located writes stay in memory until stored.
    SaveFileStore::Save<int>("a", 2, cached);
    EXPECT_EQ(SaveFileStore::Load<int>("a", cached), 2);
    // The digits can stand for the values because the key "a" and the type "int" contain none.
    // Finding "1" also proves that the file was read, which gives the absence of "2" its meaning.
    EXPECT_NE(Read("g.json").find("1"), std::string::npos);
    EXPECT_EQ(Read("g.json").find("2"), std::string::npos);
    SaveFileStore::StoreCachedFile(cached);
    // The reset takes the in-memory state away, so the 2 expected next has to come from the file
    // just stored.
    SaveFileStore::ResetForTests();
    EXPECT_EQ(SaveFileStore::Load<int>("a", file), 2);

    // File-located writes keep a cached copy in step.
    SaveFileStore::CacheFile(file);
    SaveFileStore::Save<int>("a", 3, file);
    // Reading through the cache location shows that the file write also updated memory. A stale
    // copy would still answer 2.
    EXPECT_EQ(SaveFileStore::Load<int>("a", cached), 3);

    // Caching an absent file gives an empty cached copy and still no file on disk.
    SaveFileStore::CacheFile(At("none.json"));
    EXPECT_TRUE(SaveFileStore::IsCached(At("none.json")));
    EXPECT_FALSE(fs::exists(dir / "none.json"));
}

TEST_F(SaveFileStoreTest, DeleteKeyDeleteFileAndDefaultPath) {
    auto s = At("d.json");
    SaveFileStore::Save<int>("a", 1, s);
    SaveFileStore::Save<int>("b", 2, s);
    SaveFileStore::DeleteKey("a", s);
    EXPECT_FALSE(SaveFileStore::KeyExists("a", s));
    EXPECT_TRUE(SaveFileStore::KeyExists("b", s));
    SaveFileStore::DeleteFile(s);
    EXPECT_FALSE(SaveFileStore::FileExists(s));
    SaveFileStore::DeleteKey("b", s);  // nothing to do, and no empty file made
    EXPECT_FALSE(SaveFileStore::FileExists(s));

    // The path is left empty, which selects the store's default file inside the test folder.
    SaveSettings def;
    def.directory = dir.string();
    SaveFileStore::Save<int>("x", 5, def);
    EXPECT_TRUE(fs::exists(dir / "SaveFile.json"));
    // The default name is looked up when the settings are used, not when they are made: the
    // unchanged `def` now means Other.json, which has no "x".
    SaveFileStore::SetDefaultPath("Other.json");
    EXPECT_FALSE(SaveFileStore::KeyExists("x", def));
}

TEST_F(SaveFileStoreTest, SaveFileObjectWorksInMemoryUntilSync) {
    auto s = At("GlobleData/GlobleData.json");
    SaveFile file(s);
    file.Save<int>("globleDataId", 111);
    file.Save<std::string>("name", "n");
    EXPECT_EQ(file.Load<int>("globleDataId", 0), 111);
    EXPECT_EQ(file.Load<int>("name", 4), 4);  // wrong type: the default
    EXPECT_FALSE(SaveFileStore::FileExists(s));
    EXPECT_TRUE(file.Sync());
    // Deleting after Sync changes only the object's memory, so the store still finds "name" on
    // disk, and so does the second object below.
    file.DeleteKey("name");
    EXPECT_EQ(SaveFileStore::Load<std::string>("name", s), "n");
    SaveFile again(s);
    EXPECT_EQ(again.Load<int>("globleDataId", 0), 111);
    EXPECT_TRUE(again.KeyExists("name"));
}

TEST_F(SaveFileStoreTest, FileThatCannotBeReadAsWrittenIsMovedAsideOnceAndReadsAsDefaults) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The value alone is as long as the limit, so the text around it pushes the file over. The
    // entry is otherwise well formed, leaving size as the only reason to refuse it.
    const std::string big = "{\"soundBg\": {\"type\": \"string\", \"value\": \"" +
                            std::string(SaveFileStore::kMaxFileBytes, 'x') + "\"}}";
    // `name` labels a failing round, and `logged` is a fragment of the reason that must appear in
    // the error log.
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    } cases[] = {
        {"number beyond a double", R"({"x": 1e999})", "out_of_range"},
        {"nested 100,000 deep", "{\"x\": " + deep + "}", "deeper than 64"},
        {"larger than the limit", big, "larger than"},
        {"entry without type", R"({"soundBg": true})", "has no type and value"},
        {"bool holding a text", R"({"soundBg": {"type": "bool", "value": "yes"}})", "is not a bool"},
        {"int beyond 32 bits", R"({"n": {"type": "int", "value": 4294967296}})", "out of range"},
        {"int holding a fraction", R"({"n": {"type": "int", "value": 1.5}})", "is not an integer"},
        {"float beyond a float", R"({"f": {"type": "float", "value": 1e300}})", "out of range"},
        {"list element of the wrong kind", R"({"l": {"type": "list<int>", "value": [1, "2"]}})", "is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        Write("settings.json", c.text);
        auto s = At("settings.json");
        LogCapture log;
        // The float and list cases damage entries that neither load asks for, yet the damage must
        // be reported. A file is therefore judged as a whole, not by the requested key.
        EXPECT_TRUE(SaveFileStore::Load<bool>("soundBg", true, s));
        EXPECT_EQ(SaveFileStore::Load<int>("n", 7, s), 7);
        // Two loads but one report: the first moves the file aside, and the second simply finds no
        // file.
        EXPECT_EQ(log.Count("is damaged"), 1);
        EXPECT_TRUE(log.Contains(LogType::Error, c.logged)) << "the log says why";
        EXPECT_TRUE(log.Contains(LogType::Error, (dir / "settings.json").string())) << "the log names the file";
        ASSERT_TRUE(fs::exists(dir / "settings.json.corrupt"));
        // Comparing sizes keeps a failure message to two numbers, where comparing text could print
        // the whole oversized file.
        EXPECT_EQ(fs::file_size(dir / "settings.json.corrupt"), c.text.size()) << "kept whole";
        // The launch after goes on as a fresh install, and writes a fresh file.
        EXPECT_TRUE(SaveFileStore::Save<bool>("soundBg", false, s));
        // The default is true, so false can only be the value just saved.
        EXPECT_FALSE(SaveFileStore::Load<bool>("soundBg", true, s));
        SaveFile whole(s);
        EXPECT_FALSE(whole.Load<bool>("soundBg", true));
    }
}

TEST_F(SaveFileStoreTest, ValueOutsideTheTypeReadIsATypeErrorNeverAConversion) {
    using Json = SaveFileStore::Json;
    using save_detail::ValueProblem;
    // ValueProblem returns null for an acceptable value and otherwise the reason as text.
    // 2147483647 is the largest 32-bit int, and the next line goes one past it.
    EXPECT_EQ(ValueProblem<int>(Json(2147483647)), nullptr);
    EXPECT_STREQ(ValueProblem<int>(Json(2147483648LL)), "is out of range");
    EXPECT_STREQ(ValueProblem<int>(Json(-2147483649LL)), "is out of range");
    // This is the largest unsigned 64-bit number. Cast to a signed type before the range check, it
    // would become -1 and wrongly pass.
    EXPECT_STREQ(ValueProblem<int>(Json(18446744073709551615ULL)), "is out of range");
    EXPECT_STREQ(ValueProblem<unsigned>(Json(-1)), "is out of range");
    // 1e40 is held as a floating-point number, so it is refused for its kind before its range
    // matters. The reverse is allowed: a float accepts the integer 3.
    EXPECT_STREQ(ValueProblem<int>(Json(1e40)), "is not an integer");
    EXPECT_EQ(ValueProblem<float>(Json(3)), nullptr);
    EXPECT_STREQ(ValueProblem<float>(Json(1e300)), "is out of range");
    EXPECT_EQ(ValueProblem<double>(Json(1e300)), nullptr);
    // Containers are checked element by element, and one bad element decides the result: 1 fits an
    // int, 5000000000 does not.
    EXPECT_STREQ((ValueProblem<std::vector<int>>(Json::parse("[1, 5000000000]"))), "is out of range");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments. A JSON true is refused and not read as 1.
    EXPECT_STREQ((ValueProblem<std::map<std::string, int>>(Json::parse(R"({"a": true})"))), "is not an integer");
}
