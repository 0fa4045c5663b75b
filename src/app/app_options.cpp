/*
 * Turns the program's argument list into an AppOptions, or into an error text saying what was
 * wrong. One pass runs from left to right; options that carry a value take the following argument
 * through two lambdas, one for text and one for whole numbers, which share the loop's index.
 * Reading stops at the first problem and keeps what was stored before it, so a caller must check
 * the error before using the options. The panel table both checks --panel and gives the template
 * path for a name.
 */
#include "app/app_options.h"

#include <charconv>

#include "platform/core/string_format.h"

namespace {
// Whole positive numbers only: "12abc", "-3" and "0" are refused rather than half-read.
std::optional<int> ParsePositive(const std::string& text, int maxValue) {
    int v = 0;
    // from_chars skips no blanks and takes no plus sign, so " 5", "+5" and an empty text fail
    // here, as does a number too large for an int.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v <= 0 || v > maxValue) return std::nullopt;
    return v;
}
}  // namespace

const char* ServicePanelTemplate(const std::string& name) {
    // The names are also written out in the --panel error text and in AppUsage, so a new row needs
    // both changed by hand.
    static const std::pair<const char*, const char*> kPanels[] = {
        {"rating", "Panels/GoodPanel"},       {"praise", "Panels/PraisePanel"}, {"feedback", "Panels/FeedBackPanel"},
        {"games", "Prefabs/MatrixPanel"},     {"sdk", "Panels/SDKDebugPanel"},
    };
    for (const auto& [n, path] : kPanels)
        if (name == n) return path;
    return nullptr;
}

// Expects the arguments without the program's name, which would count as an unknown option. A
// repeated option overwrites the earlier one: "--frames 5 --frames 9" leaves 9.
ParsedOptions ParseAppOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    AppOptions& o = out.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                out.error = FormatIndexed("{0} needs a value", a);
                return false;
            }
            // Moving the shared index on keeps the loop from reading the value as an option.
            into = args[++i];
            return true;
        };
        auto number = [&](int maxValue, auto&& store) {
            std::string text;
            if (!value(text)) return false;
            auto v = ParsePositive(text, maxValue);
            if (!v) {
                out.error = FormatIndexed("{0} needs a whole number from 1 to {1}, not \"{2}\"", a, maxValue, text);
                return false;
            }
            // Runs only once the number has passed, so a refused one leaves the field as it was.
            store(*v);
            return true;
        };
        bool ok = true;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            ok = number(100000000, [&](int v) { o.frames = v; });
        } else if (a == "--screenshot") {
            ok = value(o.screenshotPath);
        } else if (a == "--assets") {
            ok = value(o.assetsDir);
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--svg") {
            ok = number(99999999, [&](int v) { o.svgId = v; });
        } else if (a == "--svg-file") {
            ok = value(o.svgFile);
        } else if (a == "--frames-dir") {
            ok = value(o.framesDir);
        } else if (a == "--fill") {
            ok = value(o.fill);
            if (ok && o.fill != "hand" && o.fill != "auto") {
                out.error = FormatIndexed("--fill is \"hand\" or \"auto\", not \"{0}\"", o.fill);
                ok = false;
            }
        } else if (a == "--pick") {
            ok = value(o.pick);
            if (ok && o.pick != "right" && o.pick != "mixed") {
                out.error = FormatIndexed("--pick is \"right\" or \"mixed\", not \"{0}\"", o.pick);
                ok = false;
            }
        } else if (a == "--picture-out") {
            ok = value(o.pictureOutPath);
        } else if (a == "--panel") {
            ok = value(o.panel);
            // Without the ok test, a missing value would leave the name empty and replace "needs a
            // value" with the message below.
            if (ok && !ServicePanelTemplate(o.panel)) {
                out.error = FormatIndexed("--panel is rating, praise, feedback, games or sdk, not \"{0}\"", o.panel);
                ok = false;
            }
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--frame-stats") {
            ok = value(o.frameStatsPath);
        } else if (a == "--quit-after") {
            // Zero is refused like any number below 1, so playing to the end is asked for by
            // leaving the option out.
            ok = number(1000000, [&](int v) { o.quitAfter = v; });
        } else if (a == "--linger") {
            ok = number(600, [&](int v) { o.lingerSeconds = v; });
        } else if (a == "--gallery-export") {
            ok = value(o.galleryExportDir);
        } else if (a == "--continue") {
            o.drawContinue = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--screens") {
            ok = value(o.screensDir);
        } else if (a == "--width") {
            ok = number(16384, [&](int v) { o.width = v; });
            // Either option sets this; the other side keeps its default, so "--width 800" alone
            // gives 800 x 960.
            o.sizeGiven = true;
        } else if (a == "--height") {
            ok = number(16384, [&](int v) { o.height = v; });
            o.sizeGiven = true;
        } else {
            // Names are compared whole, so "--width=800" and a bare file name end here too.
            out.error = FormatIndexed("unknown option \"{0}\"", a);
            ok = false;
        }
        if (!ok) break;
    }
    return out;
}

std::string AppUsage() {
    return "usage: drawgame [--headless] [--frames N] [--screenshot out.png] [--assets DIR]\n"
           "                [--width W] [--height H] [--demo]\n"
           "                [--autoplay] [--svg ID | --svg-file PATH] [--frames-dir DIR]\n"
           "                [--fill hand|auto] [--continue] [--pick right|mixed] [--picture-out FILE]\n"
           "                [--debug] [--screens DIR]\n"
           "                [--frame-stats FILE] [--panel rating|praise|feedback|games|sdk] [--realtime]\n"
           "                [--quit-after N] [--linger SECONDS] [--gallery-export DIR]\n";
}
