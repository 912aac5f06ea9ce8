// The object library's functions only Lua has, in a script state of a headless window: the
// bounding getters, the `_ptr` forms given pointers that are no live object, drawing without a
// live object or renderer, and every function called without arguments. What both languages
// share is tested in both, in tests/host/script_docs/object_test.cpp.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/object.h"
#include "host/scene/window_3d.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace lua_lib_object_gl_test {

namespace {

using hosttest::pixels_of;

// Asserts that a call pushed exactly n zeros: zeros(n, call(...)).
const char* const ZEROS =
    "function zeros(n, ...)\n"
    "  assert(select('#', ...) == n, 'pushed ' .. select('#', ...) .. ' values')\n"
    "  for i = 1, n do assert(select(i, ...) == 0, 'value ' .. i) end\n"
    "end\n";

class LuaLibObjectGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, ZEROS));
    }
};

TEST_F(LuaLibObjectGLTest, BoundingGettersPushTheirPartOfTheVolume)
{
    EXPECT_TRUE(lua_runs(state,
                         "q = kq_mesh.create_quad(2, 2)\n"
                         "kq_object.set_position(q, 5, 0, 0)\n"
                         "kq_object.update_bounding_volume(q)\n"
                         "local sx, sy = kq_object.get_bounding_box_size(q)\n"
                         "assert(sx == 2 and sy == 2, sx .. ' ' .. sy)\n"
                         "assert(select('#', kq_object.get_bounding_box_size(q)) == 3)\n"
                         "local cx = kq_object.get_bounding_sphere_center(q)\n"
                         "local gx = kq_object.get_global_bounding_sphere_center(q)\n"
                         "assert(cx == 0 and gx == 5, cx .. ' ' .. gx)\n"
                         "local r = kq_object.get_bounding_sphere_radius(q)\n"
                         "assert(r > 1 and select('#', kq_object.get_bounding_sphere_radius(q)) == 1)\n"
                         "local x, y, z, radius = kq_object.bounding_volume_get_center_radius(q)\n"
                         "assert(x == 5 and radius == kq_object.get_global_bounding_sphere_radius(q))\n"
                         "assert(select('#', kq_object.get_global_bounding_box_size(q)) == 3)"));
}

// A null pointer, one of a killed object and one of a scene node without an engine node: each
// `_ptr` row does nothing with it and pushes its defaults.
TEST_F(LuaLibObjectGLTest, PtrRowsRefuseNullStaleAndSceneNodePointers)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));

    ASSERT_TRUE(lua_runs(state,
                         "o = kq_object.create()\n"
                         "live = kq_node.getptr(o)\n"
                         "kq_object.setpos_ptr(live, 1, 2, 3)\n"
                         "local x, y, z = kq_object.get_position_ptr(live)\n"
                         "assert(x == 1 and y == 2 and z == 3)\n"
                         "kq_object.set_position_ptr(live, 4, 5, 6)\n"
                         "kq_object.set_scale_ptr(live, 2, 2, 2)\n"
                         "kq_object.set_euler_angles_ptr(live, 0, 90, 0)\n"
                         "x = kq_object.get_absolute_position_ptr(live)\n"
                         "assert(x == 4)\n"
                         "assert(kq_object.get_num_vertices_ptr(kq_node.getptr(kq_mesh.create_quad(1, 1))) == 4)\n"
                         "scene = kq_node.getptr(script_id)\n"
                         "assert(scene ~= nil)\n"
                         "stale_id = kq_object.create()\n"
                         "stale = kq_node.getptr(stale_id)\n"
                         "kq_node.kill(stale_id)"));
    for (const char* pointer : {"nil", "scene", "stale", "{}", "7"}) {
        SCOPED_TRACE(pointer);
        const std::string p = pointer;
        EXPECT_TRUE(lua_runs(state,
                             "zeros(3, kq_object.get_position_ptr(" + p + "))\n"
                             "zeros(3, kq_object.get_absolute_position_ptr(" + p + "))\n"
                             "zeros(1, kq_object.get_num_vertices_ptr(" + p + "))\n"
                             "zeros(1, kq_object.get_num_faces_ptr(" + p + "))\n"
                             "zeros(0, kq_object.setpos_ptr(" + p + ", 7, 7, 7))\n"
                             "zeros(0, kq_object.set_position_ptr(" + p + ", 7, 7, 7))\n"
                             "zeros(0, kq_object.set_scale_ptr(" + p + ", 7, 7, 7))\n"
                             "zeros(0, kq_object.set_euler_angles_ptr(" + p + ", 7, 7, 7))\n"
                             "local x, y, z = kq_object.get_position(o)\n"
                             "assert(x == 4 and y == 5 and z == 6)"));
    }
}

class LuaLibObjectRenderGLTest : public LuaLibObjectGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibObjectGLTest::SetUp());
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, hosttest::COLOURED_VERTEX_SHADER, hosttest::COLOURED_PIXEL_SHADER, nullptr,
            nullptr, nullptr, nullptr, "vertex colour");
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->is_valid());
        glViewport(0, 0, WIDTH, HEIGHT);
        renderer->set_depth_test_state(false);
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        ASSERT_TRUE(program->bind(renderer));
    }

    void TearDown() override
    {
        if (program)
            program->unbind(renderer);
        LuaLibObjectGLTest::TearDown();
    }

    // The RGBA of every pixel of the view.
    std::vector<unsigned char> read_view() { return hosttest::read_pixels(WIDTH, HEIGHT); }

    // The view after `code` ran on a black view with the vertex-colour program bound.
    std::vector<unsigned char> view_after(const std::string& code)
    {
        renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_TRUE(program->bind(renderer));
        EXPECT_TRUE(lua_runs(state, code)) << code;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << code;
        return read_view();
    }

    vyk::Renderer* renderer = nullptr;
    vyk::GpuProgram* program = nullptr;
};

// A 1 x 1 quad covers the middle quarter of the view.
const char* const MIDDLE_QUAD =
    "quad = kq_mesh.create_quad(1, 1)\n"
    "for k = 0, 3 do kq_mesh.set_vertex_color(quad, k, 1, 0.8, 0, 1) end\n"
    "r = kq_utils.renderer_getptr()\n"
    "p = kq_node.getptr(quad)\n"
    "stale_id = kq_object.create()\n"
    "stale = kq_node.getptr(stale_id)\n"
    "kq_node.kill(stale_id)\n";

TEST_F(LuaLibObjectRenderGLTest, DrawingRowsWithoutALiveObjectOrRendererDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));
    ASSERT_TRUE(lua_runs(state, std::string(MIDDLE_QUAD) + "scene = kq_node.getptr(script_id)"));
    const char* const refused[] = {
        "kq_object.render_ptr(nil, p)",
        "kq_object.render_ptr(r, nil)",
        "kq_object.render_ptr(r, stale)",
        "kq_object.render_ptr(r, scene)",
        "kq_object.render_ptr(p, p)",
        "kq_object.render_ptr(r, 7)",
        "kq_object.render_geometry_ptr(nil, p)",
        "kq_object.render_geometry_ptr(r, stale)",
        "kq_object.upload_to_renderer_ptr(nil, p)\n"
        "kq_object.upload_to_renderer_ptr(r, stale)",
        "kq_object.render_geometry(999)",
        "kq_object.render_geometry()",
        "kq_object.render_geometry_prepare(999)\n"
        "kq_object.render_geometry_draw(999)\n"
        "kq_object.render_geometry_finish(999)",
        "kq_object.display_tripod_ptr(nil, p, 1, 1, 1)\n"
        "kq_object.display_tripod_ptr(r, stale, 1, 1, 1)\n"
        "kq_object.display_grid_ptr(nil, p)\n"
        "kq_object.display_grid_ptr(r, scene)",
    };
    for (const char* code : refused)
        EXPECT_EQ(pixels_of(view_after(code), 0, 0, 0), static_cast<size_t>(WIDTH * HEIGHT))
            << code;
}

// The fixed-function lines of the tripod and the grid and the built-in vertex arrays exist on
// the compatibility context only. No program is bound: the drawing aids bring their own
// matrices, and no camera leaves them the identity.
class LuaLibObjectGL2Test : public LuaLibObjectGLTest {
protected:
    int gl_major() const override { return 2; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LuaLibObjectGLTest::SetUp());
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_DEPTH_TEST);
        ASSERT_TRUE(lua_runs(state,
                             "o = kq_object.create()\n"
                             "p = kq_node.getptr(o)\n"
                             "r = kq_utils.renderer_getptr()"));
    }

    // The view after `code` ran on a black view.
    std::vector<unsigned char> view_after(const std::string& code)
    {
        return hosttest::view_after(WIDTH, HEIGHT, code,
                                    [this](const std::string& run) { return lua_runs(state, run); });
    }
};

// Every pointer row of the drawing aids and rendering modes, given a pointer that addresses no
// live engine object (or no renderer), draws nothing and changes no object.
TEST_F(LuaLibObjectGL2Test, PointerRowsRefuseWhatIsNoLiveObject)
{
    ASSERT_NO_FATAL_FAILURE(publish_scene_node_id("script_id"));
    ASSERT_TRUE(lua_runs(state,
                         "scene = kq_node.getptr(script_id)\n"
                         "stale_id = kq_object.create()\n"
                         "stale = kq_node.getptr(stale_id)\n"
                         "kq_node.kill(stale_id)"));
    lua_getglobal(state, "o");
    vyk::Object* object = window->fetch_VYK_object(static_cast<int>(lua_tonumber(state, -1)));
    lua_pop(state, 1);
    ASSERT_NE(object, nullptr);
    for (const char* pointer : {"nil", "scene", "stale", "{}", "7"}) {
        SCOPED_TRACE(pointer);
        std::string code = "local x = ";
        code += pointer;
        code +=
            "\n"
            "kq_object.set_display_tripod_state_ptr(x, 1)\n"
            "kq_object.set_tripod_size_ptr(x, 1, 1, 1)\n"
            "kq_object.set_grid_params_ptr(x, 1, 1, 2, 2, 1, 1)\n"
            "kq_object.set_display_grid_state_ptr(x, 1)\n"
            "kq_object.set_tessellation_state_ptr(x, 1)\n"
            "kq_object.use_fixed_mvp_matrices_ptr(x, 1)\n"
            "kq_object.use_old_gl2_rendering_ptr(x, 1)\n"
            "kq_object.use_gl2_vertex_array_ptr(x, 1)\n"
            "kq_object.display_tripod_ptr(r, x, 1, 1, 1)\n"
            "kq_object.display_grid_ptr(r, x)\n"
            "kq_object.render_ptr(r, x)\n"
            "kq_object.render_geometry_ptr(r, x)\n"
            "kq_object.upload_to_renderer_ptr(r, x)\n"
            "kq_object.display_tripod_ptr(x, p, 1, 1, 1)\n"
            "kq_object.display_grid_ptr(x, p)\n"
            "kq_object.render_ptr(x, p)\n"
            "kq_object.render_geometry_ptr(x, p)\n"
            "kq_object.upload_to_renderer_ptr(x, p)";
        const std::vector<unsigned char> view = view_after(code);
        EXPECT_EQ(pixels_of(view, 0, 0, 0), static_cast<size_t>(WIDTH * HEIGHT));
        EXPECT_FALSE(object->get_display_tripod_state());
        EXPECT_FALSE(object->get_display_grid_state());
        EXPECT_FALSE(object->get_use_fixed_mvp_matrices_state());
        EXPECT_TRUE(object->get_use_generic_vertex_attribs_state());
    }
}

// Every row of these libraries called with no arguments at all: ids read 0, texts and pointers
// null, so nothing is made (but by the creators), nothing is drawn and only zeros come back.
TEST_F(LuaLibObjectGL2Test, EveryRowCalledWithoutArgumentsPushesOnlyZeros)
{
    const char* const SWEEP =
        "local made = {create = true}\n"
        "for _, library in ipairs({'object', 'light', 'material', 'skybox'}) do\n"
        "  for name, row in pairs(_G['kq_' .. library]) do\n"
        "    local results = table.pack(row())\n"
        "    local first = 1\n"
        "    if made[name] and library ~= 'skybox' then\n"
        "      assert(results.n == 1 and results[1] ~= 0, library .. '.' .. name)\n"
        "      first = 2\n"
        "    end\n"
        "    for i = first, results.n do\n"
        "      local what = library .. '.' .. name .. ' pushed ' .. tostring(results[i])\n"
        "      assert(results[i] == 0, what)\n"
        "    end\n"
        "  end\n"
        "end\n";
    EXPECT_EQ(pixels_of(view_after(SWEEP), 0, 0, 0), static_cast<size_t>(WIDTH * HEIGHT));
}

}  // namespace

}  // namespace lua_lib_object_gl_test
