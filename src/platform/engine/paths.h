#pragma once
// Folders the game reads and writes.
//  - The read-only data folder (assets): `--assets DIR`, or $GAME_ASSETS_DIR, or the installed
//    data folder beside the program (GAME_INSTALLED_DATA_DIR, relative to the executable's
//    folder), or the build's source assets folder.
//  - The user data folder (preferences, save files, logs of events): $GAME_USER_DATA_DIR, or
//    $XDG_DATA_HOME/drawgame, or ~/.local/share/drawgame. Created on first use.
#include <string>

class Paths final {
public:
    static std::string DataFolder();
    static void SetDataFolder(std::string dir);
    static std::string UserDataFolder();
    static void SetUserDataFolder(std::string dir);
};
