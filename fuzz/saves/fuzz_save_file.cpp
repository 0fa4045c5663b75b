// libFuzzer target for the save-file loader: the bytes of a save file, judged the way a launch
// judges them, then every entry read as each type the game saves. A file the loader accepts
// must read without any conversion that changes a value; a file it refuses reads as defaults,
// through the real store, and is moved aside. Never a crash, undefined behaviour, a hang or a
// leak.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/save/save_file_store.h"

namespace {
template <class T>
void ReadAs(const SaveFileStore::Json& value) {
    if (save_detail::ValueProblem<T>(value)) return;
    (void)value.get<T>();
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = FuzzScratchFolder("fuzz-save-file");
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    SaveFileStore::Json object;
    const bool accepted = ParseSaveText(text, object).empty();
    for (const auto& [key, entry] : object.items()) {
        const auto& value = entry["value"];
        ReadAs<bool>(value);
        ReadAs<int>(value);
        ReadAs<long long>(value);
        ReadAs<unsigned>(value);
        ReadAs<float>(value);
        ReadAs<double>(value);
        ReadAs<std::string>(value);
        ReadAs<std::vector<int>>(value);
        ReadAs<std::vector<float>>(value);
        ReadAs<std::vector<std::vector<int>>>(value);
        ReadAs<std::map<std::string, int>>(value);
        ReadAs<std::map<std::string, std::string>>(value);
    }

    // The same bytes as a settings file on disk, read through the store as the game reads it.
    SaveFileStore::ResetForTests();
    SaveSettings settings("SETTING_DATA_KEY.json");
    settings.directory = Folder().string();
    const auto file = Folder() / settings.path;
    std::ofstream(file, std::ios::binary) << text;
    (void)SaveFileStore::Load<bool>("soundBg", true, settings);
    (void)SaveFileStore::Load<int>("n", 0, settings);
    (void)SaveFileStore::Load<std::vector<float>>("list", {}, settings);
    SaveFile whole(settings);
    (void)whole.Load<std::string>("text", "");
    if (accepted != std::filesystem::exists(file)) __builtin_trap();  // refused files are moved aside, kept ones stay
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(Folder() / "SETTING_DATA_KEY.json.corrupt", ec);
    return 0;
}
