/*
 * Stamps the font type on a node and unbinds it on destruction.
 */
#include "host/scene/scene_node_font.h"

namespace qoz {

SceneNodeFont::SceneNodeFont()
{
    set_type(TYPE);
    init();
}

SceneNodeFont::~SceneNodeFont() { cleanup(); }

}  // namespace qoz
