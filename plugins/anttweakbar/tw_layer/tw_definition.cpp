// The definition syntax: words separated by white space, `=` joining a key to its value, quotes
// (' " `) around a word that holds spaces, a doubled quote inside standing for itself.
#include "plugins/anttweakbar/tw_layer/tw_definition.h"

#include <cctype>
#include <cstring>

namespace tw_definition {

const char* const QUOTES = "'\"`";

// A cursor over one definition string that moves only forward. It keeps a reference, so the text
// must outlive the scanner.
class Scanner {
public:
    explicit Scanner(const std::string& text) : text_(text) {}

    void skip_space()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool at_end()
    {
        skip_space();
        return pos_ >= text_.size();
    }
    // Whether `=` comes next, and consumes it.
    bool take_equals()
    {
        // Space before '=' is skipped here and space after it by the next word(), so `key = value`
        // reads the same as `key=value`.
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == '=') {
            ++pos_;
            return true;
        }
        return false;
    }
    // The next word, unquoted; false for an unclosed quote or nothing there.
    bool word(std::string& out, std::string& error)
    {
        skip_space();
        out.clear();
        if (pos_ >= text_.size()) {
            error = "a value is missing at the end";
            return false;
        }
        const char first = text_[pos_];
        if (std::strchr(QUOTES, first) != nullptr)
            return quoted_word(first, out, error);
        // A quote counts only as a word's first character: `a'b` is read as it stands.
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
               text_[pos_] != '=')
            out += text_[pos_++];
        if (out.empty()) {
            error = "'=' without a key";
            return false;
        }
        return true;
    }

private:
    bool quoted_word(char quote, std::string& out, std::string& error)
    {
        // `start` keeps the index of the opening quote, so the error can point to it, counted from
        // 1.
        const size_t start = pos_++;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c != quote) {
                out += c;
            } else if (pos_ < text_.size() && text_[pos_] == quote) {
                // For 'it''s' the first inner quote has another behind it: one is kept, both are
                // passed, and the word is it's.
                out += quote;
                ++pos_;
            } else {
                return true;
            }
        }
        error = "unclosed quote at column " + std::to_string(start + 1);
        return false;
    }

    const std::string& text_;
    size_t pos_ = 0;
};

// key=value pairs until the end or a word without '='; `pending` receives that word.
bool read_settings(Scanner& scanner, std::vector<TwSetting>& out, std::string* pending,
                   std::string& error)
{
    while (!scanner.at_end()) {
        std::string key;
        if (!scanner.word(key, error))
            return false;
        // A word without '=' is the next target when the caller takes targets, and an error
        // otherwise.
        if (!scanner.take_equals()) {
            if (pending) {
                *pending = key;
                return true;
            }
            error = "'" + key + "' has no value";
            return false;
        }
        std::string value;
        if (!scanner.word(value, error))
            return false;
        out.push_back({key, value});
    }
    return true;
}

}  // namespace tw_definition

bool TwDefinition::parse_targets(const std::string& text, std::vector<TwTargetSettings>& out,
                                 std::string& error)
{
    tw_definition::Scanner scanner(text);
    std::string target;
    if (!scanner.at_end() && !scanner.word(target, error))
        return false;
    // `Main size='2 3' GLOBAL help=x` gives Main with size set to `2 3`; read_settings() then
    // hands back GLOBAL, which opens the second group.
    while (!target.empty()) {
        if (scanner.take_equals()) {
            error = "'" + target + "=' names no bar";
            return false;
        }
        TwTargetSettings group{target, {}};
        // read_settings() writes the target only when another one follows. Without this reset the
        // old name would stay at the end of the text and the loop would never finish.
        target.clear();
        if (!tw_definition::read_settings(scanner, group.settings, &target, error))
            return false;
        // Groups finished before a later error stay in `out`, although the call returns false.
        out.push_back(std::move(group));
    }
    return true;
}

bool TwDefinition::parse_settings(const std::string& text, std::vector<TwSetting>& out,
                                  std::string& error)
{
    tw_definition::Scanner scanner(text);
    // With no place for a pending word, a bare word fails as a key without a value.
    return tw_definition::read_settings(scanner, out, nullptr, error);
}

std::string TwDefinition::quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        // Doubling the quote matches what quoted_word() undoes: it's becomes 'it''s' and is read
        // back as it's.
        if (c == '\'')
            out += c;
    }
    return out + "'";
}
