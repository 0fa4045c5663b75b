/*
 * Keeps the gallery by reading the whole list, changing it in memory and writing it back, with
 * nothing cached here between calls. Add starts from the filtered result of All, so entries that
 * All leaves out also disappear from the file at the next successful write.
 */
#include "game/finished_pictures.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "data/local_data_manager.h"
#include "platform/core/log.h"
#include "game/saved_colours.h"
#include "platform/save/save_file_store.h"

void to_json(nlohmann::ordered_json& j, const FinishedPictureEntry& e) {
    j = {{"svg", e.svgId}, {"finished", e.finishedAt}, {"colours", saved_colours::ToJson(e.colours)}};
}

// These keys must match those in to_json; at() throws when one is missing, so renaming a key makes
// lists already saved unreadable.
void from_json(const nlohmann::ordered_json& j, FinishedPictureEntry& e) {
    e.svgId = j.at("svg").get<int>();
    e.finishedAt = j.at("finished").get<int64_t>();
    e.colours = saved_colours::FromJson(j.at("colours"));
}

namespace {
constexpr const char* kKey = "pictures";

bool Plausible(const FinishedPictureEntry& e) {
    if (e.svgId <= 0) return false;
    for (const Color& c : e.colours)
        for (float v : {c.r, c.g, c.b, c.a})
            if (!std::isfinite(v) || v < 0 || v > 1) return false;
    return true;
}
}  // namespace

std::vector<FinishedPictureEntry> FinishedPictures::All() {
    auto list = LocalDataManager::Instance()->ReadData<std::vector<FinishedPictureEntry>>(kKey, kFile, {});
    const size_t before = list.size();
    std::erase_if(list, [](const FinishedPictureEntry& e) { return !Plausible(e); });
    if (list.size() != before)
        Debug::LogError("Gallery: " + std::to_string(before - list.size()) + " saved pictures are not pictures; left out");
    return list;
}

bool FinishedPictures::Add(int svgId, const std::vector<Color>& colours, int64_t finishedAt) {
    if (svgId <= 0) return false;
    std::vector<FinishedPictureEntry> list = All();
    // Removing the old entry first keeps one per picture, so refinishing one in a full list pushes
    // nothing out.
    std::erase_if(list, [svgId](const FinishedPictureEntry& e) { return e.svgId == svgId; });
    list.insert(list.begin(), FinishedPictureEntry{svgId, colours, finishedAt});
    if (list.size() > kMaxEntries) list.resize(kMaxEntries);
    return LocalDataManager::Instance()->SaveDataToFile(kKey, list, kFile);
}

void FinishedPictures::ForgetAll() {
    // The delete takes the name with its extension, while reading and saving pass kFile without
    // it.
    SaveFileStore::DeleteFile(SaveSettings(std::string(kFile) + SaveSettings::kFileExtension));
}
