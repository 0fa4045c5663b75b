/*
 * Routes reads, writes and deletions of named save files to the save-file store, under either the
 * primary or the file-location settings. After init both kinds use the file location, but before
 * it the primary ones are the store's defaults, so deletion and existence checks try both. The
 * global data file is held as an open object that exists only after init, and its changes reach
 * storage through Sync.
 */
#include "data/local_data_manager.h"

std::string LocalDataManager::fomatUrl(const std::string& url) {
    // A dot at the very start (".cfg") names no extension.
    if (url.find('.', 1) != std::string::npos) return url;
    return url + SaveSettings::kFileExtension;
}

SaveSettings LocalDataManager::Primary(const std::string& path) const {
    // Works on a copy, so the shared Settings keep their empty path and each call gets its own.
    SaveSettings s = Settings ? *Settings : SaveSettings();
    s.path = path;
    return s;
}

SaveSettings LocalDataManager::FileLocation(const std::string& path) { return SaveSettings(path, SaveLocation::File); }

void LocalDataManager::init(const std::vector<std::string>& paths) {
    Settings = SaveSettings(std::string(), SaveLocation::File);
    initGlobeData();
    std::vector<std::string> cached = paths;
    cached.push_back(globleDataPath);
    // Comes after initGlobeData, so the marker write precedes the caching of the global data file.
    for (const std::string& p : cached) SaveFileStore::CacheFile(FileLocation(fomatUrl(p)));
    isInit = true;
}

void LocalDataManager::initGlobeData() {
    // The marker is read from the store's default file but written into the global data file;
    // it only tells a first start, and writing it again is harmless.
    const int id = SaveFileStore::Load<int>("globleDataId", 0, globleSetting);
    // A copy is redirected to the global data file; globleSetting keeps the path it had.
    SaveSettings file = globleSetting;
    file.path = fomatUrl(globleDataPath);
    if (id != 111) SaveFileStore::Save<int>("globleDataId", 111, file);
    globleData = std::make_unique<SaveFile>(file);
}

bool LocalDataManager::RequireGlobleData() const {
    if (globleData) return true;
    Debug::LogError("LocalDataManager: the global data file is used before init");
    return false;
}

void LocalDataManager::syncDataToFile(const std::string& path) {
    const std::string formatted = fomatUrl(path);
    SaveFileStore::SetDefaultPath(formatted);
    SaveFileStore::StoreCachedFile(FileLocation(formatted));
}

void LocalDataManager::DelData(const std::string& path) {
    const std::string formatted = fomatUrl(path);
    if (SaveFileStore::FileExists(Primary(formatted))) SaveFileStore::DeleteFile(Primary(formatted));
    // Tested afresh after the first deletion: when both settings name the same file, it is already
    // gone and this step does nothing.
    if (SaveFileStore::FileExists(FileLocation(formatted))) SaveFileStore::DeleteFile(FileLocation(formatted));
}

void LocalDataManager::DelKey(const std::string& key, const std::string& filePath) {
    // The key is removed first, so that the cached copy written out next is the one from after the
    // removal.
    SaveFileStore::DeleteKey(key, Primary(fomatUrl(filePath)));
    syncDataToFile(filePath);
}

void LocalDataManager::SyncGlobleData() {
    if (RequireGlobleData()) globleData->Sync();
}

void LocalDataManager::DelGlobleKey(const std::string& key) {
    if (!RequireGlobleData()) return;
    globleData->DeleteKey(key);
    // Writes the removal out at once, unlike SaveGlobleData, which waits for SyncGlobleData.
    globleData->Sync();
}

bool LocalDataManager::FileExists(const std::string& path) {
    const std::string formatted = fomatUrl(path);
    return SaveFileStore::FileExists(Primary(formatted)) || SaveFileStore::FileExists(FileLocation(formatted));
}
