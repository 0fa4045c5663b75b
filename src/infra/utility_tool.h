#pragma once
// Small helpers over arrays, lists, number texts and colour texts.
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "infra/delegate.h"
#include "platform/core/color.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

class CanvasGroup;

class UtilityTool final {
public:
    /// Index of the first element equal to `value`, else -1. Any array, vector or span.
    template <class Range, class T>
    static int IndexOf(const Range& arr, const T& value) {
        int i = 0;
        for (const auto& e : arr) {
            if (e == value) return i;
            ++i;
        }
        return -1;
    }
    template <class Range, class T>
    static bool Contain(const Range& arr, const T& value) {
        return IndexOf(arr, value) != -1;
    }

    /// The elements in random order (Random's generator). Empties `inputList`: each step moves a
    /// uniformly chosen element of it to the end of the result.
    template <class E>
    static std::vector<E> ShuffleList(std::vector<E>& inputList) {
        std::vector<E> result;
        result.reserve(inputList.size());
        while (!inputList.empty()) {
            int index = Random::Range(0, int(inputList.size()));
            result.push_back(std::move(inputList[size_t(index)]));
            inputList.erase(inputList.begin() + index);
        }
        return result;
    }

    /// The decimal value (optional sign, surrounding white space allowed, within int's range),
    /// or 0 for any other text.
    static int StringToInt(std::string_view value);
    /// Whether `value` is such a decimal integer; `out` gets it.
    static bool TryParseInt(std::string_view value, int& out);
    /// Why TryParseInt refuses `value`, for messages: "is out of range for an integer" when it
    /// is a decimal integer that int cannot hold, else "is not a decimal integer".
    static const char* IntParseProblem(std::string_view value);
    /// The parts between `splitf`s (empty parts kept) that are decimal integers; any other part
    /// is logged as an error ("x不能转化为 int 型数据!") and left out.
    static std::vector<int> StringToIntList(std::string_view stringList, char splitf);
    /// The parts between `splitf`s, empty ones included.
    static std::vector<std::string> StringToStringList(std::string_view stringList, char splitf);
    /// Every part converted; throws std::invalid_argument naming the first part that is not a
    /// decimal integer.
    static std::vector<int> GetIntArrByString(std::string_view numberArrString, char separator);

    /// "#RRGGBB", "0xRRGGBBAA", "RRGGBB"...: every "0x" and "#" is dropped, r, g, b come from the
    /// first three hex pairs, and the fourth pair is the alpha only when exactly eight characters
    /// remain (else `aplha`). Throws std::invalid_argument when fewer than six characters remain
    /// or a pair is not hex.
    static Color HexToColor(std::string_view hex, uint8_t aplha = 255);
    /// Eight upper-case hex digits RRGGBBAA of the colour's bytes.
    static std::string ColorToHex(Color color);

    static float Clamp(float current, float min, float max) { return current < min ? min : current > max ? max : current; }
    static int Clamp(int current, int min, int max) { return current < min ? min : current > max ? max : current; }

    /// Shows (alpha 1, catches the pointer) or hides (alpha 0, lets the pointer through) a canvas
    /// group; it stays interactable either way.
    static void SetActive(CanvasGroup* cg, bool isShow);

    /// Calls `repeatAction` at once when `isTrigger`, then at the end of each of `repeatCount`
    /// loops of `intervalTime` seconds (game time); the last loop also calls `endAction`. A count
    /// of 0 plays one loop; a negative count loops for ever and never calls `endAction`. Kill the
    /// returned tween to stop early; neither action runs after that.
    static Tween RepeatInterval(bool isTrigger, int repeatCount, float intervalTime, Action repeatAction,
                                Action endAction);

    /// Deliberately silent: call sites keep their messages without writing them.
    template <class T>
    static void Log(const T&) {}
};
