#include "platform/save/save_file_store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define GAME_SAVE_POSIX 1
#endif

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/paths.h"

namespace fs = std::filesystem;

namespace {

struct StoreState {
    std::unordered_map<std::string, SaveFileStore::Json> cache;  // by full path
    std::string defaultPath = std::string("SaveFile") + SaveSettings::kFileExtension;
};

StoreState& S() {
    static StoreState state;
    return state;
}

// "<name>.corrupt", or the first free "<name>.corruptN".
fs::path AsidePath(const fs::path& path) {
    fs::path aside = path;
    aside += ".corrupt";
    for (int n = 2; fs::exists(aside); ++n) {
        aside = path;
        aside += ".corrupt" + std::to_string(n);
    }
    return aside;
}

#if GAME_SAVE_POSIX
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
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + temp.string() + ": " + std::strerror(errno);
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
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#endif
    return true;
}

}  // namespace

std::string SaveSettings::FullPath() const {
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
    if (auto it = cache.find(full); it != cache.end()) return it->second;
    if (settings.location == SaveLocation::Cache) return Json::object();

    std::error_code ec;
    if (!fs::exists(full, ec)) return Json::object();
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        std::string message = "Save file " + full + " cannot be read";
        ReportError(message);
        throw SaveFileError(message);
    }
    std::ostringstream text;
    text << in.rdbuf();
    in.close();

    std::string problem;
    Json object;
    try {
        object = Json::parse(text.str());
        if (!object.is_object()) problem = "it is not a JSON object";
    } catch (const nlohmann::json::parse_error& e) {
        problem = e.what();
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
    if (object.erase(std::string(key)) == 0) return;
    WriteObject(object, settings);
}

std::vector<std::string> SaveFileStore::GetKeys(const SaveSettings& settings) {
    std::vector<std::string> keys;
    try {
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
    onDisk.location = SaveLocation::File;
    Json copy = it->second;
    WriteObject(copy, onDisk);
}

bool SaveFileStore::IsCached(const SaveSettings& settings) { return S().cache.count(settings.FullPath()) != 0; }

// ---- SaveFile ------------------------------------------------------------------------------

SaveFile::SaveFile(SaveSettings settings) : settings_(std::move(settings)) {
    try {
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

bool SaveFile::Sync() { return SaveFileStore::WriteObject(data_, settings_); }
