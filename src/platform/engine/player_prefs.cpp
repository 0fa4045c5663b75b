#include "platform/engine/player_prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/engine/paths.h"

// Storage: one table, one row per key. The value column has no declared type, so SQLite keeps
// each value in the storage class it was written with (INTEGER, REAL or TEXT): that storage
// class is the key's type. A NaN float is stored as NULL (SQLite has no NaN) and read back as
// NaN.
//
// Durability: the database runs in WAL mode with synchronous=NORMAL. A write returns after its
// transaction is in the WAL file through the kernel, so killing the process right afterwards
// loses nothing; a power cut may lose the last writes but never leaves a broken file. Where WAL
// is not available (some file systems) the rollback journal with synchronous=FULL is used.
//
// Every value is also held in memory: reads never touch the disk, and when the database becomes
// unusable mid-run the values are still there to be written into a fresh file.

namespace {
constexpr const char* kFileName = "prefs.sqlite3";
constexpr int kDefaultBusyTimeoutMs = 1000;

struct PrefValue {
    enum class Kind { Int, Float, String };
    Kind kind = Kind::Int;
    int i = 0;
    float f = 0;
    std::string s;
};

enum class Outcome { Ok, Corrupt, Locked, Failed };

// The integrity check lists every damaged cell under a "*** in database main ***" heading; the
// first finding says enough for a log line.
std::string FirstFinding(const std::string& report) {
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        std::string line = report.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return report;
}

Outcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Outcome::Ok;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Locked;
        // SQLITE_ERROR on our own fixed statements means the file holds some other schema: it
        // is unreadable to us just like a damaged one.
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
            return Outcome::Corrupt;
        default:
            return Outcome::Failed;
    }
}

class Store {
public:
    static Store& Get() {
        // Never destroyed: preferences may be written from other static destructors.
        static Store* store = new Store;
        return *store;
    }

    std::mutex mutex;

    void EnsureOpen() {
        if (attempted_) return;
        OpenAt((std::filesystem::path(Paths::UserDataFolder()) / kFileName).string());
    }

    void OpenAt(const std::string& path) {
        CloseAll();
        attempted_ = true;
        path_ = path;
        std::string why;
        Outcome r = TryOpen(why);
        if (r == Outcome::Corrupt) {
            CloseDb();
            std::string aside;
            if (MoveAside(aside)) {
                Debug::LogError(FormatIndexed(
                    "PlayerPrefs: the preference database {0} is unreadable ({1}); it was moved aside to {2} "
                    "and replaced by an empty one",
                    path_, why, aside));
                r = TryOpen(why);
            } else {
                Debug::LogError(FormatIndexed(
                    "PlayerPrefs: the preference database {0} is unreadable ({1}) and could not be moved aside; "
                    "preferences are kept in memory for this run",
                    path_, why));
                CloseDb();
                return;
            }
        }
        if (r == Outcome::Ok) return;
        CloseDb();
        if (r == Outcome::Locked) {
            Debug::LogError(FormatIndexed(
                "PlayerPrefs: the preference database {0} is locked by another process ({1}); "
                "preferences are kept in memory for this run",
                path_, why));
        } else {
            Debug::LogError(FormatIndexed(
                "PlayerPrefs: the preference database {0} could not be opened ({1}); "
                "preferences are kept in memory for this run",
                path_, why));
        }
    }

    void CloseAll() {
        if (db_) Flush();
        CloseDb();
        cache_.clear();
        dirty_.clear();
        clearPending_ = false;
        writeFailing_ = false;
        attempted_ = false;
        path_.clear();
    }

    const PrefValue* Find(const std::string& key) const {
        auto it = cache_.find(key);
        return it == cache_.end() ? nullptr : &it->second;
    }

    void Set(const std::string& key, PrefValue value) {
        cache_[key] = std::move(value);
        MarkDirty(key);
    }

    void Erase(const std::string& key) {
        if (cache_.erase(key) == 0) return;
        MarkDirty(key);
    }

    void EraseAll() {
        cache_.clear();
        dirty_.clear();
        clearPending_ = true;
        Flush();
    }

    void Flush() {
        if (!db_ || (dirty_.empty() && !clearPending_)) return;
        int rc = WriteDirty();
        if (Classify(rc) == Outcome::Ok) {
            dirty_.clear();
            clearPending_ = false;
            writeFailing_ = false;
            return;
        }
        OnWriteFailure(rc);
    }

    void SetBusyTimeout(int ms) { busyTimeoutMs_ = ms < 0 ? 0 : ms; }
    const std::string& path() const { return path_; }
    bool persistent() const { return db_ != nullptr; }

private:
    void MarkDirty(const std::string& key) {
        if (!db_) return;  // memory only for this run
        dirty_.insert(key);
        Flush();
    }

    // Opens path_, sets it up and loads every value. On failure `why` says what SQLite said.
    Outcome TryOpen(std::string& why) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            return Outcome::Failed;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, busyTimeoutMs_);

        std::string mode;
        rc = QueryText("PRAGMA journal_mode=WAL", mode);
        if (rc == SQLITE_OK) {
            // A file system without shared memory (a browser's storage) refuses WAL.
            if (mode != "wal") Debug::Log("PlayerPrefs: no write-ahead log here; using the \"" + mode + "\" journal");
            rc = Exec(mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        }
        if (rc == SQLITE_OK) rc = Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
        std::string check;
        if (rc == SQLITE_OK) rc = QueryText("PRAGMA quick_check", check);
        if (rc == SQLITE_OK && check != "ok") {
            why = "integrity check: " + FirstFinding(check);
            return Outcome::Corrupt;
        }
        std::unordered_map<std::string, PrefValue> loaded;
        if (rc == SQLITE_OK) rc = LoadAll(loaded);
        if (rc == SQLITE_OK) rc = Prepare("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", &upsert_);
        if (rc == SQLITE_OK) rc = Prepare("DELETE FROM prefs WHERE key = ?1", &erase_);
        if (rc == SQLITE_OK) rc = Prepare("DELETE FROM prefs", &eraseAll_);
        if (rc != SQLITE_OK) {
            why = Describe(rc);
            return Classify(rc) == Outcome::Ok ? Outcome::Failed : Classify(rc);
        }
        // Values set while the file was unusable are kept and written now.
        for (auto& [k, v] : loaded) cache_.try_emplace(k, std::move(v));
        return Outcome::Ok;
    }

    int LoadAll(std::unordered_map<std::string, PrefValue>& out) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr);
        int skipped = 0, outOfRange = 0;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(st);
            if (rc != SQLITE_ROW) break;
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string key(k ? k : "", size_t(sqlite3_column_bytes(st, 0)));
            PrefValue v;
            switch (sqlite3_column_type(st, 1)) {
                case SQLITE_INTEGER: {
                    sqlite3_int64 n = sqlite3_column_int64(st, 1);
                    if (n < INT_MIN || n > INT_MAX) {
                        ++outOfRange;
                        continue;
                    }
                    v.kind = PrefValue::Kind::Int;
                    v.i = int(n);
                    break;
                }
                case SQLITE_FLOAT: {
                    // A double beyond the float range has no float: the row is left out, like
                    // an integer beyond the int range.
                    const double d = sqlite3_column_double(st, 1);
                    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) {
                        ++outOfRange;
                        continue;
                    }
                    v.kind = PrefValue::Kind::Float;
                    v.f = float(d);
                    break;
                }
                case SQLITE_NULL:
                    v.kind = PrefValue::Kind::Float;
                    v.f = std::numeric_limits<float>::quiet_NaN();
                    break;
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                    v.kind = PrefValue::Kind::String;
                    v.s.assign(t ? t : "", size_t(sqlite3_column_bytes(st, 1)));
                    break;
                }
                default:
                    ++skipped;
                    continue;
            }
            out[std::move(key)] = std::move(v);
        }
        sqlite3_finalize(st);
        if (skipped)
            Debug::LogWarning(FormatIndexed("PlayerPrefs: {0} value(s) in {1} are of no known type and were ignored",
                                            skipped, path_));
        if (outOfRange)
            Debug::LogWarning(FormatIndexed(
                "PlayerPrefs: {0} value(s) in {1} are out of range for an int or a float and were ignored", outOfRange,
                path_));
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int WriteDirty() {
        bool batch = (clearPending_ ? 1 : 0) + dirty_.size() > 1;
        int rc = batch ? Exec("BEGIN IMMEDIATE") : SQLITE_OK;
        if (rc == SQLITE_OK && clearPending_) rc = StepReset(eraseAll_);
        for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
            const std::string& key = *it;
            auto found = cache_.find(key);
            if (found == cache_.end()) {
                sqlite3_bind_text(erase_, 1, key.data(), int(key.size()), SQLITE_STATIC);
                rc = StepReset(erase_);
                continue;
            }
            const PrefValue& v = found->second;
            sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
            switch (v.kind) {
                case PrefValue::Kind::Int:
                    sqlite3_bind_int(upsert_, 2, v.i);
                    break;
                case PrefValue::Kind::Float:
                    if (std::isnan(v.f))
                        sqlite3_bind_null(upsert_, 2);
                    else
                        sqlite3_bind_double(upsert_, 2, double(v.f));
                    break;
                case PrefValue::Kind::String:
                    sqlite3_bind_text(upsert_, 2, v.s.data(), int(v.s.size()), SQLITE_STATIC);
                    break;
            }
            rc = StepReset(upsert_);
        }
        if (batch) {
            if (rc == SQLITE_OK) {
                rc = Exec("COMMIT");
                if (rc != SQLITE_OK) Exec("ROLLBACK");
            } else {
                Exec("ROLLBACK");
            }
        }
        return rc;
    }

    void OnWriteFailure(int rc) {
        std::string why = Describe(rc);
        switch (Classify(rc)) {
            case Outcome::Locked:
                Debug::LogError(FormatIndexed(
                    "PlayerPrefs: the preference database {0} is locked by another process ({1}); "
                    "preferences are kept in memory for this run",
                    path_, why));
                CloseDb();
                return;
            case Outcome::Corrupt: {
                CloseDb();
                std::string aside;
                if (!MoveAside(aside)) {
                    Debug::LogError(FormatIndexed(
                        "PlayerPrefs: the preference database {0} became unreadable ({1}) and could not be moved "
                        "aside; preferences are kept in memory for this run",
                        path_, why));
                    return;
                }
                Debug::LogError(FormatIndexed(
                    "PlayerPrefs: the preference database {0} became unreadable ({1}); it was moved aside to {2} "
                    "and replaced by a new one holding the values of this run",
                    path_, why, aside));
                std::string openWhy;
                if (TryOpen(openWhy) != Outcome::Ok) {
                    Debug::LogError(FormatIndexed(
                        "PlayerPrefs: a new preference database {0} could not be made ({1}); preferences are kept in "
                        "memory for this run",
                        path_, openWhy));
                    CloseDb();
                    return;
                }
                dirty_.clear();
                for (auto& kv : cache_) dirty_.insert(kv.first);
                clearPending_ = false;
                int again = WriteDirty();
                if (Classify(again) == Outcome::Ok) {
                    dirty_.clear();
                } else {
                    Debug::LogError(FormatIndexed("PlayerPrefs: writing {0} failed ({1}); retried with the next write",
                                                  path_, sqlite3_errstr(again)));
                    writeFailing_ = true;
                }
                return;
            }
            default:
                // Disk full, I/O errors: the values stay in memory and in the dirty set, and the
                // next write tries them again. One line per failing stretch, not one per write.
                if (!writeFailing_)
                    Debug::LogError(FormatIndexed(
                        "PlayerPrefs: writing {0} failed ({1}); the values are kept and retried with the next write",
                        path_, why));
                writeFailing_ = true;
                return;
        }
    }

    // Renames the database (and its WAL, which belongs to it) to the first free
    // "<file>.corrupt-<n>"; the shared-memory index is rebuilt by SQLite and can go.
    bool MoveAside(std::string& aside) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (int n = 1; n < 10000; ++n) {
            std::string candidate = path_ + ".corrupt-" + std::to_string(n);
            if (fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec)) continue;
            fs::rename(path_, candidate, ec);
            if (ec) return false;
            if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", candidate + "-wal", ec);
            fs::remove(path_ + "-shm", ec);
            aside = candidate;
            return true;
        }
        return false;
    }

    void CloseDb() {
        for (sqlite3_stmt** st : {&upsert_, &erase_, &eraseAll_}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // SQLite's message for the connection, with the generic text of the code when it adds
    // something ("disk I/O error" under "unable to open database file", say).
    std::string Describe(int rc) const {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "";
        std::string generic = sqlite3_errstr(rc);
        if (msg.empty()) return generic;
        return msg == generic ? msg : msg + " (" + generic + ")";
    }

    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int QueryText(const char* sql, std::string& out) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                out = t ? reinterpret_cast<const char*>(t) : "";
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return rc;
    }

    int Prepare(const char* sql, sqlite3_stmt** st) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
    }

    static int StepReset(sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    std::string path_;
    bool attempted_ = false;
    bool writeFailing_ = false;
    bool clearPending_ = false;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    std::unordered_map<std::string, PrefValue> cache_;
    std::set<std::string> dirty_;  // keys whose memory value is not yet in the file
};

template <class F>
auto WithStore(F&& f) {
    Store& s = Store::Get();
    std::lock_guard lock(s.mutex);
    s.EnsureOpen();
    return f(s);
}
}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) {
    WithStore([&](Store& s) {
        PrefValue v;
        v.kind = PrefValue::Kind::Int;
        v.i = value;
        s.Set(key, std::move(v));
    });
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return WithStore([&](Store& s) {
        const PrefValue* v = s.Find(key);
        return v && v->kind == PrefValue::Kind::Int ? v->i : defaultValue;
    });
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    WithStore([&](Store& s) {
        PrefValue v;
        v.kind = PrefValue::Kind::Float;
        v.f = value;
        s.Set(key, std::move(v));
    });
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return WithStore([&](Store& s) {
        const PrefValue* v = s.Find(key);
        return v && v->kind == PrefValue::Kind::Float ? v->f : defaultValue;
    });
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    WithStore([&](Store& s) {
        PrefValue v;
        v.kind = PrefValue::Kind::String;
        v.s = value;
        s.Set(key, std::move(v));
    });
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return WithStore([&](Store& s) {
        const PrefValue* v = s.Find(key);
        return v && v->kind == PrefValue::Kind::String ? v->s : defaultValue;
    });
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return WithStore([&](Store& s) { return s.Find(key) != nullptr; });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    WithStore([&](Store& s) { s.Erase(key); });
}

void PlayerPrefs::DeleteAll() {
    WithStore([&](Store& s) { s.EraseAll(); });
}

void PlayerPrefs::Save() {
    // Writes are durable when they return; this only retries values a failed write left behind.
    WithStore([&](Store& s) { s.Flush(); });
}

void PlayerPrefs::Open(const std::string& path) {
    Store& s = Store::Get();
    std::lock_guard lock(s.mutex);
    s.OpenAt(path);
}

void PlayerPrefs::Close() {
    Store& s = Store::Get();
    std::lock_guard lock(s.mutex);
    s.CloseAll();
}

void PlayerPrefs::SetBusyTimeout(int milliseconds) {
    Store& s = Store::Get();
    std::lock_guard lock(s.mutex);
    s.SetBusyTimeout(milliseconds);
}

std::string PlayerPrefs::DatabasePath() {
    Store& s = Store::Get();
    std::lock_guard lock(s.mutex);
    return s.path();
}

bool PlayerPrefs::IsPersistent() {
    return WithStore([&](Store& s) { return s.persistent(); });
}
