#include "platform/engine/paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {
std::string g_data, g_user;
std::optional<std::string> g_built;
}

std::string Paths::DataFolder() {
    if (!g_data.empty()) return g_data;
    if (const char* env = std::getenv("GAME_ASSETS_DIR"); env && *env) return env;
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
    std::error_code ec;
    std::filesystem::create_directories(g_user, ec);
    return g_user;
}
void Paths::SetUserDataFolder(std::string dir) { g_user = std::move(dir); }
