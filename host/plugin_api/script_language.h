// Which script host runs a script.
#pragma once

namespace qoz {

enum SCRIPT_LANGUAGE : int {
    SCRIPT_LANGUAGE_LUA = 1,
    SCRIPT_LANGUAGE_PYTHON = 2,
};

}  // namespace qoz
