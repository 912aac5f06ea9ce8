#include "core/scene/mad_led_bar.h"

namespace vyk {

MadLedBar::MadLedBar() { set_type(NODE_TYPE_MAD_LED_BAR); }

MadLedBar::~MadLedBar() = default;

}  // namespace vyk
