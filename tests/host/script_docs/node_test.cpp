// kq_node.kill in both languages, on a node that another node keeps: a particle system's
// emitters and actions, a model's materials and children, a vertex pool's source buffer, a
// font's charset texture, a grid's line. A node the script reached by id ends, and whatever
// kept it lets go and works without it; a node with a scene node of its own gives up that
// node's reference and lives on in its holder. Nothing reads a freed node, neither at once nor
// when the window closes (the address checker's build reports any such read).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "core/engine/kernel.h"
#include "core/gpu/texture_mgr.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/script_docs/script_languages_gl_fixture.h"

namespace node_test {

using script_languages::In;
using script_languages::Outcome;

// A 2 x 2 picture, an OBJ square of two triangles with a material each (the first textured
// with the picture), and a bitmap font of one glyph whose page is the picture.
const std::string PICTURE("P6\n2 2\n255\n\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 23);
const char* const SQUARE_OBJ = "mtllib square.mtl\n"
                               "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                               "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
                               "usemtl red\nf 1/1/1 2/2/1 3/3/1\n"
                               "usemtl blue\nf 1/1/1 3/3/1 4/4/1\n";
const char* const SQUARE_MTL = "newmtl red\nKd 1 0 0\nmap_Kd picture.ppm\n"
                               "newmtl blue\nKd 0 0 1\n";
const char* const FONT_XML =
    "<?xml version=\"1.0\"?>\n<font><info face=\"probe\" size=\"12\"/>"
    "<common lineHeight=\"12\" base=\"10\" scaleW=\"2\" scaleH=\"2\" pages=\"1\"/>"
    "<pages><page id=\"0\" file=\"picture.ppm\"/></pages><chars count=\"1\">"
    "<char id=\"65\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" xoffset=\"0\" yoffset=\"0\" "
    "xadvance=\"2\" page=\"0\"/></chars></font>\n";

class NodeKillTest : public script_languages::ScriptLanguagesGLTest {
protected:
    std::string libraries() const override
    {
        return "kq_node, kq_ps, kq_object, kq_model, kq_vertex_pool, kq_gpu_buffer, kq_utils";
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(script_languages::ScriptLanguagesGLTest::SetUp());
        // As the engine kernel's start does: the loaders read the models, the codecs the
        // pictures.
        vyk::Kernel::get()->load_core_loader3d_plugins();
        vyk::Kernel::get()->set_current_3d_obj_loader_name("ObjLoaderV1");
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        codec_before = vyk::TextureMgr::get()->get_current_image_codec_name();
        TempFolder::write(folder.path("picture.ppm"), PICTURE);
        TempFolder::write(folder.path("square.obj"), SQUARE_OBJ);
        TempFolder::write(folder.path("square.mtl"), SQUARE_MTL);
        TempFolder::write(folder.path("font.xml"), FONT_XML);
        set_text("folder", folder.path("").c_str());
    }

    void TearDown() override
    {
        vyk::TextureMgr::get()->set_current_image_codec_name(codec_before.c_str());
        script_languages::ScriptLanguagesGLTest::TearDown();
    }

    // Runs each step and expects what it gives.
    void expect_steps(const std::vector<script_languages::Case>& steps) { expect_outcomes(steps); }

    TempFolder folder;
    std::string codec_before;
};

// The system spawns with the emitters it still has: the killed one spawns nothing and is read
// no more, by this step nor by the window's end.
TEST_P(NodeKillTest, AKilledEmitterOrActionLeavesItsParticleSystem)
{
    ASSERT_TRUE(run("ps = kq_ps.create(100, 1)\n"
                    "gone = kq_ps.create_emitter_point(ps)\n"
                    "kept = kq_ps.create_emitter_point(ps)\n"
                    "gravity = kq_ps.create_action_gravity(ps)"));
    if (lua()) {
        ASSERT_TRUE(run("size = kq_ps.create_action_size(ps)\n"
                        "kq_node.kill(size)"));
    }
    expect_steps({
        {In::Both, "kq_node.kill(gone)", ""},
        {In::Both, "kq_node.kill(gravity)", ""},
        {In::Both, "kq_ps.process_particle_emitters(ps, 0.1)", ""},
        // 50 a time unit for a tenth: the kept emitter's five.
        {In::Both, "kq_ps.get_num_alive_particles(ps)", "5"},
        {In::Both, "kq_ps.process_particle_actions(ps, 0.1)", ""},
        {In::Both, "kq_node.kill(kept)", ""},
        {In::Both, "kq_ps.process_particles(ps, 0.1)", ""},
        {In::Both, "kq_ps.get_num_alive_particles(ps)", "5"},
        {In::Both, "kq_object.render(ps)", ""},
    });
}

// The model draws with the material it has left, and gives back only that one when the
// window closes.
TEST_P(NodeKillTest, AKilledMaterialLeavesTheModelThatUsedIt)
{
    ASSERT_TRUE(run("model = kq_model.create_from_file_loader_obj('square.obj', folder, folder)\n"
                    "red = kq_object.get_material(model, 0)"));
    ASSERT_GT(whole_number("model"), 0);
    ASSERT_GT(whole_number("red"), 0);
    expect_steps({
        {In::Both, "kq_object.get_num_materials(model)", Outcome::whole("2")},
        {In::Both, "kq_node.kill(red)", ""},
        {In::Both, "kq_object.get_num_materials(model)", Outcome::whole("1")},
        {In::Both,
         {"kq_object.get_material(model, 0) ~= red", "kq_object.get_material(model, 0) != red"},
         {"true", "True"}},
        {In::Both, "kq_object.render(model)", ""},
    });
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The pool draws from its own buffer again.
TEST_P(NodeKillTest, AKilledSourceBufferLeavesThePoolDrawingFromItsOwn)
{
    ASSERT_TRUE(run("pool = kq_vertex_pool.create(64)\n"
                    "buffer = kq_gpu_buffer.create('SHADER_STORAGE', 'GL_DYNAMIC_COPY', 64 * 64, '')\n"
                    "kq_vertex_pool.vertices_to_gpu_buffer(pool, buffer)\n"
                    "kq_vertex_pool.set_vertex_source(pool, buffer)\n"
                    "kq_vertex_pool.render(pool, 0, 64)"));
    ASSERT_GT(whole_number("buffer"), 0);
    expect_steps({
        {In::Both, "kq_node.kill(buffer)", ""},
        {In::Both, "kq_vertex_pool.render(pool, 0, 64)", ""},
        {In::Both, "kq_vertex_pool.vertex_set_position(pool, 3, 1, 2, 3, 1)", ""},
        {In::Both, "kq_vertex_pool.vertex_get_position(pool, 3)", "1.0, 2.0, 3.0, 1.0"},
        {In::Both, "kq_vertex_pool.render(pool, 0, 64)", ""},
    });
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An id a script holds for a node that died with its parent names nothing from then on.
TEST_P(NodeKillTest, AChildThatDiedWithItsModelIsNoLongerFoundById)
{
    ASSERT_TRUE(run("model = kq_model.create_from_file_loader_obj('square.obj', folder, folder)\n"
                    "child = kq_node.get_child_by_index(model, 0)\n"
                    "red = kq_object.get_material(model, 0)"));
    ASSERT_GT(whole_number("child"), 0);
    expect_steps({
        {In::Both, "kq_node.kill(model)", ""},
        {In::Both, "kq_object.set_position(child, 1, 2, 3)", ""},
        {In::Both, "kq_object.get_num_materials(child)", Outcome::whole("0")},
        {In::Both, "kq_node.get_num_children(child)", Outcome::whole("0")},
        {In::Both, "kq_node.kill(child)", ""},
        {In::Both, "kq_node.kill(red)", ""},
    });
}

// The page texture reaches the script through a scene node of its own: the kill ends that
// node and its reference, and the font, which holds one of its own, keeps drawing with it.
TEST_P(NodeKillTest, AFontKeepsItsCharsetTexturePastTheTexturesKill)
{
    ASSERT_TRUE(run("font = kq_utils.font_bm_create('font.xml', folder, 1)\n"
                    "page = kq_utils.font_bm_get_charset_texture(font)"));
    ASSERT_GT(whole_number("font"), 0);
    ASSERT_GT(whole_number("page"), 0);
    expect_steps({
        {In::Both, "kq_node.kill(page)", ""},
        {In::Both, "kq_utils.font_bm_get_charset_texture(font) == page", {"true", "True"}},
        {In::Both, "kq_utils.font_bm_draw_text_2d(font, 1, 1, 1, 1, 1, 1, 'AA')", ""},
        {In::Both, "kq_utils.font_bm_update(font, 0)", ""},
        {In::Both, "kq_utils.font_bm_render(font)", ""},
    });
}

// A grid whose line a script killed makes itself another.
TEST_P(NodeKillTest, AKilledGridLineIsMadeAgain)
{
    ASSERT_TRUE(run("grid = kq_utils.grid_create()\n"
                    "kq_object.render(grid)\n"
                    "line = kq_node.get_child_by_index(grid, 0)"));
    ASSERT_GT(whole_number("line"), 0);
    expect_steps({
        {In::Both, "kq_node.kill(line)", ""},
        {In::Both, "kq_node.get_num_children(grid)", Outcome::whole("0")},
        {In::Both, "kq_object.render(grid)", ""},
        {In::Both, "kq_node.get_num_children(grid)", Outcome::whole("1")},
    });
}

// A script's run reads its node until it returns: a kill of that node from the run itself is
// refused, with one line naming the node, and the node stays. The window runs its script nodes
// with its Lua host.
TEST_P(NodeKillTest, AScriptThatKillsItsOwnNodeIsRefused)
{
    if (!lua())
        GTEST_SKIP() << "the window's script nodes are Lua here";
    qoz::SceneNodeScript* node = core->_scene_graph_create_default_node_script(nullptr);
    ASSERT_NE(node, nullptr);
    node->set_name("self");
    node->get_script()->set_name("self");
    node->set_source_code("\r\nkilled = kq_node.kill(kq_node.getid('self'))");
    window->add_scene_node(node);
    ASSERT_TRUE(core->lua_scripts_init_master_state(window));
    LogCapture log;
    ASSERT_TRUE(core->execute_script("self", nullptr, false, false, 0));
    EXPECT_EQ(log.count_containing("script node self"), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.has_line_starting("qoz_node_kill - script node self (id "));
    EXPECT_NE(core->get_scene3d()->get_scene_data()->get_script("self"), nullptr);
    EXPECT_FALSE(node->get_script()->is_running());
}

INSTANTIATE_IN_BOTH_LANGUAGES(NodeKillTest);

}  // namespace node_test
