#pragma once
// Where a save file lives and how it is reached.
//
// A save file is a JSON object of typed entries, one per key, in the user data folder (or in
// `directory` when set). `path` is relative to that folder and may contain sub-folders
// ("GlobleData/GlobleData.json"); an empty path means the store's default file.
//
// With `SaveLocation::File` every read and write goes to the file (through the memory cache
// when the file has been cached, see SaveFileStore::CacheFile). With `SaveLocation::Cache`
// reads and writes touch only the cached copy, which SaveFileStore::StoreCachedFile writes out.
#include <string>

enum class SaveLocation { File, Cache };

struct SaveSettings {
    /// The extension of every save file: files are JSON texts.
    static constexpr const char* kFileExtension = ".json";

    std::string path;
    SaveLocation location = SaveLocation::File;
    /// Absolute folder for `path`; empty: the user data folder (Paths::UserDataFolder()).
    std::string directory;

    SaveSettings() = default;
    explicit SaveSettings(std::string path_, SaveLocation location_ = SaveLocation::File)
        : path(std::move(path_)), location(location_) {}

    /// `path` (or the default file) under the folder, as a file system path.
    std::string FullPath() const;
};
