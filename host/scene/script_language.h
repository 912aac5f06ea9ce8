// Which script host runs a script.
#pragma once

#include <cstdint>

namespace qoz {

enum SCRIPT_LANGUAGE : int32_t {
    SCRIPT_LANGUAGE_LUA = 1,
    SCRIPT_LANGUAGE_PYTHON = 2,
};

}  // namespace qoz
