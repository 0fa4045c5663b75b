/*
 * Reads integers, separated lists and hex colours from text, writes colours back, and wraps two UI
 * jobs: a repeating tween and the showing or hiding of a canvas group. The list readers share one
 * splitter, and the integer ones hand each part to TryParseInt, so they agree on what a number is
 * and differ in how they treat a bad part. The only count that outlasts a call is the tween's,
 * held by its own callback.
 */
#include "infra/utility_tool.h"

#include "platform/core/hex.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <memory>

#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"

namespace {
template <class F>
void ForEachPart(std::string_view text, char separator, F&& f) {
    // `f` runs once more than there are separators: "1,,2" gives "1", "" and "2", and empty text
    // gives one empty part.
    size_t start = 0;
    for (;;) {
        size_t p = text.find(separator, start);
        if (p == std::string_view::npos) {
            f(text.substr(start));
            return;
        }
        f(text.substr(start, p - start));
        start = p + 1;
    }
}

int HexDigit(char c) { return HexDigitValue(c); }

// Reads s[at] and s[at + 1], so the caller must have checked the length first.
uint8_t HexPair(const std::string& s, size_t at) {
    int hi = HexDigit(s[at]), lo = HexDigit(s[at + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("HexToColor: \"" + s.substr(at, 2) + "\" is not a hex byte");
    return uint8_t(hi * 16 + lo);
}

// The cast matters because std::isspace is undefined for negative values, which a plain char can
// hold for non-ASCII bytes.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

bool UtilityTool::TryParseInt(std::string_view value, int& out) {
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    // std::from_chars takes a minus but no plus, so the plus is dropped by hand; without the check
    // below, "+-1" would then be read as -1.
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
        if (!value.empty() && value.front() == '-') return false;  // "+-1"
    }
    if (value.empty()) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The whole text must be used up: "12x" stops at the x and is refused. `out` is written only
    // on success.
    if (ec != std::errc() || end != value.data() + value.size()) return false;
    out = v;
    return true;
}

// Meant for text TryParseInt has already refused. It looks only at the shape, so a valid "7" would
// also be reported as out of range.
const char* UtilityTool::IntParseProblem(std::string_view value) {
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) value.remove_prefix(1);
    bool digits = !value.empty();
    for (char c : value) digits = digits && c >= '0' && c <= '9';
    return digits ? "is out of range for an integer" : "is not a decimal integer";
}

int UtilityTool::StringToInt(std::string_view value) {
    int v = 0;
    return TryParseInt(value, v) ? v : 0;
}

std::vector<int> UtilityTool::StringToIntList(std::string_view stringList, char splitf) {
    std::vector<int> out;
    // Skipped parts leave no gap: "1,x,3" gives {1, 3}, so an index in the result may differ from
    // the part's position in the text.
    ForEachPart(stringList, splitf, [&](std::string_view part) {
        int v = 0;
        if (TryParseInt(part, v))
            out.push_back(v);
        else
            Debug::LogError(std::string(part) + "不能转化为 int 型数据!");
    });
    return out;
}

std::vector<std::string> UtilityTool::StringToStringList(std::string_view stringList, char splitf) {
    std::vector<std::string> out;
    ForEachPart(stringList, splitf, [&](std::string_view part) { out.emplace_back(part); });
    return out;
}

std::vector<int> UtilityTool::GetIntArrByString(std::string_view numberArrString, char separator) {
    std::vector<int> out;
    ForEachPart(numberArrString, separator, [&](std::string_view part) {
        int v = 0;
        if (!TryParseInt(part, v))
            throw std::invalid_argument("GetIntArrByString: \"" + std::string(part) + "\" is not a decimal integer");
        out.push_back(v);
    });
    return out;
}

Color UtilityTool::HexToColor(std::string_view hex, uint8_t aplha) {
    // One left-to-right pass per mark, as a text replace does ("00xx" keeps "0x").
    std::string s(hex);
    for (std::string_view mark : {std::string_view("0x"), std::string_view("#")}) {
        std::string kept;
        for (size_t i = 0; i < s.size();) {
            if (s.compare(i, mark.size(), mark) == 0) {
                i += mark.size();
            } else {
                kept += s[i++];
            }
        }
        s = std::move(kept);
    }
    if (s.size() < 6) throw std::invalid_argument("HexToColor: \"" + std::string(hex) + "\" has fewer than six hex digits");
    uint8_t r = HexPair(s, 0), g = HexPair(s, 2), b = HexPair(s, 4);
    // Seven characters, or more than eight, fall back to `aplha`, and whatever follows the sixth
    // is ignored.
    uint8_t a = s.size() == 8 ? HexPair(s, 6) : aplha;
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

std::string UtilityTool::ColorToHex(Color color) { return HexRGBA(Color32(color)); }

Tween UtilityTool::RepeatInterval(bool isTrigger, int repeatCount, float intervalTime, Action repeatAction,
                                  Action endAction) {
    if (isTrigger) repeatAction();
    // A count of 0 still plays one loop; a negative one loops for ever and so never ends.
    const bool endless = repeatCount < 0;
    // The count is shared because the lambda's captures are const and copies of the callback must
    // count down together.
    auto left = std::make_shared<int>(repeatCount);
    return Tweens::Interval(intervalTime)
        .SetLoops(repeatCount)
        .OnStepComplete([left, endless, repeatAction = std::move(repeatAction), endAction = std::move(endAction)] {
            repeatAction();
            // With a count of 3, `left` goes 2, 1, 0 and `endAction` follows the third repeat. The
            // `endless` test is needed because a negative count is below 0 from the first loop.
            if (--*left <= 0 && !endless) endAction();
        });
}

void UtilityTool::SetActive(CanvasGroup* cg, bool isShow) {
    if (!cg) return;
    // Hiding rests on these fields alone; the group's object is not deactivated here.
    cg->blocksRaycasts = isShow;
    cg->interactable = true;
    cg->alpha = isShow ? 1.0f : 0.0f;
}
