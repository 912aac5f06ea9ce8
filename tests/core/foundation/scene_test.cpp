// The engine scene: nodes placed under its root and detached from it.
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/object.h"
#include "core/foundation/scene.h"

namespace {

TEST(SceneTest, NodesGoUnderTheRootAndDetachWithoutLeavingIt)
{
    vyk::Scene scene;
    EXPECT_EQ(std::string(scene.get_name()), "scene_" + std::to_string(scene.get_id()));
    vyk::Node* root = scene.get_root();
    vyk::Object* node = new vyk::Object;
    vyk::Object* below = new vyk::Object;
    node->add_child(below);

    EXPECT_TRUE(scene.add_node(node));
    EXPECT_EQ(node->get_parent(), root);
    EXPECT_EQ(node->get_ref(), 1);
    EXPECT_EQ(scene.get_node(below->getid(), nullptr), below);
    EXPECT_EQ(scene.get_node(-1, nullptr), nullptr);

    EXPECT_TRUE(scene.remove_node(node));
    EXPECT_EQ(node->get_parent(), nullptr);
    EXPECT_EQ(root->get_num_children(), 1u);
    EXPECT_EQ(node->get_ref(), 1);
    EXPECT_FALSE(scene.add_node(nullptr));
    EXPECT_FALSE(scene.remove_node(nullptr));

    // Whoever ends the scene releases its root, and the nodes below with it.
    root->release(nullptr, nullptr);
}

}  // namespace
