/*
 * Stamps the light type on a node and unbinds it on destruction.
 */
#include "host/scene/scene_node_light.h"

namespace qoz {

SceneNodeLight::SceneNodeLight()
{
    set_type(TYPE);
    init();
}

SceneNodeLight::~SceneNodeLight() { cleanup(); }

}  // namespace qoz
