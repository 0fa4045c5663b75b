/*
 * Keeps three tables behind one registry created on first use: a loader per type, a cache of
 * loaded objects keyed by type and path, and prefab templates by path. Load requests arrive
 * type-erased from the header's function templates, are answered from the cache when possible and
 * otherwise go to the type's loader, whose result is stored even when null. Prefabs bypass that
 * cache: they are registered, looked up and then built by Instantiate. The path and file functions
 * do not use the registry; those taking a relative path check it before joining it to a folder.
 */
#include "platform/engine/resources.h"

#include <exception>
#include <fstream>
#include <map>
#include <system_error>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/paths.h"

namespace {
// The type is part of the key, so one path loaded as two types gives two entries, and a stored
// void pointer is cast back only to the type it was stored under.
struct CacheKey {
    std::type_index type;
    std::string path;
    bool operator==(const CacheKey& o) const { return type == o.type && path == o.path; }
};
struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const { return k.type.hash_code() * 31 + std::hash<std::string>()(k.path); }
};

struct Registry {
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders;
    // A null entry remembers a miss.
    std::unordered_map<CacheKey, std::shared_ptr<void>, CacheKeyHash> cache;
    std::map<std::string, std::unique_ptr<Prefab>, std::less<>> templates;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

std::string Resources::DemangledName(const std::type_info& type) { return DemangledTypeName(type); }

void Resources::RegisterLoaderErased(std::type_index type, ErasedLoader loader) {
    auto& r = R();
    r.loaders[type] = std::move(loader);
    // Objects the previous loader produced stay cached and keep being returned; only null entries
    // of this type go.
    std::erase_if(r.cache, [&](const auto& kv) { return kv.first.type == type && !kv.second; });
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& typeName,
                                            const std::string& path) {
    auto& r = R();
    CacheKey key{type, path};
    if (auto it = r.cache.find(key); it != r.cache.end()) return it->second;

    std::shared_ptr<void> loaded;
    auto loader = r.loaders.find(type);
    if (loader == r.loaders.end()) {
        Debug::LogWarning("Resources: no loader for " + typeName + "; cannot load '" + path + "'");
    } else {
        try {
            // Calling a copy keeps the function alive if the loader replaces its own registration,
            // or if a new one rehashes the table and invalidates the iterator.
            auto fn = loader->second;  // a loader may register loaders
            loaded = fn(path);
            if (!loaded) Debug::LogWarning("Resources: " + typeName + " '" + path + "' not found");
        } catch (const std::exception& e) {
            Debug::LogError("Resources: loading " + typeName + " '" + path + "' failed: " + e.what());
        }
    }
    // Stored by key only after the loader has returned, since a loader that itself calls Load can
    // change the cache in between.
    r.cache[std::move(key)] = loaded;
    return loaded;
}

void Resources::RegisterTemplate(const std::string& path, Prefab::Builder builder) {
    auto& slot = R().templates[path];
    if (slot)
        slot->builder_ = std::move(builder);
    else
        slot = std::make_unique<Prefab>(path, std::move(builder));
}

const Prefab* Resources::LoadTemplate(const std::string& path) {
    auto& t = R().templates;
    if (auto it = t.find(path); it != t.end()) return it->second.get();
    Debug::LogWarning("Resources: template '" + path + "' not found");
    return nullptr;
}

bool Resources::HasTemplate(const std::string& path) { return R().templates.count(path) != 0; }

GameObject* Instantiate(const Prefab* prefab, Transform* parent) {
    if (!prefab) {
        Debug::LogError("Instantiate: the template to instantiate is null (a missing resource?)");
        return nullptr;
    }
    GameObject* root = nullptr;
    try {
        // An empty builder is skipped, leaving root null for the check below; calling an empty
        // std::function would throw bad_function_call instead.
        if (prefab->builder_) root = prefab->builder_(parent);
    } catch (const std::exception& e) {
        Debug::LogException("Instantiate: building '" + prefab->path() + "' failed: " + e.what());
        return nullptr;
    }
    if (!root) {
        Debug::LogError("Instantiate: template '" + prefab->path() + "' built nothing");
        return nullptr;
    }
    // A builder that made its root elsewhere still delivers under the asked parent.
    if (root->transform()->parent() != parent) root->transform()->SetParent(parent, false);
    return root;
}

bool Resources::IsSafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/') return false;
    if (p.size() >= 2 && p[1] == ':') return false;  // "C:…"
    if (p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Compares whole parts between slashes, so "a..b" passes while "a/../b" fails: the part at 0
    // is "a", the next runs from 2 to 4 and is "..". A trailing slash leaves start equal to the
    // size, giving one empty last part, which is accepted.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        std::string_view part = p.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::DataFilePath(const std::string& relativePath) {
    if (!IsSafeRelativePath(relativePath)) return std::nullopt;
    return std::filesystem::path(Paths::DataFolder()) / relativePath;
}

std::optional<std::filesystem::path> Resources::FindResourceFile(const std::string& path,
                                                                std::initializer_list<std::string_view> extensions) {
    if (!IsSafeRelativePath(path)) return std::nullopt;
    std::error_code ec;
    for (const std::string& base : {Paths::DataFolder(), Paths::BuiltDataFolder()}) {
        // An empty base would turn the candidate into a path relative to the working directory.
        if (base.empty()) continue;
        // Extensions are the inner loop, so a match in the data folder under any extension wins
        // over the built data folder.
        for (std::string_view ext : extensions) {
            std::filesystem::path candidate = std::filesystem::path(base) / (path + std::string(ext));
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

namespace {
// The whole file, or nothing with a warning naming `shown`.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, const std::string& shown) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    std::string bytes;
    if (size >= 0) {
        bytes.resize(size_t(size));
        in.seekg(0);
        in.read(bytes.data(), size);
    }
    // A short read sets the stream's fail state, so partial contents are not returned; an empty
    // file has size 0 and yields an empty string, not nullopt.
    if (size < 0 || !in) {
        Debug::LogWarning("Resources: " + shown + " could not be read");
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

std::optional<std::string> Resources::ReadDataFile(const std::string& relativePath) {
    auto full = DataFilePath(relativePath);
    if (!full) {
        Debug::LogError("Resources: refused data path '" + relativePath + "': it must stay inside the data folder");
        return std::nullopt;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*full, ec)) {
        Debug::LogWarning("Resources: data file '" + relativePath + "' not found");
        return std::nullopt;
    }
    return ReadWholeFile(*full, "data file '" + relativePath + "'");
}

std::optional<std::string> Resources::ReadResourceFile(const std::string& path, const std::filesystem::path& file) {
    return ReadWholeFile(file, "resource '" + path + "' (" + file.string() + ")");
}

void Resources::UnloadUnusedAssets() {
    std::erase_if(R().cache, [](const auto& kv) { return !kv.second || kv.second.use_count() == 1; });
}

// Frees the Prefab objects too, so pointers from LoadTemplate dangle afterwards, while a loaded
// resource lives on as long as a caller holds it.
void Resources::Clear() {
    auto& r = R();
    r.cache.clear();
    r.loaders.clear();
    r.templates.clear();
}
