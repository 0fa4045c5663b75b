/*
 * Redraws finished pictures from their vector scene and stored colours and writes them as PNG
 * files. Render does the drawing for both ways out: Export makes one picture and hands it to the
 * platform's share function through a temporary file, while ExportAll writes the whole collection
 * to a folder and reports on the console. Failures come back as an error text with a null texture,
 * or as an empty string or exit code further up.
 */
#include "screens/gallery_export.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "drawing/drawing_zone.h"
#include "drawing/file_io.h"
#include "drawing/finished_picture.h"
#include "game/game_control.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"
#include "platform/vector/vector_scene.h"
#include "services/native/native_controller.h"

namespace fs = std::filesystem;

namespace {
// The ink of the game's drawing zone when there is one, else the game's own defaults.
PictureInk Ink() {
    // Taking the ink from the live drawing zone keeps an exported picture in line with what the
    // player sees in the game.
    if (GameControl::instance && GameControl::instance->drawingZone) return PictureInk::Of(*GameControl::instance->drawingZone);
    return PictureInk{};
}
}  // namespace

// A maxSide of 0 or less keeps the native size. Exceptions from reading the scene become the error
// text, so one unreadable picture does not end a batch.
std::shared_ptr<Texture> GalleryExport::Render(const FinishedPictureEntry& entry, int maxSide, std::string& error) {
    std::shared_ptr<VectorScene> scene;
    try {
        scene = FileIO::ReadVectorScene(std::to_string(entry.svgId));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    int width = 0, height = 0;
    FinishedPicture::NativeSize(*scene, width, height);
    if (maxSide > 0 && std::max(width, height) > maxSide) {
        // Only shrinks, with the longer side landing on maxSide: 2000 x 1000 with a limit of 500
        // gives k = 0.25 and 500 x 250. The floor of 1 keeps a very thin picture from rounding to
        // an empty side.
        const float k = float(maxSide) / float(std::max(width, height));
        width = std::max(1, int(std::lround(float(width) * k)));
        height = std::max(1, int(std::lround(float(height) * k)));
    }
    return FinishedPicture::Render(*scene, entry.colours, Ink(), width, height, error);
}

// Takes seconds since the epoch and stamps them in local time: picture 12 becomes "drawgame-12-",
// eight date digits, a dash, six time digits and ".png". Two exports of one picture within the
// same second get the same name.
std::string GalleryExport::ExportFileName(int svgId, int64_t when) {
    const std::time_t t = std::time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return "drawgame-" + std::to_string(svgId) + "-" + stamp + ".png";
}

std::string GalleryExport::Export(const FinishedPictureEntry& entry) {
    std::string error;
    auto picture = Render(entry, 0, error);
    if (!picture) {
        Debug::LogError("Export: picture " + std::to_string(entry.svgId) + " cannot be drawn: " + error);
        return {};
    }
    const std::string name = ExportFileName(entry.svgId, int64_t(std::time(nullptr)));
    const fs::path folder = fs::path(Paths::UserDataFolder()) / "Export";
    std::error_code ec;
    // The error code form does not throw, and its result is not read here: if the folder is
    // missing, the write below fails and is logged.
    fs::create_directories(folder, ec);
    const fs::path file = folder / name;
    if (!PngIO::Write(file.string(), *picture)) {
        Debug::LogError("Export: cannot write " + file.string());
        return {};
    }
    // Has to come before the removal below, since it works from the file on disk.
    std::string where = NativeController::SharePicture(file.string(), name);
    // What the platform took is its own now; the game's copy goes.
    fs::remove(file, ec);
    if (!where.empty()) Debug::Log("Export: picture " + std::to_string(entry.svgId) + " went to " + where);
    return where;
}

// Returns a process exit code, 0 when every picture was written and 1 otherwise; an empty
// collection counts as success.
int GalleryExport::ExportAll(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::cout << "gallery: cannot make " << dir << ": " << ec.message() << std::endl;
        return 1;
    }
    const auto entries = FinishedPictures::All();
    int failed = 0;
    for (const FinishedPictureEntry& entry : entries) {
        std::string error;
        auto picture = Render(entry, 0, error);
        // The name carries no time, so a repeated run into the same folder aims at the same files.
        const fs::path file = fs::path(dir) / ("picture-" + std::to_string(entry.svgId) + ".png");
        // The write is tried only when the drawing succeeded, and the message names whichever of
        // the two failed. The loop then goes on with the next picture.
        if (!picture || !PngIO::Write(file.string(), *picture)) {
            std::cout << "gallery: picture " << entry.svgId << " not written: " << (picture ? "cannot write " + file.string() : error)
                      << std::endl;
            ++failed;
            continue;
        }
        std::cout << "gallery: " << file.string() << std::endl;
    }
    std::cout << "gallery: " << entries.size() - size_t(failed) << " of " << entries.size() << " pictures written to " << dir
              << std::endl;
    return failed == 0 ? 0 : 1;
}
