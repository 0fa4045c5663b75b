/*
 * Parses a tab-separated language table into a map from term to texts and answers lookups in the
 * current language. LoadDefault reads the file and passes it to LoadTable, which checks the whole
 * table before it replaces the one in use. The position of a code in languages_ is also the index
 * of its text in each term's vector, so the two must change together. Get builds on Find and adds
 * the fallbacks and warnings, while SetLanguage tells the listeners about a switch.
 */
#include "platform/l10n/localization.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace {

constexpr const char* kTableFile = "tables/L\xe5\xa4\x9a\xe8\xaf\xad\xe8\xa8\x80\xe9\x85\x8d\xe7\xbd\xae\xe8\xa1\xa8.tsv";

// Rows of tab-separated cells; quoted cells may hold tabs, line breaks and doubled quotes.
std::vector<std::vector<std::string>> SplitRows(const std::string& text) {
    // Begins with one row of one empty cell, so rows.back().back() exists from the first character
    // on, and each row has a first cell that LoadTable can read without a check.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false, cellStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        std::string& cell = rows.back().back();
        if (quoted) {
            // A doubled quote stands for one quote and skips its partner: "a""b" in quotes reads
            // as a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            // Inside quotes, tabs and line breaks are cell content and must not reach the
            // separator checks below.
            continue;
        }
        // A quote opens a quoted cell just at the cell's start; in 5" it is kept as an ordinary
        // character.
        if (c == '"' && cellStart) {
            quoted = true;
            cellStart = false;
        } else if (c == '\t') {
            rows.back().emplace_back();
            cellStart = true;
        } else if (c == '\n') {
            // A line break at the end of the text thus leaves one blank row, which LoadTable
            // skips.
            rows.emplace_back(1);
            cellStart = true;
        } else if (c != '\r') {
            cell += c;
            cellStart = false;
        }
    }
    return rows;
}

bool Blank(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); });
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and bytes beyond ASCII may be
    // negative as plain char, hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The two known names match in any letter case; another name is returned with its case unchanged.
std::string CodeForColumn(const std::string& name) {
    std::string n = Lower(name);
    if (n == "english") return "en";
    if (n == "chinese") return "zh-Hans";
    return name;
}

}  // namespace

Localization& Localization::Instance() {
    static Localization l10n;
    return l10n;
}

// nextHandle_ keeps counting, so a handle from before the call cannot match a listener added
// later.
void Localization::Clear() {
    languages_.clear();
    texts_.clear();
    listeners_.clear();
    warned_.clear();
    language_ = "en";
}

bool Localization::LoadTable(const std::string& tsv, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    auto rows = SplitRows(tsv);
    // Sheet rows: 1 class, 2 notes, 3 field names, 4 types, then data (comment and empty rows
    // skipped everywhere but the notes row, which may be empty).
    size_t r = 0;
    auto skip = [&] {
        while (r < rows.size() && (Blank(rows[r]) || rows[r][0].starts_with("#"))) ++r;
    };
    skip();
    // Messages count rows from 1, while r counts from 0.
    if (r >= rows.size() || rows[r][0] != "class") return fail("row " + std::to_string(r + 1) + ": no class row");
    // Steps over the notes row by count: its text would otherwise be taken for the field names.
    r += 2;  // the notes row follows the class row
    skip();
    if (r >= rows.size()) return fail("no field names row");
    const auto& fields = rows[r];
    size_t fieldRow = r;
    // Keeps the cell index because skipped columns leave gaps: the fields term, english, #note,
    // chinese give (1, en) and (3, zh-Hans).
    std::vector<std::pair<size_t, std::string>> columns;  // cell index -> language code
    for (size_t c = 1; c < fields.size(); ++c)
        if (!fields[c].empty() && !fields[c].starts_with("#")) columns.emplace_back(c, CodeForColumn(fields[c]));
    if (columns.empty()) return fail("row " + std::to_string(fieldRow + 1) + ": no language columns");
    r += 2;  // past the type texts
    std::map<std::string, std::vector<std::string>> texts;
    for (; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (Blank(row) || row[0].starts_with("#")) continue;
        if (row[0].empty()) return fail("row " + std::to_string(r + 1) + ": a text without a term");
        if (texts.count(row[0])) return fail("row " + std::to_string(r + 1) + ": term " + row[0] + " appears twice");
        std::vector<std::string> values;
        // Short rows are filled up with empty texts, so each vector has one entry per language and
        // Find can index it directly.
        for (auto& [cell, code] : columns) values.push_back(cell < row.size() ? row[cell] : "");
        texts.emplace(row[0], std::move(values));
    }
    if (texts.empty()) return fail("no texts");
    // The members are first touched here, after the last check that can fail, so a rejected table
    // leaves the previous one intact.
    languages_.clear();
    for (auto& [cell, code] : columns) languages_.push_back(code);
    texts_ = std::move(texts);
    // Lets gaps in the new table be reported even if the same term was reported for the old one.
    warned_.clear();
    // The current language must be one of the table's columns; if it is not, the first column
    // takes over.
    if (std::find(languages_.begin(), languages_.end(), language_) == languages_.end()) language_ = languages_[0];
    return true;
}

bool Localization::LoadDefault() {
    auto text = Resources::ReadDataFile(kTableFile);
    if (!text) {
        Debug::LogError(std::string("Localization: the language table ") + kTableFile + " is missing");
        return false;
    }
    std::string error;
    if (!LoadTable(*text, &error)) {
        Debug::LogError(std::string("Localization: ") + kTableFile + ": " + error);
        return false;
    }
    return true;
}

void Localization::SetLanguage(const std::string& code) {
    if (std::find(languages_.begin(), languages_.end(), code) == languages_.end()) {
        Debug::LogWarning("Localization: no language '" + code + "' in the table");
        return;
    }
    if (code == language_) return;
    language_ = code;
    // Iterates over a copy, so a listener may add or remove listeners without invalidating the
    // loop. One removed during the round is still called in that round.
    auto snapshot = listeners_;
    for (auto& [handle, fn] : snapshot)
        if (fn) fn();
}

std::optional<std::string> Localization::Find(const std::string& term, const std::string& language) const {
    auto it = texts_.find(term);
    if (it == texts_.end()) return std::nullopt;
    auto col = std::find(languages_.begin(), languages_.end(), language);
    if (col == languages_.end()) return std::nullopt;
    const std::string& text = it->second[size_t(col - languages_.begin())];
    // An empty cell counts as missing, which is what makes Get go on to its fallback.
    if (text.empty()) return std::nullopt;
    return text;
}

std::string Localization::Get(const std::string& term) const {
    if (auto t = Find(term, language_)) return *t;
    auto warnOnce = [&](const std::string& what) {
        // The emplace succeeds just the first time for a pair of term and language, so a text
        // requested each frame logs one warning, and another after a switch to a different
        // language.
        if (warned_.emplace(term + "/" + language_, true).second) Debug::LogWarning("Localization: " + what);
    };
    // When the current language is already "en", this repeats the failed lookup and falls through
    // to the term itself.
    if (auto t = Find(term, "en")) {
        warnOnce("term " + term + " has no " + language_ + " text; showing English");
        return *t;
    }
    warnOnce("term " + term + " is not in the language table");
    return term;
}

int Localization::AddListener(std::function<void()> listener) {
    int h = nextHandle_++;
    listeners_.emplace_back(h, std::move(listener));
    return h;
}

void Localization::RemoveListener(int handle) {
    // An unknown handle matches nothing and changes nothing.
    std::erase_if(listeners_, [&](const auto& e) { return e.first == handle; });
}

std::string Localization::CodeForLocale(const std::string& locale) {
    std::string l = Lower(locale);
    // Covers all Chinese locales, whatever their script or region: "zh_TW" gives "zh-Hans" too.
    if (l.starts_with("zh")) return "zh-Hans";
    // Cuts at the first separator of region, encoding or variant: "en-GB" and "en_US.UTF-8" both
    // give "en".
    size_t cut = l.find_first_of("-_.@");
    return cut == std::string::npos ? l : l.substr(0, cut);
}

std::string Localization::SystemLanguage(const std::vector<std::string>& supported) {
    std::vector<std::string> preferred;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null; country may be null in the
        // others. A single SDL_free releases the whole array.
        for (SDL_Locale* l = locales; l->language; ++l)
            preferred.push_back(std::string(l->language) + (l->country ? std::string("_") + l->country : ""));
        SDL_free(locales);
    }
    // The user's order decides, not that of supported: preferring fr, then zh_CN, with en and
    // zh-Hans supported gives "zh-Hans".
    for (const std::string& p : preferred) {
        std::string code = CodeForLocale(p);
        if (std::find(supported.begin(), supported.end(), code) != supported.end()) return code;
    }
    return "en";
}

std::string Localization::Format(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string marker = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted text, so an argument that contains its own
        // marker, such as "{0}" for {0}, does not loop forever. Repeated markers are all replaced,
        // and markers without an argument stay in the text.
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + args[i].size()))
            text.replace(at, marker.size(), args[i]);
    }
    return text;
}
