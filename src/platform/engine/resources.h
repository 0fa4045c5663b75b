#pragma once
// Built-in resources by path ("Atlas/…", "Head/…", "Thumbnail/…" sprites, "Panels/…",
// "Prefabs/…", "SpineAnis/…" templates) and the read-only data folder.
//
// Assets: the engine knows no asset types. A higher module registers one loader per type
// (`Resources::RegisterLoader<Sprite>(…)` in the render module); `Load<T>(path)` asks it once
// per path and keeps the answer, so every caller of one path shares one object. A path that
// cannot be loaded answers null and logs one warning naming the path; the miss is remembered, so
// asking again is cheap and silent.
//
// Templates: a `Prefab` is a builder that makes a fresh GameObject hierarchy, registered under its
// path by whoever assembles the game (the app). `LoadTemplate` answers the Prefab or null;
// `Instantiate` builds an instance under a parent.
//
// Built-in resource files lie in the data folder under their path plus an extension
// ("Head/Lily" is "<data folder>/Head/Lily.png").
//
// Data files: paths relative to the read-only data folder (`Paths::DataFolder()`), with '/'
// between folders. Paths that could leave the folder ("..", absolute paths, drive letters,
// back-slashes) are refused.
//
// Main thread only.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

class GameObject;
class Transform;

/// A template that builds a GameObject hierarchy: the root it returns and everything below it.
class Prefab final {
public:
    /// Makes one instance under `parent` (nullptr: a root of the active scene) and returns its
    /// root.
    using Builder = std::function<GameObject*(Transform* parent)>;

    Prefab(std::string path, Builder builder) : path_(std::move(path)), builder_(std::move(builder)) {}
    const std::string& path() const { return path_; }

private:
    friend class Resources;
    friend GameObject* Instantiate(const Prefab* prefab, Transform* parent);
    std::string path_;
    Builder builder_;
};

/// Builds an instance of `prefab` under `parent` (nullptr: a root of the active scene), keeping
/// the local position, rotation and scale the builder gave it. A null prefab (a missing
/// template), a builder that fails or one that returns nothing logs an error and answers null.
GameObject* Instantiate(const Prefab* prefab, Transform* parent = nullptr);

class Resources final {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;

    /// Installs the loader of type T, replacing any earlier one; forgets the misses of T so that
    /// paths asked before the loader existed are tried again.
    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        RegisterLoaderErased(std::type_index(typeid(T)), [loader = std::move(loader)](const std::string& path) {
            return std::shared_ptr<void>(loader(path));
        });
    }

    /// The resource of type T at `path`, or null (one warning per missing path).
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), TypeName<T>(), path));
    }

    /// Registers (or replaces) the template at `path`. A replaced template keeps its address,
    /// so pointers from earlier `LoadTemplate` calls build the new content.
    static void RegisterTemplate(const std::string& path, Prefab::Builder builder);
    /// The template at `path`, or null with one warning naming the path.
    static const Prefab* LoadTemplate(const std::string& path);
    static bool HasTemplate(const std::string& path);

    /// The bytes of a file of the read-only data folder, or nothing (an error is logged for a
    /// refused path, a warning for a missing or unreadable file).
    static std::optional<std::string> ReadDataFile(const std::string& relativePath);
    /// The bytes of a file found by FindResourceFile, or nothing (a warning names the resource).
    static std::optional<std::string> ReadResourceFile(const std::string& path, const std::filesystem::path& file);
    /// Where a data file lies, or nothing for a path that could leave the data folder.
    static std::optional<std::filesystem::path> DataFilePath(const std::string& relativePath);
    /// The file of built-in resource `path` ("Head/Lily"): the first of `path` + each extension
    /// (".png", ".jpg") that exists in the data folder, or else in the built data folder.
    /// Nothing for a missing file or an unsafe path.
    static std::optional<std::filesystem::path> FindResourceFile(const std::string& path,
                                                                std::initializer_list<std::string_view> extensions);
    /// True for a non-empty relative path of plain names: no "..", no absolute or drive-letter
    /// start, no back-slashes, no NUL characters.
    static bool IsSafeRelativePath(std::string_view relativePath);

    /// Drops cached resources that nobody else holds, and every remembered miss.
    static void UnloadUnusedAssets();
    /// Forgets every loader, template and cached resource (tests, shutdown).
    static void Clear();

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string& path)>;
    static void RegisterLoaderErased(std::type_index type, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& typeName,
                                            const std::string& path);
    static std::string DemangledName(const std::type_info& type);
    template <class T>
    static const std::string& TypeName() {
        static const std::string name = DemangledName(typeid(T));
        return name;
    }
};
