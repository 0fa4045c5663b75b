// The desktop's way to share a picture: into the user's pictures folder.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#define GAME_XDG_USER_DIR 1
extern char** environ;
#endif

#include "platform/core/log.h"
#include "services/native/native_platform_base.h"

namespace fs = std::filesystem;

namespace {
#if GAME_XDG_USER_DIR
// The first line `xdg-user-dir PICTURES` prints, run directly (no shell, fixed arguments);
// "" when it cannot run or fails.
std::string XdgPicturesFolder() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char program[] = "xdg-user-dir";
    char which[] = "PICTURES";
    char* argv[] = {program, which, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buf[512];
        for (;;) {
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            if (text.size() < 8192) text.append(buf, size_t(n));
        }
    }
    ::close(out[0]);
    if (spawned != 0) return {};
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    if (auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return text;
}
#endif

// `name`, or "name-2.png", "name-3.png"... : the first that is not in `folder`.
fs::path FreeName(const fs::path& folder, const std::string& name) {
    fs::path candidate = folder / name;
    const fs::path stem = fs::path(name).stem(), ext = fs::path(name).extension();
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) && n < 10000; ++n)
        candidate = folder / (stem.string() + "-" + std::to_string(n) + ext.string());
    return candidate;
}
}  // namespace

std::string NativePlatformBase::PicturesFolder() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home ? home : "";
#if GAME_XDG_USER_DIR
    // An unconfigured system names the home folder itself: the pictures go to ~/Pictures then.
    std::string xdg = XdgPicturesFolder();
    if (!xdg.empty() && fs::path(xdg).is_absolute() && fs::path(xdg).lexically_normal() != fs::path(homeDir).lexically_normal())
        return xdg;
#endif
    if (homeDir.empty()) return {};
    return (fs::path(homeDir) / "Pictures").string();
}

std::string NativePlatformBase::SharePicture(const std::string& pngPath, const std::string& fileName) {
    const std::string folder = PicturesFolder();
    // The name is the game's own; anything that is not a plain file name is refused.
    if (folder.empty() || fileName.empty() || fs::path(fileName).filename() != fs::path(fileName) || fileName[0] == '.') {
        Debug::LogError("Export: no pictures folder to write " + fileName + " into");
        return {};
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path to = FreeName(folder, fileName);
    fs::copy_file(pngPath, to, fs::copy_options::none, ec);
    if (ec) {
        Debug::LogError("Export: cannot write " + to.string() + ": " + ec.message());
        return {};
    }
    return to.string();
}
