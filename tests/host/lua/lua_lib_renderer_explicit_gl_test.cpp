// The renderer library's explicit-API, Vulkan and overlay functions in a script state of a
// headless window: what a script receives from the OpenGL renderer, which has no explicit API
// and answers each of them with a fixed value.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/gpu/pixel_format.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_texture.h"
#include "host/scene/scene_node_of_kind.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/gl_quad.h"
#include "tests/host/lua/lua_script_gl_fixture.h"

namespace {

// Runs `call` once and compares what it pushed with the Lua list `expected`, value by value:
// numbers must be floats, as every pushed number is.
const char* const EXPLICIT_COMPARE = R"(
function explicit_compare(expected, ...)
  local got = table.pack(...)
  if got.n ~= #expected then
    return 'pushed ' .. got.n .. ' values, expected ' .. #expected
  end
  for i = 1, got.n do
    local g, e = got[i], expected[i]
    if type(g) ~= type(e) or g ~= e then
      return 'value ' .. i .. ' is ' .. tostring(g) .. ', expected ' .. tostring(e)
    end
    if type(g) == 'number' and math.type(g) ~= 'float' then
      return 'value ' .. i .. ' is no float'
    end
  end
  return ''
end
)";

class LuaLibRendererExplicitGLTest : public luatest::LuaScriptGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only leaves that function, so it has to be checked
        // here before the state is used. The comparing function is then defined once for each
        // test's fresh state.
        ASSERT_NO_FATAL_FAILURE(luatest::LuaScriptGLTest::SetUp());
        ASSERT_TRUE(lua_runs(state, EXPLICIT_COMPARE));
    }

    // A node of every kind the rows look up, its id published as a global of that name.
    void publish_existing_nodes()
    {
        int program = 0;
        const std::string red = hosttest::solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
        // The fatal assertions return from this helper only, which is why the calling test wraps
        // it in a check of its own.
        ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, "explicit", hosttest::QUAD_VERTEX_SHADER,
                                          red.c_str(), nullptr, nullptr, nullptr, nullptr),
                  1);
        qoz::SceneNodeGpuBuffer* buffer =
            core->_scene_graph_create_default_node_gpu_buffer(nullptr);
        ASSERT_NE(buffer, nullptr);
        // The buffer is created through the core as a bare node and has to be added to the
        // window's scene before its id is used in the rows.
        ASSERT_TRUE(window->add_scene_node(buffer));
        int texture = 0;
        ASSERT_EQ(qoz_texture_create_2d(0, &texture, 4, 4, vyk::PIXEL_FORMAT_RGBA_U8, false), 1);
        vyk::GpuRenderTarget* target = window->get_renderer()->gpu_render_target_create_2d(
            window->get_renderer_gpu(), 8, 8, vyk::PIXEL_FORMAT_RGBA_U8, 1, false, false, false,
            0);
        ASSERT_NE(target, nullptr);
        int object = 0;
        ASSERT_EQ(qoz_object_create(&object), 1);
        int camera = 0;
        ASSERT_EQ(QOZ_C_Camera_Create_Ortho_Default_Settings(&camera), 1);
        // The names must match the words used in the rows' argument texts, since those are plain
        // Lua code that reads these globals. A misspelt one would read as nil, not as a known id.
        const std::pair<const char*, int> ids[] = {
            {"program", program},        {"buffer", buffer->getid()},
            {"texture", texture},        {"target", target->getid()},
            {"object", object},          {"camera", camera},
        };
        for (const auto& id : ids) {
            lua_pushinteger(state, id.second);
            lua_setglobal(state, id.first);
        }
    }

    // What explicit_compare says about `call`: empty when it pushed `expected`.
    std::string compare(const std::string& call, const std::string& expected)
    {
        // The stack is emptied on entry and on both ways out, so index -1 is sure to be this
        // call's result, and nothing piles up over the many rows.
        lua_settop(state, 0);
        // The tested call stands last in the argument list, the one place where Lua passes on all
        // of its values; anywhere else it would be cut to one. With nothing expected the list is
        // {}, and the call has to push no value at all.
        const std::string code = "return explicit_compare({" + expected + "}, " + call + ")";
        if (luaL_dostring(state, code.c_str()) != LUA_OK) {
            // The text is copied before the stack is cleared, because Lua may free the original
            // afterwards. Returned as the verdict, an error differs from the empty string and so
            // appears in the test's message.
            std::string error = lua_tostring(state, -1);
            lua_settop(state, 0);
            return error;
        }
        std::string verdict = lua_tostring(state, -1);
        lua_settop(state, 0);
        return verdict;
    }
};

// One row of the table. The arguments and the expected values are pieces of Lua source that are
// pasted into the call, so strings need their own quotes, and an empty text stands for no
// arguments or no values.
struct RendererExplicitRow {
    const char* name;
    const char* arguments;
    const char* pushes;
    // What the call without arguments pushes, when it differs.
    const char* bare_pushes = nullptr;
};

// The table is built on the first call and shared afterwards, so callers get a reference that
// stays valid.
const std::vector<RendererExplicitRow>& renderer_explicit_rows()
{
    // Lua compares integers and floats by value, so an expected 0 matches a pushed 0.0, and the
    // comparing function checks for a float separately. Rows listed twice contrast an id that
    // exists with 999999, which names nothing: a known texture gives 0 and an unknown one
    // 4294967295, which is 2^32 - 1. Where only a known id gives the other answer, the fourth text
    // holds what the bare call pushes.
    static const std::vector<RendererExplicitRow> rows = {
        {"vk_descriptorset_create", "", "-1"},
        {"vk_descriptorset_kill", "1", ""},
        {"vk_descriptorset_bind", "1", ""},
        {"vk_descriptorset_build", "1", ""},
        {"vk_descriptorset_update", "1", ""},
        {"vk_descriptorset_add_resource_gpu_buffer", "1, buffer, 0, 0", "0", "4294967295"},
        {"vk_descriptorset_add_resource_gpu_buffer", "1, 999999, 0, 0", "4294967295"},
        {"vk_descriptorset_update_resource_gpu_buffer", "1, 0, buffer, 0, 0", ""},
        {"vk_descriptorset_add_resource_texture", "1, texture, 0, 0, 0", "0", "4294967295"},
        {"vk_descriptorset_add_resource_texture", "1, 999999, 0, 0, 0", "4294967295"},
        {"vk_descriptorset_update_resource_texture", "1, 0, texture, 0, 0, 0", ""},
        {"vk_descriptorset_add_resource_rt_color", "1, target, 0, 0, 0, 0", "1", "4294967295"},
        {"vk_descriptorset_add_resource_rt_color", "1, 999999, 0, 0, 0, 0", "4294967295"},
        {"vk_descriptorset_update_resource_rt_color", "1, 0, target, 0, 0, 0, 0", ""},
        {"vk_descriptorset_add_push_constant_range", "1, 0, 64, 0", ""},
        {"vk_descriptorset_push_constant_1f", "1, 0.5, 0, 0", ""},
        {"vk_descriptorset_push_constant_4f", "1, 1, 2, 3, 4, 0, 0", ""},
        {"vk_descriptorset_push_constant_4x4f",
         "1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0", ""},
        {"vk_descriptorset_push_constant_1i", "1, 7, 0, 0", ""},
        {"vk_descriptorset_push_constant_4i", "1, 1, 2, 3, 4, 0, 0", ""},
        {"vk_descriptorset_push_constant_object_matrix", "1, object, 0, 0", ""},
        {"vk_descriptorset_push_constant_camera_view_matrix", "1, camera, 0, 0", ""},
        {"vk_descriptorset_push_constant_camera_projection_matrix", "1, camera, 0, 0", ""},
        {"vk_pipeline_state_build", "7, 0", "1"},
        {"vk_pipeline_state_build_v3", "7, 0, 0", "1"},
        {"pipeline_state_bind", "7", ""},
        {"pipeline_state_create", "'state', program, 'unused'", "0"},
        {"pipeline_state_kill", "7", ""},
        {"pipeline_state_build", "7", "1"},
        {"pipeline_state_set_attrib_4i", "7, 'DEPTH_TEST', 1, 0, 0, 0", ""},
        {"pipeline_state_set_attrib_4f", "7, 'LINE_WIDTH', 2, 0, 0, 0", ""},
        {"wait_for_gpu", "", ""},
        {"command_list_create", "1", "0"},
        {"command_list_create", "'1'", "0"},
        {"command_list_kill", "0", ""},
        {"command_list_set_current", "0", ""},
        {"command_list_open", "0", ""},
        {"command_list_close", "0", ""},
        {"command_list_frame_begin", "0", ""},
        {"command_list_frame_end", "0", ""},
        {"command_list_execute", "0", ""},
        {"command_list_create_bundle", "", "0"},
        {"command_list_bundle_begin", "0", ""},
        {"command_list_bundle_end", "0", ""},
        {"vk_command_list_execute_secondary_cmd", "0, 0", ""},
        {"vk_command_list_execute_all_secondary_cmds", "0", ""},
        {"vk_command_list_render_pass_begin", "0, 1", ""},
        {"vk_command_list_render_pass_end", "0", ""},
        {"vk_command_list_render_pass_begin_v2", "0, 0, 1", ""},
        {"vk_swapchain_get_buffer_count", "", "0"},
        {"vk_swapchain_get_current_buffer_index", "", "0"},
        {"vk_instance_get_num_extensions", "", "0"},
        {"vk_instance_get_extension_name", "0", "''"},
        {"vk_get_num_gpus", "", "0"},
        {"vk_gpu_get_name", "0", "''"},
        {"vk_gpu_get_device_id", "0", "0, 0"},
        {"vk_gpu_get_num_extensions", "0", "0"},
        {"vk_gpu_get_extension_name", "0, 0", "''"},
        {"vk_gpu_get_api_version", "0", "0, 0, 0"},
        {"texture_sampler_create", "'TRILINEAR', 'CLAMP', 16, 0", "0"},
        {"texture_sampler_kill", "0", ""},
        {"texture_sampler_bind", "0", ""},
        {"d3d12_texture_sampler_bind_root", "", ""},
        {"d3d12_bind_framebuffer", "0", ""},
        {"d3d12_set_graphics_root_constant_u32", "0, 1", ""},
        {"d3d12_font_create", "'Arial', 12, 'a', 'b', 0", "0"},
        {"d3d12_font_add_text", "0, 1, 2, 1, 1, 1, 1, 'text'", ""},
        {"d3d12_font_reset_all_text_counters", "", ""},
        {"d3d12_font_reset_text_counter", "0", ""},
        {"osd_init", "0, 'Arial', 12", "0"},
        {"osd_terminate", "", ""},
        {"osd_text_reset", "", ""},
        {"osd_text2d", "1, 2, 1, 1, 1, 1, 'text'", ""},
        {"osd_draw_font", "0, 1, 2", ""},
        {"osd_draw_triangle", "0", ""},
        {"texture_sampler_d3d12_bind_root", "", ""},
        {"vk_render_pass_begin", "0, 1", ""},
        {"vk_render_pass_end", "0", ""},
        {"vk_render_pass_begin_v2", "0, 0, 1", ""},
        {"vk_render_pass_begin_v3", "0, 0.1, 0.2, 0.3, 1, 1, 0, 1", ""},
        {"vk_command_buffer_create", "0, 0", "0"},
        {"vk_command_buffer_kill", "0", ""},
        {"vk_command_buffer_begin", "0", ""},
        {"vk_command_buffer_end", "0", ""},
        {"vk_command_buffer_reset", "0", ""},
        {"vk_command_buffer_execute", "0", ""},
        {"vk_command_buffer_execute_secondary_cmd", "0, 0", ""},
        {"command_list_reset", "0", ""},
        {"vk_command_list_pipeline_barrier", "", ""},
    };
    return rows;
}

TEST_F(LuaLibRendererExplicitGLTest, EveryRowPushesTheOpenGlRenderersFixedAnswer)
{
    // The nodes have to exist before the first row runs, because several argument texts use their
    // ids.
    ASSERT_NO_FATAL_FAILURE(publish_existing_nodes());
    for (const RendererExplicitRow& row : renderer_explicit_rows()) {
        const std::string function = std::string("kq_renderer.") + row.name;
        SCOPED_TRACE(function + "(" + row.arguments + ")");
        // The expected verdict is the empty string, so a failure prints what differed, for example
        // how many values were pushed.
        EXPECT_EQ(compare(function + "(" + row.arguments + ")", row.pushes), "");
        // Absent arguments read as none: every row still pushes its preset or answer.
        EXPECT_EQ(compare(function + "()", row.bare_pushes ? row.bare_pushes : row.pushes), "");
    }
}

TEST_F(LuaLibRendererExplicitGLTest, ThePipelineBarrierOnlyWarnsOnceACallUnderTheOldName)
{
    // The message names the function without the vk_ prefix, while the script calls it with the
    // prefix.
    const std::string warning = "kq_renderer.command_list_pipeline_barrier() is DEPRECATED.";
    LogCapture log;
    // The second call passes arguments, which must change nothing: it has to warn just as the two
    // bare ones do.
    ASSERT_TRUE(lua_runs(state, "kq_renderer.vk_command_list_pipeline_barrier()\n"
                                "kq_renderer.vk_command_list_pipeline_barrier(1, 2)\n"
                                "kq_renderer.vk_command_list_pipeline_barrier()"));
    size_t warnings = 0;
    for (const std::string& line : log.lines()) {
        // Any line with this word is counted and then has to hold the full text, so a differently
        // worded warning fails instead of being passed over.
        if (line.find("DEPRECATED") != std::string::npos) {
            ++warnings;
            EXPECT_NE(line.find(warning), std::string::npos) << line;
        }
    }
    // Three calls give three warnings, so the message is neither held back after its first use nor
    // logged twice for one call.
    EXPECT_EQ(warnings, 3u);
}

}  // namespace
