// Every picture, finished by the robot with each region's own colour, must look like the SVG
// itself drawn without its fill guides ("ts"): at most 0.5 % of the pixels may differ by more
// than 48 in a channel. One test per picture, so CTest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/run_command.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"

namespace fs = std::filesystem;

namespace {
constexpr double kMaxDifferingShare = 0.005;
constexpr int kChannelTolerance = 48;

std::vector<fs::path> Pictures() {
    std::vector<fs::path> out;
    for (const char* dir : {GAME_ASSETS_DIR "/SvgFiles", PICTURE_FIXTURE_DIR})
        if (fs::is_directory(dir))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".svg") out.push_back(e.path());
#ifdef PICTURE_ORACLE_SAMPLE
    // The sanitizer tree plays a sample (every fixture and every 8th picture): a sanitized run
    // costs some twenty times a plain one, and the plain tree plays them all.
    std::sort(out.begin(), out.end());
    std::vector<fs::path> sample;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].parent_path() == fs::path(PICTURE_FIXTURE_DIR) || i % 8 == 0) sample.push_back(out[i]);
    out = std::move(sample);
#endif
    std::sort(out.begin(), out.end());
    return out;
}

// Removes the node `target` from the tree under `node`; true when it was found.
bool RemoveNode(VectorNode& node, const VectorNode* target) {
    auto& kids = node.children;
    for (auto it = kids.begin(); it != kids.end(); ++it) {
        if (it->get() == target) {
            kids.erase(it);
            return true;
        }
        if (*it && RemoveNode(**it, target)) return true;
    }
    return false;
}

// The reference: the document as svg-render draws it, over white, minus the "ts" group.
PngImage Reference(const fs::path& svg) {
    std::ifstream file(svg, std::ios::binary);
    SvgImportOptions options;
    options.sourceName = svg.string();
    VectorScene scene = SvgParser::ImportSVG(file, options);
    if (auto it = scene.nodeIds.find("ts"); it != scene.nodeIds.end() && scene.root)
        RemoveNode(*scene.root, it->second.get());
    auto image = SvgDocumentRenderer::Render(scene, 0, 0, SvgDocumentRenderer::HighQuality(), Color32(255, 255, 255, 255));
    PngImage out;
    out.width = image->width();
    out.height = image->height();
    out.pixels.assign(image->data(), image->data() + size_t(out.width) * size_t(out.height));
    return out;
}

std::string Name(const fs::path& p) {
    std::string s = p.stem().string();
    std::replace_if(s.begin(), s.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return s;
}

class PictureOracle : public ::testing::TestWithParam<fs::path> {};

TEST(PictureOracleData, ThereArePicturesToCheck) {
    ASSERT_FALSE(Pictures().empty()) << "no pictures found in " << GAME_ASSETS_DIR "/SvgFiles or " PICTURE_FIXTURE_DIR;
}

// Pixels that differ by more than the tolerance in some channel, as a share of all.
double DifferingShare(const PngImage& a, const PngImage& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const Color32 p = a.pixels[i], q = b.pixels[i];
        if (std::abs(p.r - q.r) > kChannelTolerance || std::abs(p.g - q.g) > kChannelTolerance ||
            std::abs(p.b - q.b) > kChannelTolerance || std::abs(p.a - q.a) > kChannelTolerance)
            ++differing;
    }
    return double(differing) / double(a.pixels.size());
}

// Every shipped picture and fixture finishes in both fill modes and looks like its SVG.
TEST_P(PictureOracle, FinishedPictureLooksLikeTheSvg) {
    const fs::path svg = GetParam();
    ASSERT_TRUE(fs::exists(svg)) << "missing picture " << svg;
    const fs::path dir = fs::path(GAME_BINARY_DIR) / "test-output" / "oracle" / Name(svg);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const PngImage ref = Reference(svg);
    for (const char* fill : {"hand", "auto"}) {
        const fs::path out = dir / (std::string("finished-") + fill + ".png");
        std::string command = "GAME_USER_DATA_DIR=\"" + (dir / fill).string() + "\" \"" + DRAWGAME_EXE +
                              "\" --headless --autoplay --fill " + fill + " --pick right --svg-file \"" + svg.string() +
                              "\" --picture-out \"" + out.string() + "\" 2>&1";
        RunResult run = RunCommand(command);
        ASSERT_EQ(run.exitCode, 0) << fill << "\n" << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
        PngImage game = PngIO::Read(out.string());
        ASSERT_FALSE(game.empty()) << "no finished picture at " << out;
        ASSERT_EQ(game.width, ref.width);
        ASSERT_EQ(game.height, ref.height);
        const double share = DifferingShare(game, ref);
        if (share > kMaxDifferingShare)
            PngIO::Write((dir / "reference.png").string(), ref.width, ref.height, ref.pixels.data());
        EXPECT_LE(share, kMaxDifferingShare) << svg << " (" << fill << "): " << share * 100
                                             << " % of the pixels differ (reference.png beside " << out << ")";
        std::cout << "[oracle] " << svg.filename().string() << " " << fill << ": " << share * 100 << " % differ" << std::endl;
    }
}

INSTANTIATE_TEST_SUITE_P(Every, PictureOracle, ::testing::ValuesIn(Pictures()),
                         [](const ::testing::TestParamInfo<fs::path>& info) { return Name(info.param); });
}  // namespace
