// The desktop's share of a picture: a copy in the user's pictures folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "services/native/native_platform_base.h"

namespace {
namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(PictureShare, GoesToTheXdgPicturesFolderElseToPicturesInHome) {
    const fs::path home = fs::path(GAME_BINARY_DIR) / "test-output" / "picture-share" / "home";
    fs::remove_all(home.parent_path());
    fs::create_directories(home / ".config");
    const fs::path png = home.parent_path() / "made.png";
    std::ofstream(png, std::ios::binary) << "\x89PNG picture bytes";
    EnvVar h("HOME", home.string());
    EnvVar config("XDG_CONFIG_HOME", (home / ".config").string());
    NativePlatformBase desktop;

    // Unconfigured: xdg-user-dir names the home folder itself, and ~/Pictures is used.
    EXPECT_EQ(NativePlatformBase::PicturesFolder(), (home / "Pictures").string());
    const std::string first = desktop.SharePicture(png.string(), "drawgame-10101-20261224-120000.png");
    EXPECT_EQ(first, (home / "Pictures" / "drawgame-10101-20261224-120000.png").string());
    EXPECT_EQ(Read(first), Read(png));
    // A name that is taken gets a number; nothing is overwritten.
    EXPECT_EQ(desktop.SharePicture(png.string(), "drawgame-10101-20261224-120000.png"),
              (home / "Pictures" / "drawgame-10101-20261224-120000-2.png").string());

    // The folder the user named (a name with a space and a quote stays a name).
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/My Bilder 'x'\"\n";
    EXPECT_EQ(NativePlatformBase::PicturesFolder(), (home / "My Bilder 'x'").string());
    EXPECT_EQ(desktop.SharePicture(png.string(), "a.png"), (home / "My Bilder 'x'" / "a.png").string());

    // Only a plain file name of the game's own is taken.
    for (const char* bad : {"../escape.png", "sub/a.png", ".hidden.png", ""})
        EXPECT_EQ(desktop.SharePicture(png.string(), bad), "") << bad;
    EXPECT_FALSE(fs::exists(home / "escape.png"));
    // A picture that is not there goes nowhere.
    EXPECT_EQ(desktop.SharePicture((home / "missing.png").string(), "b.png"), "");
}
