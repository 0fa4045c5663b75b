// Renders every SVG conformance case with the game's pipeline and compares it with its
// reference PNG: both composited over white, a pixel differs when any channel differs by more
// than 48 of 255, a case passes when at most 1 % of its pixels differ. Prints the pass rate per
// category and fails when the overall rate falls below the floor.
//
// Set GAME_CONFORMANCE_OUT to a folder to get each failing case's rendering and diff there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/png_io.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"

namespace {
// Share of all cases, not of each category, that must pass: with 200 cases, two may fail and a
// third fails the test.
constexpr double kPassFloor = 0.99;

// Blends a colour with straight alpha over opaque white. Adding 127 before the division rounds to
// nearest: channel 10 at alpha 100 gives 40652 / 255 = 159, where plain truncation would give 158.
Color32 OverWhite(Color32 c) {
    const int a = c.a;
    auto ch = [a](int v) { return uint8_t((v * a + 255 * (255 - a) + 127) / 255); };
    return Color32(ch(c.r), ch(c.g), ch(c.b), 255);
}

struct Case {
    std::string name, category;
};

// Reads tab-separated rows of name and category; further columns are ignored. A file that cannot
// be opened gives an empty list, which the test's first assertion catches.
std::vector<Case> ReadIndex(const std::string& path) {
    std::vector<Case> out;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream row(line);
        Case c;
        // Blank rows and rows without a category fail one of these reads and are skipped.
        if (std::getline(row, c.name, '\t') && std::getline(row, c.category, '\t')) out.push_back(c);
    }
    return out;
}
}  // namespace

TEST(ConformanceTest, RendersTheSvgCasesLikeTheReferences) {
    const std::string root = std::string(GAME_SHARED_DIR) + "/conformance";
    const std::vector<Case> cases = ReadIndex(root + "/INDEX.tsv");
    ASSERT_FALSE(cases.empty()) << "no conformance cases in " << root
                                << "/INDEX.tsv: point the CMake cache variable GAME_SHARED_DIR at the folder "
                                   "that holds conformance/ (now "
                                << GAME_SHARED_DIR << ")";
    const char* outDir = std::getenv("GAME_CONFORMANCE_OUT");
    Debug::SetStderrEnabled(false);
    std::map<std::string, std::pair<int, int>> perCategory;  // passed, total
    int passed = 0;
    std::vector<std::string> failures;
    for (const Case& c : cases) {
        const std::string base = root + "/svg/" + c.name;
        PngImage ref = PngIO::Read(base + ".png");
        std::ifstream file(base + ".svg", std::ios::binary);
        bool ok = false;
        // Stays at 1 when the reference or the SVG cannot be read, so such a case counts as a
        // failure with 100 % differing instead of being left out.
        double diffShare = 1;
        if (!ref.empty() && file) {
            const SvgImportOptions opt = SvgDocumentRenderer::ViewerOptions(c.name);  // svg-render's default
            std::shared_ptr<Texture> img;
            try {
                VectorScene scene = SvgParser::ImportSVG(file, opt);
                img = SvgDocumentRenderer::Render(scene, ref.width, ref.height);
            } catch (const SvgParseError&) {
                // A document the parser refuses is still compared, as a new texture of the
                // reference's size.
                img = std::make_shared<Texture>(ref.width, ref.height);
            }
            int differing = 0;
            std::vector<Color32> diff(ref.pixels.size());
            for (size_t i = 0; i < ref.pixels.size(); ++i) {
                // One index serves both images because the rendering was requested at the
                // reference's size.
                const Color32 a = OverWhite(img->data()[i]), b = OverWhite(ref.pixels[i]);
                const bool d = std::abs(a.r - b.r) > 48 || std::abs(a.g - b.g) > 48 || std::abs(a.b - b.b) > 48;
                differing += d;
                // Matching pixels become a pale copy, 190 to 253 per channel, so the red ones
                // stand out.
                diff[i] = d ? Color32(255, 0, 0, 255) : Color32(a.r / 4 + 190, a.g / 4 + 190, a.b / 4 + 190, 255);
            }
            diffShare = double(differing) / double(ref.pixels.size());
            ok = diffShare <= 0.01;
            if (!ok && outDir) {
                std::string flat = c.name;
                // Names may hold subfolders; "a/b" is written as "a_b.png", so no folders need
                // creating under the output folder.
                for (char& ch : flat)
                    if (ch == '/') ch = '_';
                PngIO::Write(std::string(outDir) + "/" + flat + ".png", *img);
                PngIO::Write(std::string(outDir) + "/" + flat + ".diff.png", ref.width, ref.height, diff.data());
            }
        }
        // A category's first case creates its entry at 0, 0. The total grows before the result is
        // looked at, so the report never divides by zero.
        auto& cat = perCategory[c.category];
        cat.second += 1;
        if (ok) {
            cat.first += 1;
            ++passed;
        } else {
            char buf[64];
            std::snprintf(buf, sizeof buf, " (%.1f %% differ)", diffShare * 100);
            failures.push_back(c.name + buf);
        }
    }
    Debug::SetStderrEnabled(true);
    std::printf("SVG conformance, pass rate per category:\n");
    for (const auto& [name, pt] : perCategory)
        std::printf("  %-28s %3d / %3d  %5.1f %%\n", name.c_str(), pt.first, pt.second, 100.0 * pt.first / pt.second);
    // The assertion that the case list is not empty keeps this divisor above zero.
    const double rate = double(passed) / double(cases.size());
    std::printf("  %-28s %3d / %3zu  %5.1f %%\n", "all", passed, cases.size(), 100.0 * rate);
    for (const std::string& f : failures) std::printf("  failed: %s\n", f.c_str());
    // Checked last, so the full report is printed even when the rate is too low.
    EXPECT_GE(rate, kPassFloor);
}
