// libFuzzer target for table cells and the sheets they sit in: every cell parser of the game
// with its default separators, and the generator's whole path from tab-separated text to a
// checked data asset, which the game's asset reader then loads back. Any input must end in
// values, problems naming their place, or a refused asset; never a crash, a hang or a leak.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/excel_asset_reader.h"
#include "data/parsing/enum_traits.h"
#include "data/parsing/string_utility.h"
#include "fuzz_support.h"
#include "tablegen/excel_asset_creater.h"
#include "tablegen/spreadsheet_reader.h"
#include "tablegen/table_layout_check.h"

enum class Sample { Zero, One, Two = 4 };
template <>
struct EnumTraits<Sample> {
    static constexpr std::string_view typeName = "Sample";
    static constexpr EnumEntry<Sample> entries[] = {{"Zero", Sample::Zero}, {"One", Sample::One}, {"Two", Sample::Two}};
};

namespace {

void EveryCellParser(std::string_view cell) {
    using SU = StringUtility;
    (void)SU::StringToInt(cell);
    (void)SU::StringToFloat(cell);
    (void)SU::StringToBool(cell);
    (void)SU::StringToByte(cell);
    (void)SU::StringToStringArray(cell);
    (void)SU::StringToIntArray(cell);
    (void)SU::StringToFloatArray(cell);
    (void)SU::StringToBoolArray(cell);
    (void)SU::StringToStringArray2D(cell);
    (void)SU::StringToIntArray2D(cell);
    (void)SU::StringToFloatArray2D(cell);
    (void)SU::StringToBoolArray2D(cell);
    (void)SU::StringToVector2(cell);
    (void)SU::StringToVector3(cell);
    (void)SU::StringToVector2Int(cell);
    (void)SU::StringToVector3Int(cell);
    (void)SU::StringToColor(cell);
    (void)SU::StringToColor32(cell);
    (void)SU::StringToVector2Array(cell);
    (void)SU::StringToVector3Array(cell);
    (void)SU::StringToVector2IntArray(cell);
    (void)SU::StringToVector3IntArray(cell);
    (void)SU::StringToColorArray(cell);
    (void)SU::StringToColor32Array(cell);
    (void)SU::StringToVector2Array2D(cell);
    (void)SU::StringToVector3Array2D(cell);
    (void)SU::StringToVector2IntArray2D(cell);
    (void)SU::StringToVector3IntArray2D(cell);
    (void)SU::StringToColorArray2D(cell);
    (void)SU::StringToColor32Array2D(cell);
    (void)SU::StringToEnum<Sample>(cell);
    (void)SU::StringToEnumArray<Sample>(cell);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The input's first line as one cell (a cell of a real sheet is short).
    EveryCellParser(text.substr(0, std::min(text.find('\n'), size_t(256))));

    // The input as a whole sheet, through the generator and back through the game's reader.
    TableProblems problems;
    ExcelMediumData sheet = SpreadsheetReader::ReadText(text, "Fuzz", "Fuzz.tsv", problems);
    if (!sheet.isValid || !TableLayoutCheck::Check(sheet, problems)) return 0;
    ExcelAssetCreater::CheckUniqueIds(sheet, problems);
    auto asset = ExcelAssetCreater::CreateAssetText(sheet, problems);
    if (!asset) return 0;
    try {
        ExcelAssetReader reader(*asset, "Fuzz", {});
        (void)reader.RowCount();
    } catch (const ExcelDataError&) {
        // The layout differs from the empty class given here: expected.
    }
    return 0;
}
