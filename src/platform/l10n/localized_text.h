#pragma once
// Shows a term of the language table on the Text of its object, and shows it again whenever the
// language changes; `args` fill the text's "{0}", "{1}"... markers.
#include <string>
#include <vector>

#include "platform/engine/component.h"

class Text;

class LocalizedText final : public Component {
public:
    /// Sets the term (and arguments) and shows it at once.
    void SetTerm(std::string term, std::vector<std::string> args = {});
    const std::string& term() const { return term_; }
    /// Shows the term again (after a change of language).
    void Refresh();

    /// Adds a LocalizedText showing `term` to the object of `text`.
    static LocalizedText* Attach(Text* text, std::string term, std::vector<std::string> args = {});

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::string term_;
    std::vector<std::string> args_;
    int listener_ = 0;
};
