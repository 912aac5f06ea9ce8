// The mouse buttons that the host hands to the 3D core's mouse events.
#pragma once

namespace qoz {

enum INPUT_MOUSE_BUTTON : int {
    INPUT_MOUSE_BUTTON_LEFT = 1,
    INPUT_MOUSE_BUTTON_RIGHT = 2,
};

}  // namespace qoz
