/*
 * Saves how far a picture has been drawn and rebuilds that point later. Save derives a record from
 * the stage counter and the chosen colours, and Put stores it under the picture's id. Restore goes
 * the other way: it finds the record, checks it against the loaded picture, then sets sprites,
 * camera framing, colours and counter. Both directions rely on the counter running through the
 * strokes first and the regions after them.
 */
#include "game/resume.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "data/local_data_manager.h"
#include "drawing/camera_control.h"
#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "game/gaming_panel.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "game/saved_colours.h"
#include "platform/save/save_file_store.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

// The entry as it is stored: {"svg": 10101, "strokes": 12, "regions": 5, "traced": 12,
// "colours": [[r, g, b, a], ...]} with colour channels 0..1. A field missing or of another
// kind makes the whole entry unreadable (reported by the store, then ignored).
void to_json(nlohmann::ordered_json& j, const ResumeRecord& r) {
    j = {{"svg", r.svgId}, {"strokes", r.strokeCount}, {"regions", r.regionCount}, {"traced", r.strokesDone},
         {"colours", saved_colours::ToJson(r.colours)}};
}

// `at` throws on a missing key and `get` on a kind it cannot convert, so a damaged entry never
// passes as a partly filled record.
void from_json(const nlohmann::ordered_json& j, ResumeRecord& r) {
    r.svgId = j.at("svg").get<int>();
    r.strokeCount = j.at("strokes").get<int>();
    r.regionCount = j.at("regions").get<int>();
    r.strokesDone = j.at("traced").get<int>();
    r.colours = saved_colours::FromJson(j.at("colours"));
}

// An empty result means the record fits. The counts are compared first, since they show whether
// the record belongs to this form of the picture; the range checks then protect the indexing in
// Restore. For 12 strokes and 5 regions, 12 traced with 2 colours passes, while 11 traced with 2
// colours is refused.
std::string ResumeRecord::Problem(int strokes, int regions) const {
    if (strokeCount != strokes || regionCount != regions)
        return "it was saved for " + std::to_string(strokeCount) + " strokes and " + std::to_string(regionCount) +
               " regions, the picture has " + std::to_string(strokes) + " and " + std::to_string(regions);
    if (strokesDone < 0 || strokesDone > strokes) return "it has " + std::to_string(strokesDone) + " strokes traced";
    if (int(colours.size()) > regions) return "it has " + std::to_string(colours.size()) + " regions coloured";
    if (!colours.empty() && strokesDone < strokes) return "it has regions coloured before the strokes are traced";
    for (const Color& c : colours)
        for (float v : {c.r, c.g, c.b, c.a})
            if (!std::isfinite(v) || v < 0 || v > 1) return "it has a colour out of range";
    return {};
}

namespace {
// One file holds the entries of all pictures, told apart by their keys.
std::string FileName() { return std::string(LevelResume::kFile) + SaveSettings::kFileExtension; }

std::string Key(int svgId) { return std::to_string(svgId); }

// What the level in play has done: strokes traced, then the colours of the regions closed.
ResumeRecord Progress(const GameControl& control) {
    const GameStageInfo& gs = control.gameStageInfo;
    ResumeRecord r;
    r.svgId = GameConfig::Instance()->svgFileId;
    r.strokeCount = gs.strokeShapesCount;
    r.regionCount = gs.fillShapesCount;
    // Splits the single counter. With 12 strokes and 5 regions, stage 14 gives 12 strokes and 2
    // regions; stage 7 gives 7 strokes, and the -5 left for regions is clamped to 0.
    r.strokesDone = std::clamp(gs.drawStage, 0, gs.strokeShapesCount);
    const int regions = std::clamp(gs.drawStage - gs.strokeShapesCount, 0, gs.fillShapesCount);
    // The second bound stops at the colours actually present, so a short list yields fewer regions
    // instead of reading past its end.
    for (int k = 0; k < regions && size_t(k) < control.selectColors.size(); ++k) r.colours.push_back(control.selectColors[size_t(k)]);
    return r;
}
}  // namespace

bool LevelResume::Save(const GameControl& control) {
    const ResumeRecord r = Progress(control);
    if (r.svgId <= 0 || !control.drawingZone || !control.drawingZone->Inited()) return false;
    // An untouched picture gets no entry, and an older one is removed so that it cannot bring back
    // progress. This counts as success.
    if (r.StepsDone() == 0) {
        Forget(r.svgId);
        return true;
    }
    const bool ok = Put(r);
    Debug::Log("Resume: picture " + std::to_string(r.svgId) + " saved at " + std::to_string(r.strokesDone) + " of " +
               std::to_string(r.strokeCount) + " strokes, " + std::to_string(r.colours.size()) + " of " +
               std::to_string(r.regionCount) + " regions");
    return ok;
}

bool LevelResume::Put(const ResumeRecord& record) {
    return LocalDataManager::Instance()->SaveDataToFile(Key(record.svgId), record, kFile);
}

std::optional<ResumeRecord> LevelResume::Find(int svgId) {
    if (svgId <= 0) return std::nullopt;
    ResumeRecord r = LocalDataManager::Instance()->ReadData<ResumeRecord>(Key(svgId), kFile, ResumeRecord{});
    // An id of 0 stands for "no entry", which is why ids of 0 and below are turned away before
    // reading.
    if (r.svgId == 0) return std::nullopt;
    if (r.svgId != svgId) {
        Debug::LogError("Resume: the entry of picture " + std::to_string(svgId) + " names picture " + std::to_string(r.svgId) +
                        "; it is ignored");
        return std::nullopt;
    }
    return r;
}

// True means a readable entry exists. Restore may still refuse it, because the stroke and region
// counts are compared only there.
bool LevelResume::Has(int svgId) { return Find(svgId).has_value(); }

void LevelResume::Forget(int svgId) {
    if (SaveFileStore::KeyExists(Key(svgId), SaveSettings(FileName()))) SaveFileStore::DeleteKey(Key(svgId), SaveSettings(FileName()));
}

void LevelResume::ForgetAll() {
    SaveFileStore::DeleteFile(SaveSettings(FileName()));
    lastRestored.reset();
}

bool LevelResume::Restore(GameControl& control) {
    // Cleared before the first check, so after a failed attempt it does not still describe an
    // earlier picture.
    lastRestored.reset();
    DrawingZone* zone = control.drawingZone;
    if (!zone || !zone->Inited()) return false;
    const int svgId = GameConfig::Instance()->svgFileId;
    std::optional<ResumeRecord> saved = Find(svgId);
    if (!saved) return false;
    GameStageInfo& gs = control.gameStageInfo;
    // Must come before anything is changed: a refused record then leaves the level as it was
    // loaded.
    if (std::string problem = saved->Problem(gs.strokeShapesCount, gs.fillShapesCount); !problem.empty()) {
        Debug::LogError("Resume: the saved progress of picture " + std::to_string(svgId) + " is ignored: " + problem);
        return false;
    }
    const int strokes = saved->strokesDone, regions = int(saved->colours.size());
    for (int i = 0; i < strokes; ++i) {
        zone->drawStrokeSprites[size_t(i)]->SetEnabled(true);
        zone->UpdateStrokeDrawSprite(zone->GetDrawShapeLength(i, 2), i);
    }
    // The camera frames each stroke with the strokes before it: the framing is rebuilt without
    // moving the camera, which the next stroke then moves once.
    CameraControl* camera = CameraControl::instance;
    // The instance has to be put back right after the loop. An early return in between would leave
    // the rest of the game without a camera.
    CameraControl::instance = nullptr;
    for (int i = 0; i < strokes && i < gs.strokeShapesCount; ++i) zone->CameraFocuseOnStroke(i);
    CameraControl::instance = camera;
    // The test for more than zero guards the index `strokes - 1` in a picture that has no strokes.
    if (strokes == gs.strokeShapesCount && strokes > 0) {
        // As at the end of the stroke stage: the last stroke's preview stays under its line.
        zone->previewStrokeSprites[size_t(strokes - 1)]->SetEnabled(true);
        if (UIManager::instance && UIManager::instance->gamingPanel) UIManager::instance->gamingPanel->HideTapGuide();
    }
    // Colour k belongs to region k, the same order in which Progress collected them.
    for (int k = 0; k < regions; ++k) {
        zone->drawFillSprites[size_t(k)]->SetEnabled(true);
        zone->SetFinalFillSprite(k, saved->colours[size_t(k)]);
    }
    control.selectColors = saved->colours;
    // The reverse of the split in Progress: 12 strokes and 2 regions give stage 14, so saving
    // again straight away yields the same record.
    gs.drawStage = strokes + regions;
    Debug::Log("Resume: picture " + std::to_string(svgId) + " goes on at " + std::to_string(strokes) + " of " +
               std::to_string(gs.strokeShapesCount) + " strokes, " + std::to_string(regions) + " of " +
               std::to_string(gs.fillShapesCount) + " regions");
    lastRestored = saved;
    return true;
}
