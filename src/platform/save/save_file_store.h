#pragma once
// The save-file store: named files of typed key-value entries.
//
//   SaveFileStore::Save<bool>("soundBg", false, SaveSettings("SETTING_DATA_KEY.json"));
//   bool on = SaveFileStore::Load<bool>("soundBg", true, SaveSettings("SETTING_DATA_KEY.json"));
//
// A file is a JSON object; each entry records its value and its type name, so that reading a
// key as another type is reported instead of answering nonsense. Values are converted with
// nlohmann-json (`to_json`/`from_json` for the game's own record types).
//
// Loads come in two kinds: the strict `Load<T>(key, settings)` throws SaveFileError when the
// file or the key is absent, the entry has another type or the file is unreadable; the
// `Load<T>(key, defaultValue, settings)` form answers the default for an absent file or key and
// logs (and still answers the default) for everything else.
//
// Every write replaces the file through a temporary file in the same folder that is flushed
// to disk and renamed over the old one, so a crash during a write leaves the old file whole.
// A file that cannot be read as it was written is reported once, renamed aside to
// "<name>.corrupt" (or "<name>.corrupt2", ...) and then reads as absent: a later write starts a
// fresh file and never overwrites the damaged one. That is a file that does not parse, holds a
// number JSON cannot carry (1e999), nests deeper than kMaxDepth, is larger than kMaxFileBytes,
// or has an entry whose value does not match its recorded type (an "int" holding a text, or a
// number outside the int range).
//
// Reading an entry as a type that cannot hold its value (a "long" of 2^40 read as int, 1e300
// read as float) is a type error like reading a bool as int: never a silent conversion.
//
// Main thread only.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/save/save_settings.h"

class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The type name written beside each value.
template <class T>
std::string SaveTypeName();

namespace save_detail {
template <class T>
const char* ValueProblem(const nlohmann::ordered_json& value);
}  // namespace save_detail

class SaveFileStore final {
public:
    using Json = nlohmann::ordered_json;

    /// A save file holds a few settings: anything larger is not one of ours.
    static constexpr size_t kMaxFileBytes = 8u << 20;
    /// Deepest nesting of arrays and objects accepted in a file (the values the game saves nest
    /// a few levels; a file nested 100,000 deep would exhaust the stack when copied).
    static constexpr int kMaxDepth = 64;

    /// Writes one entry; false (and a logged error) when the file could not be written.
    template <class T>
    static bool Save(std::string_view key, const T& value, const SaveSettings& settings = {}) {
        Json entry;
        entry["type"] = SaveTypeName<T>();
        entry["value"] = value;
        return PutEntry(key, std::move(entry), settings);
    }

    /// Strict load; throws SaveFileError.
    template <class T>
    static T Load(std::string_view key, const SaveSettings& settings = {}) {
        const Json entry = GetEntry(key, settings);
        return Convert<T>(key, entry, settings);
    }

    /// The value, or `defaultValue` when the file or the key is absent; a wrong type or an
    /// unreadable file is logged and also answers `defaultValue`.
    template <class T>
    static T Load(std::string_view key, const T& defaultValue, const SaveSettings& settings) {
        std::optional<Json> entry;
        try {
            entry = FindEntry(key, settings);
        } catch (const SaveFileError&) {
            return defaultValue;  // already reported where the file was read
        }
        if (!entry) return defaultValue;
        try {
            return Convert<T>(key, *entry, settings);
        } catch (const SaveFileError& e) {
            ReportError(e.what());
            return defaultValue;
        }
    }

    static bool KeyExists(std::string_view key, const SaveSettings& settings = {});
    static bool FileExists(const SaveSettings& settings = {});
    /// Removes the file (and its cached copy). Nothing happens when there is none.
    static void DeleteFile(const SaveSettings& settings = {});
    /// Removes one key and writes the file (or the cached copy for a Cache location).
    static void DeleteKey(std::string_view key, const SaveSettings& settings = {});
    /// Every key of the file, in the order they were first written.
    static std::vector<std::string> GetKeys(const SaveSettings& settings = {});

    /// Reads the file into the memory cache (an absent or damaged file caches as empty).
    static void CacheFile(const SaveSettings& settings = {});
    /// Writes the cached copy of the file to storage (nothing when it is not cached).
    static void StoreCachedFile(const SaveSettings& settings = {});
    static bool IsCached(const SaveSettings& settings = {});

    /// The file that settings with an empty path stand for; "SaveFile.json" at first.
    static const std::string& DefaultPath();
    static void SetDefaultPath(std::string path);

    /// Forgets every cached file and restores the default path (tests).
    static void ResetForTests();

    // Whole-file access, for SaveFile. `ReadObject` answers an empty object for an absent file
    // and, for an unreadable one, logs and throws SaveFileError (a damaged file is moved aside
    // first). `WriteObject` answers false, with a logged error, when the file was not written.
    static Json ReadObject(const SaveSettings& settings);
    static bool WriteObject(const Json& object, const SaveSettings& settings);

private:
    static Json GetEntry(std::string_view key, const SaveSettings& settings);
    static std::optional<Json> FindEntry(std::string_view key, const SaveSettings& settings);
    static bool PutEntry(std::string_view key, Json entry, const SaveSettings& settings);
    static void ReportError(std::string_view message);
    [[noreturn]] static void ThrowTypeError(std::string_view key, const std::string& stored, const std::string& wanted,
                                            const SaveSettings& settings);
    [[noreturn]] static void ThrowValueError(std::string_view key, const char* what, const SaveSettings& settings);

    template <class T>
    static T Convert(std::string_view key, const Json& entry, const SaveSettings& settings) {
        const std::string wanted = SaveTypeName<T>();
        const auto type = entry.find("type");
        const auto value = entry.find("value");
        if (type == entry.end() || !type->is_string() || value == entry.end())
            ThrowTypeError(key, "(no type)", wanted, settings);
        if (type->get<std::string>() != wanted) ThrowTypeError(key, type->get<std::string>(), wanted, settings);
        if (const char* problem = save_detail::ValueProblem<T>(*value))
            ThrowTypeError(key, std::string("a value that ") + problem, wanted, settings);
        try {
            return value->get<T>();
        } catch (const nlohmann::json::exception& e) {
            ThrowValueError(key, e.what(), settings);
        }
    }
};

/// Reads the text of a save file into `object`: "" when it is a file the store could have
/// written, else why not (and `object` is empty). Never throws. The save-file loader's whole
/// judgement of a file's content, also used by its fuzz target.
std::string ParseSaveText(std::string_view text, SaveFileStore::Json& object);

/// A save file held in memory: read once, changed in memory, written by `Sync`.
class SaveFile final {
public:
    /// Reads the file now; an absent or damaged file starts empty (a damaged one is reported
    /// and moved aside).
    explicit SaveFile(SaveSettings settings);

    template <class T>
    void Save(std::string_view key, const T& value) {
        SaveFileStore::Json entry;
        entry["type"] = SaveTypeName<T>();
        entry["value"] = value;
        data_[std::string(key)] = std::move(entry);
    }
    template <class T>
    T Load(std::string_view key, const T& defaultValue) const {
        auto it = data_.find(std::string(key));
        if (it == data_.end()) return defaultValue;
        const auto& entry = *it;
        if (!entry.contains("type") || entry["type"] != SaveTypeName<T>() || !entry.contains("value"))
            return defaultValue;
        if (save_detail::ValueProblem<T>(entry["value"])) return defaultValue;
        try {
            return entry["value"].template get<T>();
        } catch (const nlohmann::json::exception&) {
            return defaultValue;
        }
    }
    bool KeyExists(std::string_view key) const;
    void DeleteKey(std::string_view key);
    std::vector<std::string> GetKeys() const;
    /// Writes the whole file to storage; false (and a logged error) when that failed.
    bool Sync();
    const SaveSettings& settings() const { return settings_; }

private:
    SaveSettings settings_;
    SaveFileStore::Json data_;
};

// ---- type names --------------------------------------------------------------------------

namespace save_detail {
std::string DemangledName(const std::type_info& type);
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
}  // namespace save_detail

template <class T>
std::string SaveTypeName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, int>) return "int";
    else if constexpr (std::is_same_v<T, long long> || std::is_same_v<T, long>) return "long";
    else if constexpr (std::is_same_v<T, unsigned>) return "uint";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (save_detail::IsVector<T>::value) return "list<" + SaveTypeName<typename T::value_type>() + ">";
    else if constexpr (save_detail::IsStringMap<T>::value) return "map<string," + SaveTypeName<typename T::mapped_type>() + ">";
    else return save_detail::DemangledName(typeid(T));
}

namespace save_detail {
/// Why `value` cannot be read as T without changing it (nullptr when it can): checked before
/// any conversion, so a number is never converted into a type that cannot hold it. Record types
/// of the game are left to their own from_json.
template <class T>
const char* ValueProblem(const nlohmann::ordered_json& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value.is_boolean() ? nullptr : "is not a bool";
    } else if constexpr (std::is_integral_v<T>) {
        if (value.is_number_unsigned())
            return value.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max()) ? nullptr : "is out of range";
        if (value.is_number_integer()) {
            const int64_t v = value.get<int64_t>();
            if constexpr (std::is_signed_v<T>)
                return v >= int64_t(std::numeric_limits<T>::min()) && v <= int64_t(std::numeric_limits<T>::max())
                           ? nullptr
                           : "is out of range";
            else
                return v >= 0 && uint64_t(v) <= uint64_t(std::numeric_limits<T>::max()) ? nullptr : "is out of range";
        }
        return "is not an integer";
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) return "is not a number";
        if (!value.is_number_float()) return nullptr;  // every integer JSON holds fits a float or double
        const double v = value.get<double>();
        return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<T>::max()) ? nullptr : "is out of range";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.is_string() ? nullptr : "is not a text";
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) return "is not a list";
        for (const auto& item : value)
            if (const char* p = ValueProblem<typename T::value_type>(item)) return p;
        return nullptr;
    } else if constexpr (IsStringMap<T>::value) {
        if (!value.is_object()) return "is not a map";
        for (const auto& item : value)
            if (const char* p = ValueProblem<typename T::mapped_type>(item)) return p;
        return nullptr;
    } else {
        return nullptr;
    }
}
}  // namespace save_detail
