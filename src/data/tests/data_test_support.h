#pragma once
// Shared fixtures of the data tests: fresh preferences and a fresh user data folder per test,
// and table assets written by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/bubble_manager.h"
#include "data/global_excel_data.h"
#include "platform/engine/paths.h"
#include "platform/engine/player_prefs.h"
#include "platform/save/save_file_store.h"

/// A folder of its own for each test, holding the preferences database and the save files.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::path(GAME_BINARY_DIR) / "test-user-data" / "data" /
                 (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previousUserData = Paths::UserDataFolder();
        Paths::SetUserDataFolder(folder.string());
        PlayerPrefs::Open((folder / "prefs.sqlite3").string());
        SaveFileStore::ResetForTests();
        BubbleManager::SetInstance(nullptr);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        SaveFileStore::ResetForTests();
        GlobalExcelData::SetAssetSource(nullptr);
        BubbleManager::SetInstance(nullptr);
        Paths::SetUserDataFolder(previousUserData);
    }

    std::filesystem::path folder;
    std::string previousUserData;
};

/// A table asset with the given columns (name:type pairs as a JSON array text) and rows.
inline std::string TableAsset(const std::string& name, const std::string& columns, const std::string& items) {
    return R"({"format": 1, "excelName": ")" + name + R"(", "className": "X", "columns": )" + columns +
           R"(, "items": )" + items + "}";
}
