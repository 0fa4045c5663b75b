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
#include <tuple>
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

// One case per picture and fill mode: the automatic fill follows the guide paths, the hand fill
// rubs the brush over the region; both must end with the same picture.
using OracleCase = std::tuple<fs::path, std::string>;
class PictureOracle : public ::testing::TestWithParam<OracleCase> {};

TEST(PictureOracleData, ThereArePicturesToCheck) {
    ASSERT_FALSE(Pictures().empty()) << "no pictures found in " << GAME_ASSETS_DIR "/SvgFiles or " PICTURE_FIXTURE_DIR;
}

TEST_P(PictureOracle, FinishedPictureLooksLikeTheSvg) {
    const auto& [svg, fill] = GetParam();
    ASSERT_TRUE(fs::exists(svg)) << "missing picture " << svg;
    const fs::path dir = fs::path(GAME_BINARY_DIR) / "test-output" / "oracle" / (Name(svg) + "_" + fill);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "finished.png";
    std::string command = "GAME_USER_DATA_DIR=\"" + (dir / "user").string() + "\" \"" + DRAWGAME_EXE +
                          "\" --headless --autoplay --fill " + fill + " --pick right --svg-file \"" + svg.string() +
                          "\" --picture-out \"" + out.string() + "\" 2>&1";
    RunResult run = RunCommand(command);
    ASSERT_EQ(run.exitCode, 0) << run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);

    PngImage game = PngIO::Read(out.string());
    PngImage ref = Reference(svg);
    ASSERT_FALSE(game.empty()) << "no finished picture at " << out;
    ASSERT_EQ(game.width, ref.width);
    ASSERT_EQ(game.height, ref.height);
    size_t differing = 0;
    for (size_t i = 0; i < ref.pixels.size(); ++i) {
        const Color32 a = game.pixels[i], b = ref.pixels[i];
        if (std::abs(a.r - b.r) > kChannelTolerance || std::abs(a.g - b.g) > kChannelTolerance ||
            std::abs(a.b - b.b) > kChannelTolerance || std::abs(a.a - b.a) > kChannelTolerance)
            ++differing;
    }
    const double share = double(differing) / double(ref.pixels.size());
    if (share > kMaxDifferingShare) PngIO::Write((dir / "reference.png").string(), ref.width, ref.height, ref.pixels.data());
    EXPECT_LE(share, kMaxDifferingShare) << svg << ": " << differing << " of " << ref.pixels.size()
                                         << " pixels differ (reference written beside " << out << ")";
    std::cout << "[oracle] " << svg.filename().string() << " " << fill << " differing " << share * 100 << " %" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Every, PictureOracle,
                         ::testing::Combine(::testing::ValuesIn(Pictures()), ::testing::Values("auto", "hand")),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                             return Name(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });
}  // namespace
