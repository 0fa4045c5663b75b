/*
 * Keeps typed key-value entries in JSON files, with an optional in-memory copy per full path.
 * Content is read through ReadObject, which answers from the cache when the path is there and
 * otherwise parses and checks the file on disk, moving a damaged one aside before it throws.
 * Content is written through WriteObject, which changes only the cache for a Cache location and
 * otherwise replaces the file whole. The single-entry calls read the whole object, change one
 * entry and write everything back, while SaveFile works on its own snapshot until Sync. Cache and
 * default path are one shared state without a lock.
 */
#include "platform/save/save_file_store.h"

#include <cerrno>
#include <stdexcept>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
// Selects the write path with fsync. Elsewhere the name stays undefined, which `#if` reads as 0,
// and the stream version is built.
#define GAME_SAVE_POSIX 1
#endif

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/paths.h"

namespace fs = std::filesystem;

namespace {

// The cache key is the exact text FullPath returns. The location is not part of it, so File and
// Cache settings for one path share an entry.
struct StoreState {
    std::unordered_map<std::string, SaveFileStore::Json> cache;  // by full path
    std::string defaultPath = std::string("SaveFile") + SaveSettings::kFileExtension;
};

// Built on the first call, so code running during static initialisation can already use the store.
StoreState& S() {
    static StoreState state;
    return state;
}

// "<name>.corrupt", or the first free "<name>.corruptN".
fs::path AsidePath(const fs::path& path) {
    fs::path aside = path;
    aside += ".corrupt";
    // Each try starts again from `path`, so suffixes do not pile up: with "a.json.corrupt" taken,
    // the next names are "a.json.corrupt2" and "a.json.corrupt3".
    for (int n = 2; fs::exists(aside); ++n) {
        aside = path;
        aside += ".corrupt" + std::to_string(n);
    }
    return aside;
}

#if GAME_SAVE_POSIX
// A single write may take only part of the bytes: if 6 of 10 are accepted, the next call starts at
// offset 6 with 4 left. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}
#endif

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk and renames it over
// `path`: readers (and a restart after a crash) see either the old file or the new one.
bool WriteFileAtomically(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    fs::path temp = path;
    temp += ".tmp";
#if GAME_SAVE_POSIX
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    // The data must be on disk before the rename below. Otherwise a crash could leave the final
    // name pointing at a file whose contents never arrived.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    // The close comes first in the condition so that the descriptor is released even after a
    // failed write; `ok` then keeps the earlier, more telling error message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
    }
    if (!ok) {
        fs::remove(temp, ec);
        return false;
    }
#else
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
#endif
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
#if GAME_SAVE_POSIX
    // The rename itself must reach the disk too.
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Best effort: the new file is already in place under its name, so a folder that cannot be
    // opened or flushed does not turn the write into a failure.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
    return true;
}

// A type of its own, outside the nlohmann exceptions, so that ParseSaveText can tell its own depth
// limit from a parser error.
struct TooDeep final : std::runtime_error {
    TooDeep() : std::runtime_error("it nests deeper than " + std::to_string(SaveFileStore::kMaxDepth) + " levels") {}
};

// What the recorded type name asks of a value: "" when it matches, else why not. Type names
// that are not plain ones (the game's own records) are left to their readers.
std::string ValueMatches(std::string_view type, const SaveFileStore::Json& value) {
    using save_detail::ValueProblem;
    const char* p = nullptr;
    if (type == "bool") p = ValueProblem<bool>(value);
    else if (type == "int") p = ValueProblem<int>(value);
    else if (type == "long") p = ValueProblem<long long>(value);
    else if (type == "uint") p = ValueProblem<unsigned>(value);
    else if (type == "float") p = ValueProblem<float>(value);
    else if (type == "double") p = ValueProblem<double>(value);
    else if (type == "string") p = ValueProblem<std::string>(value);
    else if (type.size() > 6 && type.substr(0, 5) == "list<" && type.back() == '>') {
        if (!value.is_array()) return "is not a list";
        for (const auto& item : value)
            if (std::string q = ValueMatches(type.substr(5, type.size() - 6), item); !q.empty()) return q;
    } else if (type.size() > 12 && type.substr(0, 11) == "map<string," && type.back() == '>') {
        if (!value.is_object()) return "is not a map";
        for (const auto& item : value)
            if (std::string q = ValueMatches(type.substr(11, type.size() - 12), item); !q.empty()) return q;
    }
    return p ? p : "";
}

}  // namespace

std::string ParseSaveText(std::string_view text, SaveFileStore::Json& object) {
    using Json = SaveFileStore::Json;
    try {
        // Runs during parsing, so a deep file is stopped before its tree is built. The outermost
        // object starts at depth 0, hence 64 nested levels pass and the start of the 65th throws.
        Json::parser_callback_t guard = [](int depth, Json::parse_event_t event, Json&) {
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                depth >= SaveFileStore::kMaxDepth)
                throw TooDeep();
            return true;
        };
        object = Json::parse(text.begin(), text.end(), guard);
    } catch (const TooDeep& e) {
        object = Json::object();
        return e.what();
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers no double can hold (1e999) alike.
        object = Json::object();
        return e.what();
    }
    if (!object.is_object()) {
        object = Json::object();
        return "it is not a JSON object";
    }
    for (const auto& [key, entry] : object.items()) {
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        // The order of these tests matters: `type` may be dereferenced only once the entry is
        // known to be an object that has the key.
        if (!entry.is_object() || type == entry.end() || !type->is_string() || !entry.contains("value")) {
            // The message is built before `object` is reset, because `key` refers into the object
            // being replaced.
            const std::string message = "entry \"" + key + "\" has no type and value";
            object = Json::object();
            return message;
        }
        if (std::string why = ValueMatches(type->get<std::string>(), entry["value"]); !why.empty()) {
            const std::string message = "entry \"" + key + "\" of type " + type->get<std::string>() + " " + why;
            object = Json::object();
            return message;
        }
    }
    return {};
}

std::string SaveSettings::FullPath() const {
    // The default path is looked up on each call, so settings with an empty path follow a later
    // SetDefaultPath. By the rules of std::filesystem, an absolute `path` replaces the folder.
    fs::path folder = directory.empty() ? fs::path(Paths::UserDataFolder()) : fs::path(directory);
    return (folder / (path.empty() ? SaveFileStore::DefaultPath() : path)).string();
}

namespace save_detail {
std::string DemangledName(const std::type_info& type) { return DemangledTypeName(type); }
}  // namespace save_detail

const std::string& SaveFileStore::DefaultPath() { return S().defaultPath; }

void SaveFileStore::SetDefaultPath(std::string path) { S().defaultPath = std::move(path); }

void SaveFileStore::ResetForTests() {
    S().cache.clear();
    S().defaultPath = std::string("SaveFile") + SaveSettings::kFileExtension;
}

void SaveFileStore::ReportError(std::string_view message) { Debug::LogError(message); }

SaveFileStore::Json SaveFileStore::ReadObject(const SaveSettings& settings) {
    const std::string full = settings.FullPath();
    auto& cache = S().cache;
    // A cached copy wins even for a File location, so changes made to the file by others stay
    // unseen until the path is cached afresh or dropped.
    if (auto it = cache.find(full); it != cache.end()) return it->second;
    if (settings.location == SaveLocation::Cache) return Json::object();

    std::error_code ec;
    // An absent file is the normal first start, not an error.
    if (!fs::exists(full, ec)) return Json::object();
    std::string problem;
    Json object;
    const auto bytes = fs::file_size(full, ec);
    // Checked before reading, so an oversized file is never loaded into memory; exactly
    // kMaxFileBytes still passes. If the size cannot be told, opening the file decides.
    if (!ec && bytes > SaveFileStore::kMaxFileBytes) {
        problem = "it is larger than " + std::to_string(SaveFileStore::kMaxFileBytes) + " bytes";
    } else {
        std::ifstream in(full, std::ios::binary);
        // Being unable to open a file says nothing about its content, so it stays where it is.
        // PutEntry relies on this to avoid overwriting it.
        if (!in) {
            std::string message = "Save file " + full + " cannot be read";
            ReportError(message);
            throw SaveFileError(message);
        }
        std::ostringstream text;
        text << in.rdbuf();
        in.close();
        problem = ParseSaveText(text.str(), object);
    }
    if (problem.empty()) return object;

    // Keep the damaged file for inspection; from now on the file reads as absent and the next
    // write starts afresh beside it.
    fs::path aside = AsidePath(full);
    fs::rename(full, aside, ec);
    std::string message = "Save file " + full + " is damaged (" + problem + "); " +
                          (ec ? "it could not be moved aside: " + ec.message()
                              : "kept as " + aside.filename().string() + ", reading defaults");
    ReportError(message);
    throw SaveFileError(message);
}

bool SaveFileStore::WriteObject(const Json& object, const SaveSettings& settings) {
    const std::string full = settings.FullPath();
    auto& cache = S().cache;
    if (settings.location == SaveLocation::Cache) {
        cache[full] = object;
        return true;
    }
    std::string error;
    if (!WriteFileAtomically(full, object.dump(2), error)) {
        ReportError("Save file " + full + " not written: " + error);
        return false;
    }
    // Refreshes a copy that is already cached, since ReadObject would otherwise keep answering the
    // old content. A path not cached stays uncached, and a failed write leaves the copy as it was.
    if (auto it = cache.find(full); it != cache.end()) it->second = object;
    return true;
}

std::optional<SaveFileStore::Json> SaveFileStore::FindEntry(std::string_view key, const SaveSettings& settings) {
    Json object = ReadObject(settings);
    auto it = object.find(std::string(key));
    if (it == object.end()) return std::nullopt;
    return *it;
}

SaveFileStore::Json SaveFileStore::GetEntry(std::string_view key, const SaveSettings& settings) {
    const std::string full = settings.FullPath();
    // ReadObject answers an empty object for an absent file, so without this test the error would
    // blame the key. A cached path passes even with nothing on disk.
    if (settings.location == SaveLocation::File && !IsCached(settings) && !fs::exists(full))
        throw SaveFileError("Save file " + full + " does not exist");
    auto entry = FindEntry(key, settings);
    if (!entry) throw SaveFileError("Key \"" + std::string(key) + "\" was not found in save file " + full);
    return *entry;
}

bool SaveFileStore::PutEntry(std::string_view key, Json entry, const SaveSettings& settings) {
    Json object;
    try {
        object = ReadObject(settings);
    } catch (const SaveFileError&) {
        // A damaged file has been moved aside: the entry starts a new file. A file that
        // cannot even be read is left alone.
        if (fs::exists(settings.FullPath())) return false;
        object = Json::object();
    }
    // An existing key keeps its place in the ordered object and a new one goes to the end, which
    // gives GetKeys its order.
    object[std::string(key)] = std::move(entry);
    return WriteObject(object, settings);
}

void SaveFileStore::ThrowTypeError(std::string_view key, const std::string& stored, const std::string& wanted,
                                   const SaveSettings& settings) {
    throw SaveFileError("Key \"" + std::string(key) + "\" in save file " + settings.FullPath() + " holds " + stored +
                        ", not " + wanted);
}

void SaveFileStore::ThrowValueError(std::string_view key, const char* what, const SaveSettings& settings) {
    throw SaveFileError("Key \"" + std::string(key) + "\" in save file " + settings.FullPath() +
                        " has a value that cannot be read: " + what);
}

// A damaged file counts as not having the key, but the call still reports it and moves it aside.
bool SaveFileStore::KeyExists(std::string_view key, const SaveSettings& settings) {
    try {
        return FindEntry(key, settings).has_value();
    } catch (const SaveFileError&) {
        return false;
    }
}

bool SaveFileStore::FileExists(const SaveSettings& settings) {
    if (settings.location == SaveLocation::Cache) return IsCached(settings);
    std::error_code ec;
    return fs::exists(settings.FullPath(), ec);
}

void SaveFileStore::DeleteFile(const SaveSettings& settings) {
    const std::string full = settings.FullPath();
    S().cache.erase(full);
    if (settings.location == SaveLocation::Cache) return;
    std::error_code ec;
    fs::remove(full, ec);
    if (ec) ReportError("Save file " + full + " not deleted: " + ec.message());
}

void SaveFileStore::DeleteKey(std::string_view key, const SaveSettings& settings) {
    Json object;
    try {
        object = ReadObject(settings);
    } catch (const SaveFileError&) {
        return;
    }
    // An absent key ends here, so nothing is rewritten and no file is created.
    if (object.erase(std::string(key)) == 0) return;
    WriteObject(object, settings);
}

std::vector<std::string> SaveFileStore::GetKeys(const SaveSettings& settings) {
    std::vector<std::string> keys;
    try {
        // Held in a named variable because `items()` only refers to the object; iterating over a
        // temporary would leave it dangling.
        const Json object = ReadObject(settings);
        for (auto& [k, v] : object.items()) keys.push_back(k);
    } catch (const SaveFileError&) {
    }
    return keys;
}

void SaveFileStore::CacheFile(const SaveSettings& settings) {
    SaveSettings onDisk = settings;
    onDisk.location = SaveLocation::File;
    const std::string full = onDisk.FullPath();
    // Without the erase, ReadObject would return the old cached copy instead of the disk content.
    // Cached changes not yet stored are lost here.
    S().cache.erase(full);
    Json object;
    try {
        object = ReadObject(onDisk);
    } catch (const SaveFileError&) {
        object = Json::object();
    }
    S().cache[full] = std::move(object);
}

void SaveFileStore::StoreCachedFile(const SaveSettings& settings) {
    const std::string full = settings.FullPath();
    auto it = S().cache.find(full);
    if (it == S().cache.end()) return;
    SaveSettings onDisk = settings;
    // With a Cache location, WriteObject would only write the cache back to itself. The path is
    // the same either way.
    onDisk.location = SaveLocation::File;
    Json copy = it->second;
    WriteObject(copy, onDisk);
}

bool SaveFileStore::IsCached(const SaveSettings& settings) { return S().cache.count(settings.FullPath()) != 0; }

// ---- SaveFile ------------------------------------------------------------------------------

SaveFile::SaveFile(SaveSettings settings) : settings_(std::move(settings)) {
    try {
        // Reads through the member, as the parameter has been moved from.
        data_ = SaveFileStore::ReadObject(settings_);
    } catch (const SaveFileError&) {
        data_ = SaveFileStore::Json::object();
    }
}

bool SaveFile::KeyExists(std::string_view key) const { return data_.contains(std::string(key)); }

void SaveFile::DeleteKey(std::string_view key) { data_.erase(std::string(key)); }

std::vector<std::string> SaveFile::GetKeys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : data_.items()) keys.push_back(k);
    return keys;
}

// Writes the snapshot as the whole file: keys saved to the same path by other means since
// construction are not merged in.
bool SaveFile::Sync() { return SaveFileStore::WriteObject(data_, settings_); }
