#pragma once
// The table generator's command line, run by the build for every spreadsheet:
//
//   tablegen SHEET.tsv --header OUT.h --asset-dir DIR [--shown-as PATH]
//       checks the spreadsheet, writes the generated header and DIR/<name>.asset
//   tablegen --embed OUT.cpp ASSET...
//       writes a source file that compiles the assets into the game
//
// Problems go to `err` as "file:row:column: error: ..." lines and the exit code is 1, which
// stops the build. Outputs are only rewritten when their content changes.
#include <ostream>
#include <string>
#include <vector>

int RunTableGen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Writes `text` to `path` unless the file already holds exactly that; false on failure.
bool WriteFileIfChanged(const std::string& path, const std::string& text);
