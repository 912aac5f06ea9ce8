// One immediate script command: a text queued by any thread and run once by the first window
// whose frame reaches its immediate-command step, in that window's script host.
#pragma once

#include <cstddef>
#include <string>

#include "host/plugin_api/script_language.h"

namespace qoz {

class Core3D_ScriptCommand {
public:
    // A null text is an empty command.
    Core3D_ScriptCommand(const char* text_, SCRIPT_LANGUAGE language_)
        : text(text_ ? text_ : ""), language(language_)
    {
    }

    const char* get_text() const { return text.c_str(); }
    size_t get_length() const { return text.size(); }
    SCRIPT_LANGUAGE get_language() const { return language; }

private:
    std::string text;
    SCRIPT_LANGUAGE language = SCRIPT_LANGUAGE_LUA;
};

}  // namespace qoz
