/*
 * Runs the static PlayerPrefs store against a real SQLite file in a fresh temporary folder for
 * each test. Values are written, the store is closed and opened again, and what comes back shows
 * what reached the disk and with which type. Forked processes supply what one process cannot: a
 * writer killed in mid-run and a rival that holds the database lock. Where the file cannot be
 * used, the tests expect values to live on in memory, with IsPersistent() false. The store must be
 * closed before a fork and before its folder is deleted.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/player_prefs.h"

namespace fs = std::filesystem;

namespace {
// Reads raw bytes, whitespace and NULs included, so two files can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, hence the writable buffer. A failed
        // ASSERT in SetUp keeps the test body from running without a folder.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "prefs.sqlite3").string();
        PlayerPrefs::SetBusyTimeout(1000);
    }
    void TearDown() override {
        // The store is static and outlives the fixture, so its connection has to go before the
        // files under it are removed.
        PlayerPrefs::Close();
        PlayerPrefs::SetBusyTimeout(1000);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Stands for a restart of the game: what is read afterwards has to come from the file.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(path);
    }

    fs::path dir;
    std::string path;
};
}  // namespace

TEST_F(PlayerPrefsTest, ValuesRoundTripAcrossReopenAndKeysAreData) {
    PlayerPrefs::Open(path);
    const std::string trickyKey = "x'); DROP TABLE prefs; --";
    // The explicit length carries the string past the NUL; built from the bare literal it would
    // end after "a".
    const std::string binary("a\0b\xe4\xb8\xad", 5);
    PlayerPrefs::SetInt("Atlas5CurrentLevel", 7);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int and so
    // cannot simply be negated as one.
    PlayerPrefs::SetInt("neg", -2147483647 - 1);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetString(trickyKey, binary);
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::SetInt("Atlas5CurrentLevel", 8);  // overwrite

    // The first pass reads what was just set; the Reopen at its end makes the second pass read the
    // same values from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_EQ(PlayerPrefs::GetInt("Atlas5CurrentLevel"), 8);
        EXPECT_EQ(PlayerPrefs::GetInt("neg"), -2147483647 - 1);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
        // NaN is unequal to itself, so it needs isnan. The default of 1 would show up here if the
        // value were lost, and SQLite stores a bound NaN as NULL, so its survival is not a given.
        EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
        EXPECT_EQ(PlayerPrefs::GetString(trickyKey), binary);
        EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
        // The default differs from the stored value, which tells an empty string from a missing
        // key.
        EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
        EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
        EXPECT_EQ(PlayerPrefs::GetInt("gone", 3), 3);
        EXPECT_TRUE(PlayerPrefs::IsPersistent());
        Reopen();
    }

    PlayerPrefs::DeleteAll();
    // Reopening shows that the rows left the file and not just the memory.
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("Atlas5CurrentLevel"));
    EXPECT_FALSE(PlayerPrefs::HasKey(trickyKey));
}

// All three values could be converted to one another, so the defaults are chosen to differ from
// any such conversion: the int 1 read as a string must give "d", not "1".
TEST_F(PlayerPrefsTest, ReadingAsAnotherTypeAnswersTheDefault) {
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("i", 1);
    PlayerPrefs::SetFloat("f", 1.0f);
    PlayerPrefs::SetString("s", "1");
    Reopen();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("s", -1.0f), -1.0f);
    // A key changes type when written with another one.
    PlayerPrefs::SetString("i", "now text");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

// A child process writes and kills itself, then the parent opens the same file. Whatever the store
// had merely buffered in the child would be missing.
TEST_F(PlayerPrefsTest, AWriteSurvivesTheProcessBeingKilledRightAfter) {
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("before", 1);
    PlayerPrefs::Close();  // a connection must not cross a fork

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::Open(path);
        PlayerPrefs::SetInt("AtlasId", 5);
        PlayerPrefs::SetString("5SelectedColors", "[\"#FF0000\"]");
        PlayerPrefs::DeleteKey("before");
        // SIGKILL cannot be caught, so nothing gets a chance to flush. Should raise return after
        // all, _exit ends the child normally and the WIFSIGNALED check fails.
        raise(SIGKILL);  // no destructors, no close, no checkpoint
        _exit(0);
    }
    int status = 0;
    // Waiting first makes sure the child is gone, and its file locks with it, before the parent
    // opens the database.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PlayerPrefs::Open(path);
    EXPECT_EQ(PlayerPrefs::GetInt("AtlasId"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("5SelectedColors"), "[\"#FF0000\"]");
    EXPECT_FALSE(PlayerPrefs::HasKey("before"));
}

TEST_F(PlayerPrefsTest, UnreadableDatabaseIsMovedAsideAndReplaced) {
    // Two ways a file goes bad: not a database at all, and a database with a damaged page.
    auto writeGarbage = [&] {
        std::ofstream(path, std::ios::binary) << std::string(5000, '\x5a');
    };
    auto damageAPage = [&] {
        PlayerPrefs::Open(path);
        // 400 values of 100 bytes are at least 40,000 bytes, so the file reaches well past the
        // spot damaged below.
        for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
        PlayerPrefs::Close();  // checkpoints the WAL into the file
        // Opening for both input and output keeps the contents; an output stream alone would
        // truncate the file.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        // Offset 12298. With pages of 4096 bytes the 600 bytes fall inside the fourth page, so the
        // header at the start of the file stays intact and it still looks like a database.
        f.seekp(4096 * 3 + 10);
        f << std::string(600, '\x7f');
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1)
            writeGarbage();
        else
            damageAPage();
        std::string badBytes = ReadAll(path);
        LogCapture cap;
        PlayerPrefs::Open(path);
        EXPECT_TRUE(cap.Contains(LogType::Error, "moved aside"));
        // Both rounds use the same folder, so the second bad file must get the suffix 2 and leave
        // the first one in place.
        std::string aside = path + ".corrupt-" + std::to_string(round);
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadAll(aside), badBytes);  // kept as it was, for recovery
        EXPECT_TRUE(PlayerPrefs::IsPersistent());
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        PlayerPrefs::SetInt("fresh", round);
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), round);
        PlayerPrefs::Close();
    }
}

namespace {
// Another process that takes the database with `sql` and holds it until released.
class LockHolder {
public:
    // Forks a child that runs `sql` and reports over one pipe, then blocks on the other until told
    // to let go. The parent waits for the report, so holding() is settled once the constructor
    // returns.
    LockHolder(const std::string& path, const char* sql) {
        if (pipe(ready_) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            // sqlite3_exec stops at the first failing statement, so 'y' means that all of them ran
            // and the lock is held.
            char c = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
            if (write(ready_[1], &c, 1) != 1) _exit(2);
            if (read(release_[0], &c, 1) < 0) _exit(3);
            // Undoes the inserted row, which is why the tests do not find the key "other"
            // afterwards.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // _exit keeps the child from running the cleanup and the remaining tests it inherited
            // from the parent.
            _exit(0);
        }
        char c = 0;
        holding_ = pid_ > 0 && read(ready_[0], &c, 1) == 1 && c == 'y';
    }
    ~LockHolder() { Release(); }
    bool holding() const { return holding_; }
    /// Lets go and waits for the process; true when it ended cleanly.
    bool Release() {
        // pid_ is zero after a release, so the destructor does nothing when a test has already let
        // go.
        if (pid_ <= 0) return false;
        char c = 'x';
        bool ok = write(release_[1], &c, 1) == 1;
        int status = 0;
        // waitpid comes first in the chain so that the child is reaped even if the write failed.
        ok = waitpid(pid_, &status, 0) == pid_ && ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
        pid_ = 0;
        return ok;
    }

private:
    int ready_[2] = {-1, -1}, release_[2] = {-1, -1};
    pid_t pid_ = 0;
    bool holding_ = false;
};
}  // namespace

TEST_F(PlayerPrefsTest, RowsATamperedDatabaseHoldsReadAsThemselvesOrTheDefault) {
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("kept", 7);
    // Closed so that the rows below are added from outside and met by the store when it next opens
    // the file.
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // "big" is 2^40 and "small" is one below the smallest int, while 1e300 exceeds a float. "edge"
    // is the largest int and must still be read. SQLite reads 9e999 as infinity.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('big', 1099511627776), ('small', -2147483649),"
                           "('huge', 1e300), ('edge', 2147483647), ('blob', x'00ff'), ('inf', 9e999)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    PlayerPrefs::Open(path);
    EXPECT_EQ(PlayerPrefs::GetInt("kept", 0), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("edge", 0), 2147483647);
    EXPECT_EQ(PlayerPrefs::GetInt("big", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("small", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("huge", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("inf", 0.5f), std::numeric_limits<float>::infinity());  // a float holds it
    EXPECT_FALSE(PlayerPrefs::HasKey("blob"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "3 value(s)"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "out of range"));
}

TEST_F(PlayerPrefsTest, LockedDatabaseFallsBackToMemoryForTheRun) {
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("AtlasId", 3);
    PlayerPrefs::Close();  // a connection must not cross a fork
    // A short wait keeps the test quick, since both blocks below run into a lock that is not given
    // up in time; TearDown sets the usual value again.
    PlayerPrefs::SetBusyTimeout(50);

    {
        SCOPED_TRACE("locked when opened");
        // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode
        // shuts readers out too, so the store cannot even load its values.
        LockHolder other(path, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                               "INSERT OR REPLACE INTO prefs VALUES('other', 1);");
        ASSERT_TRUE(other.holding());
        LogCapture cap;
        PlayerPrefs::Open(path);
        EXPECT_TRUE(cap.Contains(LogType::Error, "locked by another process"));
        EXPECT_FALSE(PlayerPrefs::IsPersistent());
        // The file holds 3, but it could not be read, so the default is the answer.
        EXPECT_EQ(PlayerPrefs::GetInt("AtlasId", -1), -1);
        PlayerPrefs::SetInt("AtlasId", 9);  // the game keeps working, in memory
        EXPECT_EQ(PlayerPrefs::GetInt("AtlasId"), 9);
        EXPECT_TRUE(other.Release());
        Reopen();  // the next run sees the file as it was
        EXPECT_TRUE(PlayerPrefs::IsPersistent());
        EXPECT_EQ(PlayerPrefs::GetInt("AtlasId"), 3);
        EXPECT_FALSE(PlayerPrefs::HasKey("other"));
        PlayerPrefs::Close();
    }
    {
        SCOPED_TRACE("locked while running");
        // IMMEDIATE takes the write lock alone, so the store opens and reads normally and meets
        // the lock at its first write.
        LockHolder other(path, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('other', 1);");
        ASSERT_TRUE(other.holding());
        PlayerPrefs::Open(path);  // reading is still possible
        EXPECT_EQ(PlayerPrefs::GetInt("AtlasId"), 3);
        LogCapture cap;
        // The first write fails, is reported and switches the store to memory; the second goes
        // there without another message, and 5 is what is read back.
        PlayerPrefs::SetInt("AtlasId", 4);
        PlayerPrefs::SetInt("AtlasId", 5);
        EXPECT_EQ(cap.Count("locked by another process"), 1);
        EXPECT_FALSE(PlayerPrefs::IsPersistent());
        EXPECT_EQ(PlayerPrefs::GetInt("AtlasId"), 5);
        EXPECT_TRUE(other.Release());
    }
}

TEST_F(PlayerPrefsTest, UnopenableLocationKeepsValuesInMemory) {
    LogCapture cap;
    // SQLite creates a missing database file but not a missing folder, so this open fails.
    PlayerPrefs::Open((dir / "no-such-folder" / "prefs.sqlite3").string());
    EXPECT_TRUE(cap.Contains(LogType::Error, "could not be opened"));
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    PlayerPrefs::SetFloat("volume", 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    PlayerPrefs::Save();
    EXPECT_EQ(cap.Count("PlayerPrefs"), 1);  // one line, not one per write
}
