#pragma once
// Key-value preferences: ints, floats and strings by key, kept in an SQLite database
// ("prefs.sqlite3") in the user data folder. Every write goes straight to the database, so a
// process killed right after a write loses nothing. A corrupt or unreadable database is
// reported, moved aside (renamed to "prefs.sqlite3.corrupt-<n>", never deleted) and replaced by
// an empty one. A database another process keeps locked (past the busy timeout), or one that
// cannot be opened at all, is reported once and the values live in memory for the rest of the
// run. A key holds one type at a time; reading it as another type answers the default.
// Any thread may call; the values are cached in memory, so reads never touch the disk.
#include <string>

class PlayerPrefs final {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes are already durable; kept for callers that save explicitly.
    static void Save();

    /// Opens (or reopens) the database at `path`; by default the user data folder's file is
    /// opened on first use. Tests point this at a temporary file.
    static void Open(const std::string& path);
    static void Close();

    /// How long an operation waits for another process's lock before giving up, in
    /// milliseconds (1000 by default). Applies to databases opened afterwards.
    static void SetBusyTimeout(int milliseconds);
    /// The database file in use ("" before the first use).
    static std::string DatabasePath();
    /// False while values live only in memory (the database could not be opened or written).
    static bool IsPersistent();
};
