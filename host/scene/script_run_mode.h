// When a script runs; the scene file names each mode by the enumerator's last word.
#pragma once

#include <cstdint>

namespace qoz {

// 6 is not used: no keyword gives it and no frame step selects it.
enum SCRIPT_RUN_MODE : int32_t {
    SCRIPT_RUN_MODE_ZOMBIE = 1,
    SCRIPT_RUN_MODE_INIT = 2,
    SCRIPT_RUN_MODE_FRAME = 3,
    SCRIPT_RUN_MODE_FRAME2 = 4,
    SCRIPT_RUN_MODE_SIZE = 5,
    SCRIPT_RUN_MODE_TERMINATE = 7,
    SCRIPT_RUN_MODE_DRAG_N_DROP = 8,
    SCRIPT_RUN_MODE_TIMER = 9,
};

}  // namespace qoz
