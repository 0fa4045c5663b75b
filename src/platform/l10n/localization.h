#pragma once
// Texts in the player's language. Every text a player sees is a term of the language table
// (assets/tables/L多语言配置表.tsv): column A the term, one column per language ("english",
// "chinese"), in the sheet layout of assets/tables/README.md (class row, notes row, field names,
// type texts, then data; '#' rows and columns are comments; quoted cells may hold tabs and line
// breaks).
//
// Languages are named by codes: "en" (column "english") and "zh-Hans" (column "chinese"); a
// column with another name is a language of that name. The current language is chosen by the
// game at start-up (the stored choice, else the system language) and changed by the settings.
//
// Lookup: `Get(term)` gives the term's text in the current language; an empty or missing cell
// falls back to English, and a term the table lacks gives the term itself (each logged once), so
// a missing text shows as its id rather than as nothing. `{0}`, `{1}`… in a text are filled by
// `Format`.
//
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Localization final {
public:
    static Localization& Instance();

    /// Reads a language table from its text; false with `error` set ("row N: ...") when it is
    /// not one (the texts loaded before stay).
    bool LoadTable(const std::string& tsv, std::string* error = nullptr);
    /// Reads the shipped table from the data folder; false (logged) when missing or broken.
    bool LoadDefault();
    bool loaded() const { return !texts_.empty(); }

    /// The language codes of the table, in column order.
    const std::vector<std::string>& languages() const { return languages_; }
    const std::string& language() const { return language_; }
    /// Switches the language (an unknown code is logged and ignored); listeners run when it
    /// changes.
    void SetLanguage(const std::string& code);

    /// The text of `term` in the current language (see the fallbacks above).
    std::string Get(const std::string& term) const;
    std::string Get(int term) const { return Get(std::to_string(term)); }
    /// The text in one language, without fallback.
    std::optional<std::string> Find(const std::string& term, const std::string& language) const;

    /// Runs `listener` after every change of language; returns a handle for RemoveListener.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int handle);

    /// The language the device prefers, as one of `supported` (the first preferred language
    /// that matches, "zh*" -> "zh-Hans"); "en" when none does.
    static std::string SystemLanguage(const std::vector<std::string>& supported);
    /// The language code for a locale name such as "zh_CN", "zh-Hans", "en-GB" or "fr".
    static std::string CodeForLocale(const std::string& locale);

    /// Replaces "{0}", "{1}"... by the arguments.
    static std::string Format(std::string text, const std::vector<std::string>& args);

    /// Forgets every text and listener (tests).
    void Clear();

private:
    Localization() = default;
    std::vector<std::string> languages_;
    std::map<std::string, std::vector<std::string>> texts_;  // term -> text per language
    std::string language_ = "en";
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextHandle_ = 1;
    mutable std::map<std::string, bool> warned_;
};
