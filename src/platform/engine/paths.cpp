/*
 * Picks the folders for assets, built assets and user data by trying sources in a fixed order and
 * taking the first that gives a value. A folder handed to a setter wins over the environment. The
 * two asset lookups run anew on each call, while the user folder is remembered once found.
 */
#include "platform/engine/paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {
std::string g_data, g_user;
// Optional, unlike g_data and g_user, so that an empty folder can be set on purpose:
// BuiltDataFolder then returns it and looks no further.
std::optional<std::string> g_built;

// The data folder of an installed game, found from the executable's own folder; empty when the
// program runs from its build tree.
std::string InstalledDataFolder() {
#ifdef GAME_INSTALLED_DATA_DIR
    static const std::string folder = [] {
        char* base = SDL_GetBasePath();
        if (!base) return std::string();
        std::filesystem::path dir = std::filesystem::path(base) / GAME_INSTALLED_DATA_DIR;
        SDL_free(base);
        std::error_code ec;
        // The folder counts only if it holds SvgFiles. With the error code, a check that fails
        // means not found instead of throwing.
        return std::filesystem::is_directory(dir / "SvgFiles", ec) ? dir.lexically_normal().string() : std::string();
    }();
    return folder;
#else
    return {};
#endif
}
}  // namespace

std::string Paths::DataFolder() {
    if (!g_data.empty()) return g_data;
    if (const char* env = std::getenv("GAME_ASSETS_DIR"); env && *env) return env;
    if (std::string installed = InstalledDataFolder(); !installed.empty()) return installed;
#ifdef GAME_ASSETS_DIR
    return GAME_ASSETS_DIR;
#else
    return "assets";
#endif
}
void Paths::SetDataFolder(std::string dir) { g_data = std::move(dir); }

std::string Paths::BuiltDataFolder() {
    if (g_built) return *g_built;
    if (const char* env = std::getenv("GAME_BUILT_ASSETS_DIR"); env && *env) return env;
    if (std::string installed = InstalledDataFolder(); !installed.empty()) return installed;
#ifdef GAME_BUILT_ASSETS_DIR
    return GAME_BUILT_ASSETS_DIR;
#else
    return {};
#endif
}
void Paths::SetBuiltDataFolder(std::string dir) { g_built = std::move(dir); }

std::string Paths::UserDataFolder() {
    if (g_user.empty()) {
        if (const char* env = std::getenv("GAME_USER_DATA_DIR"); env && *env) {
            g_user = env;
        } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            g_user = std::string(xdg) + "/drawgame";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            g_user = std::string(home) + "/.local/share/drawgame";
        } else {
            g_user = "user-data";
        }
    }
    // Runs on each call. A failure is ignored, and the path is returned all the same.
    std::error_code ec;
    std::filesystem::create_directories(g_user, ec);
    return g_user;
}
void Paths::SetUserDataFolder(std::string dir) { g_user = std::move(dir); }
