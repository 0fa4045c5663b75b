#pragma once
// The seven sketch templates, "SpineAnis/SpineAni_<svg id>": a backdrop (sky, hills, ground)
// and the characters of the sketch, each a SkeletonAnimation read from "SpineAnis/<svg id>.json",
// with the sketch component that plays them. A template whose skeleton files are missing,
// malformed or lack an animation the sketch plays builds nothing (the error is logged), so the
// completed panel falls back to the photo presentation.
#include <string>

class SpineAniTemplates final {
public:
    static std::string TemplatePath(int svgId) { return "SpineAnis/SpineAni_" + std::to_string(svgId); }
    static std::string SkeletonPath(int svgId) { return "SpineAnis/" + std::to_string(svgId) + ".json"; }
    /// The sketch's music under the data folder's "sounds/".
    static std::string MusicName(int svgId) { return "sketch_" + std::to_string(svgId); }
    /// Registers the seven templates with Resources (idempotent).
    static void Register();
};
