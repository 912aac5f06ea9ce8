/*
 * Stamps the LED bar type on a node and unbinds it on destruction.
 */
#include "host/scene/scene_node_led_bar.h"

namespace qoz {

SceneNodeLedBar::SceneNodeLedBar()
{
    set_type(TYPE);
    init();
}

SceneNodeLedBar::~SceneNodeLedBar() { cleanup(); }

}  // namespace qoz
