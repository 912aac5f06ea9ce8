// The window node: its defaults, its bounded texts and attaching the live window.
#include <gtest/gtest.h>

#include <string>

#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"

namespace {

using qoz::SceneNodeWindow;

// Checks the window node on its own and its link to a live Window3D. A node first holds settings
// with fixed defaults and texts of limited length, and ignores null input. It can then be joined
// to a window in two ways that differ in what is passed on: attach_node gives the window the
// node's name and layer, while attach_win3d leaves both alone. In both cases the node ends up with
// the window's id.
TEST(SceneNodeWindowTest, AWindowWithoutSettingsHasTheDefaults)
{
    SceneNodeWindow node;
    EXPECT_EQ(node.get_type(), qoz::SCENE_NODE_TYPE_WINDOW);
    // Window nodes use a prefix of their own in place of the plain "node_".
    EXPECT_EQ(std::string(node.get_name()), "node_window_" + std::to_string(node.getid()));
    EXPECT_EQ(node.get_width(), 800);
    EXPECT_EQ(node.get_height(), 600);
    EXPECT_EQ(node.x_offset, -1);
    EXPECT_EQ(node.y_offset, -1);
    EXPECT_EQ(node.get_color_bits(), 32);
    EXPECT_EQ(node.get_depth_bits(), 24);
    EXPECT_EQ(node.get_gl_version_major(), 2);
    EXPECT_EQ(node.get_gl_version_minor(), 1);
    EXPECT_FALSE(node.gl_core_profile);
    EXPECT_FALSE(node.gl_debug_profile);
    EXPECT_FALSE(node.get_fullscreen());
    EXPECT_STREQ(node.get_caption(), "Zorvane demo");
    EXPECT_STREQ(node.get_msaa(), "Off");
    EXPECT_STREQ(node.get_shared_win3d_name(), "");
    EXPECT_STREQ(node.renderer_type, "OpenGL");
    EXPECT_FLOAT_EQ(node.get_alpha(), 1.0f);
    EXPECT_TRUE(node.resizable);
    EXPECT_TRUE(node.menubar);
    EXPECT_TRUE(node.get_vsync_state());
    EXPECT_TRUE(node.separate_render_thread);
    EXPECT_TRUE(node.get_ref_grid_state());
    EXPECT_TRUE(node.get_build_gl_ext_list());
    EXPECT_EQ(node.style, 1);
    EXPECT_EQ(node.render_timer_interval, -1);
    // Black with full alpha, compared as a vector so that a failure prints all four parts.
    const vyk::vec4& bg = node.get_bg_color();
    EXPECT_EQ((std::vector<float>{bg.x, bg.y, bg.z, bg.w}), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(node.get_win3d(), nullptr);
}

TEST(SceneNodeWindowTest, TextsKeepTheirFieldSizeAndIgnoreNull)
{
    struct Case {
        const char* name;
        // Member pointers let one loop drive three setter and getter pairs of the same shape.
        void (SceneNodeWindow::*set)(const char*);
        const char* (SceneNodeWindow::*get)() const;
        // Characters that survive the cut, without the terminating zero.
        size_t kept;
    };
    const Case cases[] = {
        {"caption", &SceneNodeWindow::set_caption, &SceneNodeWindow::get_caption, 255},
        {"shared window", &SceneNodeWindow::set_shared_win3d_name,
         &SceneNodeWindow::get_shared_win3d_name, 255},
        {"msaa", &SceneNodeWindow::set_msaa, &SceneNodeWindow::get_msaa, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNodeWindow node;
        (node.*c.set)(std::string(300, 'c').c_str());
        // 300 letters are more than any of these fields takes, so what comes back shows the limit.
        EXPECT_EQ(std::string((node.*c.get)()), std::string(c.kept, 'c'));
        (node.*c.set)(nullptr);
        // Null leaves the earlier text in place and does not empty it.
        EXPECT_EQ(std::string((node.*c.get)()), std::string(c.kept, 'c'));
    }
}

TEST(SceneNodeWindowTest, TheBackgroundColourIgnoresANullArray)
{
    SceneNodeWindow node;
    const float rgba[] = {0.1f, 0.2f, 0.3f, 0.4f};
    node.set_bg_color(rgba);
    // The null call comes second, so the colour read below must still be the one from the array.
    node.set_bg_color(nullptr);
    EXPECT_FLOAT_EQ(node.get_bg_color().z, 0.3f);
    // The setter answers with false when the grid is switched off.
    EXPECT_FALSE(node.set_ref_grid_state(false));
}

TEST(SceneNodeWindowTest, AnAttachedWindowSharesTheNodesIdNameAndLayer)
{
    SceneNodeWindow node;
    node.set_name("main");
    node.set_layer_id(4);
    qoz::Window3D window;
    // The ids must differ beforehand, or the check that they become equal would prove nothing.
    ASSERT_NE(window.getid(), node.getid());
    EXPECT_EQ(std::string(window.get_name()), "window3d_" + std::to_string(window.getid()));

    // Values travel both ways: the node takes over the window's id, and the window takes the
    // node's name and layer.
    window.attach_node(node);
    EXPECT_EQ(node.get_win3d(), &window);
    EXPECT_EQ(node.getid(), window.getid());
    EXPECT_STREQ(window.get_name(), "main");
    EXPECT_EQ(window.get_layer_id(), 4);

    node.detach_win3d();
    EXPECT_EQ(node.get_win3d(), nullptr);
    // Detaching clears only the pointer; the node keeps the id it took over and does not go back
    // to its old one.
    EXPECT_EQ(node.getid(), window.getid());
}

TEST(SceneNodeWindowTest, ANodeStandingForAWindowLeavesItsNameAndLayer)
{
    SceneNodeWindow node;
    node.set_name("first");
    node.set_layer_id(2);
    qoz::Window3D window;
    window.set_name("made_before_the_scene");

    // Here only the id is passed on, so the window keeps the name it had and its layer stays 0 in
    // spite of the node's 2.
    node.attach_win3d(&window, window.getid());
    EXPECT_EQ(node.get_win3d(), &window);
    EXPECT_EQ(node.getid(), window.getid());
    EXPECT_STREQ(window.get_name(), "made_before_the_scene");
    EXPECT_EQ(window.get_layer_id(), 0);
}

TEST(Window3DTest, ANameKeeps127CharactersAndIgnoresNull)
{
    qoz::Window3D window;
    window.set_name(std::string(200, 'n').c_str());
    // Comes after the long name, so it also shows that null does not clear the 127 characters
    // kept.
    window.set_name(nullptr);
    EXPECT_EQ(std::string(window.get_name()), std::string(127, 'n'));
}

}  // namespace
