#pragma once
// The game's save files, over the save-file store (platform/save): typed values under string
// keys in named files in the user data folder. The game keeps its settings switches here
// (file "SETTING_DATA_KEY"). Every path handed in goes through `fomatUrl`, which adds the
// store's extension unless the path already has a "." after its first character.
//
// Reads never fail: an absent file or key, or a damaged file (which the store reports and
// keeps aside), reads as the default given.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "infra/singleton.h"
#include "platform/core/log.h"
#include "platform/save/save_file_store.h"

class LocalDataManager final : public SingleTon<LocalDataManager> {
public:
    /// Makes the primary settings, opens the global data file and caches every listed file
    /// (and the global data file) in memory. The game works without calling it.
    void init(const std::vector<std::string>& paths = {});

    /// The value of `key` in file `pathName`, or `defaultV`.
    template <class T>
    T ReadData(const std::string& key, const std::string& pathName, const T& defaultV) {
        const std::string path = fomatUrl(pathName);
        try {
            return SaveFileStore::Load<T>(key, Primary(path));
        } catch (const SaveFileError&) {
            T value = SaveFileStore::Load<T>(key, defaultV, FileLocation(path));
            SaveFileStore::CacheFile(FileLocation(path));
            return value;
        }
    }
    /// Writes `data` under `key` straight into file `pathName`; false when it was not written.
    template <class T>
    bool SaveDataToFile(const std::string& key, const T& data, const std::string& pathName) {
        return SaveFileStore::Save<T>(key, data, FileLocation(fomatUrl(pathName)));
    }
    /// Writes `data` into file `pathName` under the name of its type (primary settings).
    template <class T>
    bool SaveData(const T& data, const std::string& pathName) {
        return SaveFileStore::Save<T>(SaveTypeName<T>(), data, Primary(fomatUrl(pathName)));
    }
    /// The same with file-location settings.
    template <class T>
    bool saveDataToFile(const T& data, const std::string& pathName) {
        return SaveFileStore::Save<T>(SaveTypeName<T>(), data, FileLocation(fomatUrl(pathName)));
    }
    /// Makes the file the store's default file and writes its cached copy to storage.
    void syncDataToFile(const std::string& path);
    void DelData(const std::string& path);
    void DelKey(const std::string& key, const std::string& filePath);

    /// Stores `v` in the in-memory global data file (written by SyncGlobleData).
    template <class T>
    void SaveGlobleData(const std::string& key, const T& v) {
        if (RequireGlobleData()) globleData->Save<T>(key, v);
    }
    template <class T>
    T ReadGlobleData(const std::string& key, const T& defaultV) {
        return RequireGlobleData() ? globleData->Load<T>(key, defaultV) : defaultV;
    }
    void SyncGlobleData();
    void DelGlobleKey(const std::string& key);
    /// Whether the file exists under the primary or the file-location settings.
    bool FileExists(const std::string& path);

    /// Primary settings, made by init; until then the store's defaults apply.
    std::optional<SaveSettings> Settings;
    /// File-location settings for the global data file (the store's default file).
    SaveSettings globleSetting;
    std::unique_ptr<SaveFile> globleData;
    static inline const std::string globleDataPath = "GlobleData/GlobleData";
    bool isInit = false;

private:
    friend class SingleTon<LocalDataManager>;
    LocalDataManager() = default;

    /// `url` unchanged if it has a "." after its first character, else `url` + the extension.
    static std::string fomatUrl(const std::string& url);
    SaveSettings Primary(const std::string& path) const;
    static SaveSettings FileLocation(const std::string& path);
    void initGlobeData();
    bool RequireGlobleData() const;
};
