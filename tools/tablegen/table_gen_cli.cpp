/*
 * Runs the generator from its argument list, in one of two modes. The sheet mode reads a table,
 * checks its layout, builds the asset text and writes outputs once the problem list is still empty
 * after all of that. The embed mode turns finished assets into one source file with a lookup
 * function. Both write through WriteFileIfChanged, and the exit code is 0 for success, 1 for a
 * reported problem and 2 for wrong usage.
 */
#include "tablegen/table_gen_cli.h"

#include "tablegen/cpp_literal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tablegen/excel_asset_creater.h"
#include "tablegen/excel_code_creater.h"
#include "tablegen/spreadsheet_reader.h"
#include "tablegen/table_layout_check.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: tablegen SHEET.tsv --header OUT.h --asset-dir DIR [--shown-as PATH]\n"
    "       tablegen --embed OUT.cpp ASSET...\n";


// Returns false when the file cannot be opened and then leaves text as it was. An empty file gives
// an empty text and true.
bool ReadWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Collects the whole source in memory and writes it last, so an unreadable asset returns 1 with
// the old output untouched. Each asset adds a byte array to code and a matching line to index,
// tied together by the number i.
int Embed(const std::string& output, const std::vector<std::string>& assets, std::ostream& err) {
    std::string code = "/*Auto Create, Don't Edit !!!*/\n\n";
    code += "// The data assets of the configuration tables, compiled into the game by the table generator.\n";
    code += "#include <cstddef>\n\n#include \"data/table_assets.h\"\n\n";
    code += "namespace {\n";
    std::string index;
    for (size_t i = 0; i < assets.size(); ++i) {
        std::string bytes;
        if (!ReadWhole(assets[i], bytes)) {
            err << assets[i] << ": error: cannot read the data asset\n";
            return 1;
        }
        code += "const unsigned char kAsset" + std::to_string(i) + "[] = {";
        for (size_t b = 0; b < bytes.size(); ++b) {
            if (b % 24 == 0) code += "\n    ";
            // The cast keeps bytes from 128 up positive where char is signed: 0xE5 is written as
            // 229, not -27, which would not fit an unsigned char initializer.
            code += std::to_string(static_cast<unsigned char>(bytes[b])) + ",";
        }
        // The extra 0 keeps the array of an empty asset from having no elements, and the "- 1" in
        // the index takes it off again: a two-byte asset has sizeof 3 and size 2.
        code += "\n    0};\n";
        std::string name = fs::path(assets[i]).stem().string();
        index += "    {" + Literal(name) + ", kAsset" + std::to_string(i) + ", sizeof kAsset" + std::to_string(i) +
                 " - 1},\n";
    }
    code += "struct EmbeddedAsset {\n    const char* name;\n    const unsigned char* bytes;\n    size_t size;\n};\n";
    // C++ has no arrays of size zero, so without assets the table and its loop are left out and
    // the lookup just returns nullopt.
    if (!assets.empty()) code += "const EmbeddedAsset kAssets[] = {\n" + index + "};\n";
    code += "}  // namespace\n\n";
    code += "std::optional<std::string_view> FindEmbeddedTableAsset(std::string_view name) {\n";
    if (!assets.empty()) {
        code += "    for (const EmbeddedAsset& asset : kAssets)\n";
        code += "        if (name == asset.name) return std::string_view(reinterpret_cast<const char*>(asset.bytes), asset.size);\n";
    } else {
        code += "    (void)name;\n";
    }
    code += "    return std::nullopt;\n}\n";
    if (!WriteFileIfChanged(output, code)) {
        err << output << ": error: cannot write\n";
        return 1;
    }
    return 0;
}

}  // namespace

bool WriteFileIfChanged(const std::string& path, const std::string& text) {
    std::string old;
    // An unchanged file keeps its modification time, so a build that compares times has no reason
    // to recompile what depends on it. A file that cannot be read counts as changed.
    if (ReadWhole(path, old) && old == text) return true;
    // The error code is not examined: if the directory could not be made, opening the file fails
    // and the return value reports it.
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails late still shows in the stream state
    // tested next.
    out.close();
    return bool(out);
}

int RunTableGen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage
            << "Turns one table spreadsheet (UTF-8 tab-separated text, see assets/tables/README.md) into its\n"
               "C++ header and checked data asset, or embeds data assets into one source file. Problems are\n"
               "listed as FILE:ROW:COLUMN: error: ... and nothing is written (exit 1).\n";
        return 0;
    }
    // The mode is recognised only as the first argument. An empty asset list is accepted and gives
    // a lookup that finds nothing.
    if (!args.empty() && args[0] == "--embed") {
        if (args.size() < 2) {
            err << kUsage;
            return 2;
        }
        return Embed(args[1], std::vector<std::string>(args.begin() + 2, args.end()), err);
    }

    std::string sheet, header, assetDir, shownAs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves the loop past it: for {a.tsv,
        // --header, a.h} it reads a.h at i = 1 and leaves i at 2. The value may begin with a dash;
        // a missing one leads to the usage text.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--header")
            ok = value(header);
        else if (a == "--asset-dir")
            ok = value(assetDir);
        else if (a == "--shown-as")
            ok = value(shownAs);
        else if (!a.empty() && a[0] != '-' && sheet.empty())
            sheet = a;
        else
            ok = false;
        if (!ok) {
            err << kUsage;
            return 2;
        }
    }
    // One of the two outputs is enough.
    if (sheet.empty() || (header.empty() && assetDir.empty())) {
        err << kUsage;
        return 2;
    }

    TableProblems problems;
    ExcelMediumData data = SpreadsheetReader::ReadFile(sheet, problems, shownAs);
    // An unreadable layout has already put its own problems on the list, and its fields may be
    // unset.
    if (data.isValid) TableLayoutCheck::Check(data, problems);
    std::optional<std::string> asset;
    if (problems.empty()) {
        // Both calls add to the same list, so one run can report what either finds. A missing
        // asset without any problem means there were no data rows, which is refused even when just
        // a header was asked for.
        asset = ExcelAssetCreater::CreateAssetText(data, problems);
        ExcelAssetCreater::CheckUniqueIds(data, problems);
        if (!asset && problems.empty())
            problems.push_back({data.path.value_or(sheet), 0, 0,
                                "the table has no data rows, so no data asset can be made for the game to load"});
    }
    // Past this point the list is empty, so asset holds a value and data.excelName was set by the
    // reader; the dereferences below rely on both.
    if (!problems.empty()) {
        for (const TableProblem& p : problems) err << p.ToString() << "\n";
        err << (shownAs.empty() ? sheet : shownAs) << ": " << problems.size() << " problem(s); nothing was generated\n";
        return 1;
    }

    if (!header.empty()) {
        auto code = ExcelCodeCreater::CreateCodeStrByExcelData(&data);
        if (!code || !WriteFileIfChanged(header, *code)) {
            err << header << ": error: cannot write the generated header\n";
            return 1;
        }
    }
    if (!assetDir.empty()) {
        // The name comes from the sheet's own file name, not from --shown-as: tables/Level.tsv
        // gives Level.asset. Embed takes the stem again, so the game looks it up as "Level".
        std::string path = (fs::path(assetDir) / (*data.excelName + ".asset")).string();
        if (!WriteFileIfChanged(path, *asset)) {
            err << path << ": error: cannot write the data asset\n";
            return 1;
        }
    }
    (void)out;  // quiet on success, like a compiler
    return 0;
}
