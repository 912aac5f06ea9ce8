// The node name the live-update server reports for a script: an engine node's name first, then
// a scene node's, whatever its window.
#include "host/capi/capi_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/foundation/node.h"
#include "host/scene/scene_node_object.h"
#include "host/scene/scene_node_script.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using CapiObject = capitest::StartedCore;

TEST_F(CapiObject, NamesComeFromTheEngineNodeElseTheSceneNodeCutTo127Characters)
{
    qoz::SceneNodeObject* object = core->_scene_graph_create_default_node_object(nullptr);
    qoz::SceneNodeScript* script = core->_scene_graph_create_default_node_script(nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(script, nullptr);
    object->get_VYK_node()->set_name("engine_name");
    script->set_name(std::string(200, 's').c_str());

    char name[128];
    ASSERT_EQ(qoz_node_get_name_core3d(object->getid(), name), 1);
    EXPECT_STREQ(name, "engine_name");
    ASSERT_EQ(qoz_node_get_name_core3d(script->getid(), name), 1);
    EXPECT_EQ(std::string(name), std::string(127, 's'));

    memset(name, 'X', sizeof name);
    EXPECT_EQ(qoz_node_get_name_core3d(script->getid() + 1000, name), 0);
    EXPECT_EQ(name[0], 'X');
    EXPECT_EQ(qoz_node_get_name_core3d(script->getid(), nullptr), 0);
}

}  // namespace
