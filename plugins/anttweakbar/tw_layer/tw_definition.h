// Definition strings parsed into their parts: targets, each with its `key=value` pairs.
#pragma once

#include <string>
#include <vector>

struct TwSetting {
    std::string key;
    std::string value;
};

struct TwTargetSettings {
    std::string target;  // GLOBAL, a bar's name or bar/variable; empty for a variable's own
    std::vector<TwSetting> settings;
};

class TwDefinition {
public:
    // `target key=value ...` (a target without keys is allowed, a following target starts a
    // new group). False, with the reason, for a key without a value, a value without a key or
    // an unclosed quote.
    static bool parse_targets(const std::string& text, std::vector<TwTargetSettings>& out,
                              std::string& error);
    // `key=value ...` with no target, as a variable's definition is.
    static bool parse_settings(const std::string& text, std::vector<TwSetting>& out,
                               std::string& error);
    // `text` as one value of a definition, whatever quotes or spaces it holds.
    static std::string quoted(const std::string& text);
};
