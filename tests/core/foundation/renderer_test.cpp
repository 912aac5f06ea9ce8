// The renderer base (identity fields, its own defaults) and the answers of the null renderer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/base/mat4.h"
#include "core/foundation/null_renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "tests/support/recording_renderer_base.h"

namespace renderer_test {

namespace {

using vyk::Renderer;

// Checks what a renderer answers when no graphics API stands behind it. The first tests set and
// read the identity fields; the rest call the null renderer's operations. Because those return
// bools, numbers and pointers, text() turns each result into a string through arg_text, and one
// table can then hold answers of different types. A table row pairs a label with a lambda that
// makes the call on a Renderer reference and with the expected text, and two tests walk the two
// tables. Operations that write to outputs and the matrix getters have tests of their own.
template <class T>
std::string text(T value)
{
    // The expected strings in the tables depend on how arg_text spells a value: "true" and "false"
    // for a bool, "null" for a null pointer, plain decimal digits for a number. A change of
    // spelling there breaks the rows here.
    return vyk::RecordingRendererBase::arg_text(value);
}

TEST(RendererTest, NewRendererIsARendererPluginWithoutApi)
{
    vyk::NullRenderer renderer;
    EXPECT_EQ(renderer.get_type(), vyk::PLUGIN_TYPE_RENDERER);
    EXPECT_EQ(renderer.get_api_type(), vyk::VYK_API3D_NONE);
    // The name of a new renderer is an empty string and not a null pointer; EXPECT_STREQ treats
    // the two as different.
    EXPECT_STREQ(renderer.get_api_name(), "");
    EXPECT_EQ(renderer.get_current_render_window(), nullptr);
}

TEST(RendererTest, ApiNameKeeps127CharactersAndNullEmptiesIt)
{
    vyk::NullRenderer renderer;
    // A long name is cut, not refused: of the 200 characters given, 127 stay and 73 are dropped.
    // The temporary string dies at the end of this statement while the name is read on the next,
    // so the renderer has to keep its own copy of the characters.
    renderer.set_api_name(std::string(200, 'g').c_str());
    EXPECT_EQ(std::string(renderer.get_api_name()), std::string(127, 'g'));

    // A short name after the long one shows that nothing of the earlier 127 characters is left
    // behind it. Null then acts as the empty name instead of being ignored.
    renderer.set_api_name("OpenGL");
    EXPECT_STREQ(renderer.get_api_name(), "OpenGL");
    renderer.set_api_name(nullptr);
    EXPECT_STREQ(renderer.get_api_name(), "");
}

TEST(RendererTest, IdentityFieldsKeepWhatIsSet)
{
    vyk::NullRenderer renderer;
    renderer.set_api_type(vyk::VYK_API3D_DIRECT3D12);
    EXPECT_EQ(renderer.get_api_type(), vyk::VYK_API3D_DIRECT3D12);
    // The renderer's own address makes a convenient non-null pointer. The test only compares it
    // and never uses it as a window.
    auto* window = reinterpret_cast<vyk::RenderWindow*>(&renderer);
    renderer.set_current_render_window(window);
    EXPECT_EQ(renderer.get_current_render_window(), window);
    // The call answers with the setting it was just given, so both values are tried.
    EXPECT_TRUE(renderer.enable_init_detailed_info(true));
    EXPECT_FALSE(renderer.enable_init_detailed_info(false));
}

TEST(RendererTest, BaseRenderStateQueryAnswersFalseAndLeavesTheOutput)
{
    vyk::NullRenderer renderer;
    int value = 1234;
    // The qualified name calls the base class's version directly, even if the null renderer
    // overrides it, so this checks the default that a derived renderer inherits. The 1234 is there
    // to show that a refused query does not touch the caller's variable.
    EXPECT_FALSE(renderer.Renderer::get_render_state_1i("GL_MAX_TEXTURE_SIZE", &value));
    EXPECT_EQ(value, 1234);
}

// Every operation of the explicit-API block and of the vendor overlay that has a result,
// with the fixed answer of a renderer that has neither.
struct FixedAnswer {
    // Printed when the comparison fails, as the loop over the table gives no other hint of which
    // row was running.
    const char* operation;
    // Takes the base class, so the same row could be run against another renderer. The lambdas
    // capture nothing and build their arguments themselves, which lets the table live at namespace
    // scope.
    std::function<std::string(Renderer&)> call;
    // The result as text() spells it, so a number stands here in quotes as well.
    const char* answer;
};

// The answers cannot be worked out from the kind of operation, so each is written down. Beginning
// a render pass answers "true" in its first form but "false" as v2 and v3, and creating a
// descriptor set answers "-1" where creating a pipeline state answers "null". A caller may branch
// on these values, so keep the odd ones as they are.
const FixedAnswer FIXED_ANSWERS[] = {
    {"texture_2d_init_from_color_render_target",
     [](Renderer& r) {
         // Objects are passed as null here and throughout the table: the answer has to come
         // without looking into them, and an implementation that dereferenced one would crash the
         // test.
         return text(r.texture_2d_init_from_color_render_target(nullptr, nullptr, nullptr, 0));
     },
     "true"},
    {"texture_2d_init_from_depth_render_target",
     [](Renderer& r) {
         return text(r.texture_2d_init_from_depth_render_target(nullptr, nullptr, nullptr));
     },
     "true"},
    {"gpu_render_target_get_color_pixmap_rgba_u8",
     [](Renderer& r) { return text(r.gpu_render_target_get_color_pixmap_rgba_u8(nullptr)); },
     "null"},
    {"command_list_render_pass_begin_v2",
     [](Renderer& r) { return text(r.command_list_render_pass_begin_v2(nullptr, 0, true, true)); },
     "false"},
    {"command_list_render_pass_begin_v3",
     [](Renderer& r) {
         // Local to the lambda, so the colour lives for the whole call that receives its address.
         const float rgba[] = {0, 0, 0, 1};
         return text(r.command_list_render_pass_begin_v3(nullptr, rgba, 0, true, true));
     },
     "false"},
    {"swapchain_get_buffer_count",
     [](Renderer& r) { return text(r.swapchain_get_buffer_count(nullptr)); }, "0"},
    {"swapchain_get_current_buffer_index",
     [](Renderer& r) { return text(r.swapchain_get_current_buffer_index(nullptr)); }, "0"},
    {"gpu_render_target_submit",
     [](Renderer& r) { return text(r.gpu_render_target_submit(nullptr)); }, "false"},
    {"gpu_program_spirv_shader_module_load_from_memory",
     [](Renderer& r) {
         // Some code is supplied so that the refusal cannot be put down to empty input. The
         // elements are unsigned char, so sizeof gives the length in bytes, here 4.
         const unsigned char code[] = {0x03, 0x02, 0x23, 0x07};
         return text(r.gpu_program_spirv_shader_module_load_from_memory(
             nullptr, nullptr, vyk::GPU_SHADER_TYPE(0), code, sizeof code, "main"));
     },
     "false"},
    {"command_list_reset", [](Renderer& r) { return text(r.command_list_reset(nullptr)); }, "true"},
    {"command_list_pipeline_barrier",
     [](Renderer& r) { return text(r.command_list_pipeline_barrier(nullptr)); }, "true"},
    {"command_list_execute_secondary_cmd",
     [](Renderer& r) { return text(r.command_list_execute_secondary_cmd(nullptr, nullptr)); },
     "true"},
    {"command_list_execute_all_secondary_cmds",
     [](Renderer& r) { return text(r.command_list_execute_all_secondary_cmds(nullptr)); }, "true"},
    {"command_list_render_pass_begin",
     [](Renderer& r) { return text(r.command_list_render_pass_begin(nullptr, true)); }, "true"},
    {"command_list_render_pass_end",
     [](Renderer& r) { return text(r.command_list_render_pass_end(nullptr)); }, "true"},
    {"texture_2d_array_load",
     [](Renderer& r) { return text(r.texture_2d_array_load(nullptr, nullptr, 0)); }, "true"},
    {"descriptorset_create", [](Renderer& r) { return text(r.descriptorset_create(nullptr)); },
     "-1"},
    {"descriptorset_kill", [](Renderer& r) { return text(r.descriptorset_kill(3)); }, "true"},
    {"descriptorset_add_resource_gpu_buffer",
     [](Renderer& r) { return text(r.descriptorset_add_resource_gpu_buffer(3, nullptr, 0, 0)); },
     "0"},
    {"descriptorset_update_resource_gpu_buffer",
     [](Renderer& r) {
         // No set 3 was ever created, as creation answers -1, yet the update still answers true.
         // The answers do not depend on earlier calls.
         return text(r.descriptorset_update_resource_gpu_buffer(3, 0, nullptr, 0, 0));
     },
     "true"},
    {"descriptorset_add_resource_texture",
     [](Renderer& r) {
         return text(r.descriptorset_add_resource_texture(3, nullptr, nullptr, 0, 0));
     },
     "0"},
    {"descriptorset_update_resource_texture",
     [](Renderer& r) {
         return text(r.descriptorset_update_resource_texture(3, 0, nullptr, nullptr, 0, 0));
     },
     "true"},
    {"descriptorset_add_resource_rt_color",
     [](Renderer& r) {
         // Adding a colour target answers 1, while adding a buffer or a texture answers 0.
         return text(r.descriptorset_add_resource_rt_color(3, nullptr, 0, nullptr, 0, 0));
     },
     "1"},
    {"descriptorset_update_resource_rt_color",
     [](Renderer& r) {
         return text(r.descriptorset_update_resource_rt_color(3, 0, nullptr, 0, nullptr, 0, 0));
     },
     "true"},
    {"descriptorset_build", [](Renderer& r) { return text(r.descriptorset_build(3)); }, "true"},
    {"descriptorset_update", [](Renderer& r) { return text(r.descriptorset_update(3)); }, "true"},
    {"descriptorset_bind", [](Renderer& r) { return text(r.descriptorset_bind(3)); }, "true"},
    {"descriptorset_add_push_constant_range",
     [](Renderer& r) { return text(r.descriptorset_add_push_constant_range(3, 0, 16, 0)); },
     "true"},
    {"pipeline_state_build", [](Renderer& r) { return text(r.pipeline_state_build(nullptr, 0)); },
     "true"},
    {"pipeline_state_build_v3",
     [](Renderer& r) { return text(r.pipeline_state_build_v3(nullptr, 0, 0)); }, "true"},
    {"vk_instance_get_num_extensions",
     [](Renderer& r) { return text(r.vk_instance_get_num_extensions()); }, "0"},
    {"vk_instance_get_extension_name",
     [](Renderer& r) { return text(r.vk_instance_get_extension_name(0)); }, "null"},
    {"vk_get_num_gpus", [](Renderer& r) { return text(r.vk_get_num_gpus()); }, "0"},
    {"vk_gpu_get_name", [](Renderer& r) { return text(r.vk_gpu_get_name(0)); }, "null"},
    {"vk_gpu_get_vendor_id", [](Renderer& r) { return text(r.vk_gpu_get_vendor_id(0)); }, "0"},
    {"vk_gpu_get_device_id", [](Renderer& r) { return text(r.vk_gpu_get_device_id(0)); }, "0"},
    {"vk_gpu_get_num_extensions", [](Renderer& r) { return text(r.vk_gpu_get_num_extensions(0)); },
     "0"},
    {"vk_gpu_get_extension_name",
     [](Renderer& r) { return text(r.vk_gpu_get_extension_name(0, 0)); }, "null"},
    {"vk_gpu_get_api_version",
     [](Renderer& r) {
         // Only the returned true is compared. The row says nothing about what the three version
         // numbers hold afterwards.
         unsigned int major = 0, minor = 0, patch = 0;
         return text(r.vk_gpu_get_api_version(0, &major, &minor, &patch));
     },
     "true"},
    {"render_frame_begin", [](Renderer& r) { return text(r.render_frame_begin(nullptr, nullptr)); },
     "true"},
    {"render_frame_end", [](Renderer& r) { return text(r.render_frame_end(nullptr, nullptr)); },
     "true"},
    {"pipeline_state_create", [](Renderer& r) { return text(r.pipeline_state_create(nullptr)); },
     "null"},
    {"pipeline_state_kill", [](Renderer& r) { return text(r.pipeline_state_kill(nullptr)); },
     "true"},
    {"pipeline_state_get", [](Renderer& r) { return text(r.pipeline_state_get(1)); }, "null"},
    {"pipeline_state_bind", [](Renderer& r) { return text(r.pipeline_state_bind(nullptr)); },
     "true"},
    {"wait_for_gpu_completion",
     [](Renderer& r) { return text(r.wait_for_gpu_completion(nullptr)); }, "true"},
    {"texture_sampler_create",
     [](Renderer& r) {
         return text(r.texture_sampler_create(nullptr, vyk::SAMPLER_FILTERING_MODE(2),
                                              vyk::SAMPLER_ADDRESSING_MODE(1), 0,
                                              vyk::SAMPLER_ADDRESSING_MODE(1), 1.0f));
     },
     "null"},
    {"texture_sampler_kill", [](Renderer& r) { return text(r.texture_sampler_kill(nullptr)); },
     "true"},
    {"texture_sampler_d3d12_bind_root",
     [](Renderer& r) { return text(r.texture_sampler_d3d12_bind_root()); }, "true"},
    {"texture_sampler_get", [](Renderer& r) { return text(r.texture_sampler_get(1)); }, "null"},
    {"command_list_create", [](Renderer& r) { return text(r.command_list_create(nullptr, 0)); },
     "null"},
    {"command_list_kill", [](Renderer& r) { return text(r.command_list_kill(nullptr)); }, "true"},
    {"command_list_get", [](Renderer& r) { return text(r.command_list_get(1)); }, "null"},
    {"command_list_open", [](Renderer& r) { return text(r.command_list_open(nullptr)); }, "true"},
    {"command_list_close", [](Renderer& r) { return text(r.command_list_close(nullptr)); }, "true"},
    {"command_list_execute", [](Renderer& r) { return text(r.command_list_execute(nullptr)); },
     "true"},
    {"command_list_frame_begin",
     [](Renderer& r) { return text(r.command_list_frame_begin(nullptr)); }, "true"},
    {"command_list_frame_end", [](Renderer& r) { return text(r.command_list_frame_end(nullptr)); },
     "true"},
    {"texture_d3d12_bind_root", [](Renderer& r) { return text(r.texture_d3d12_bind_root()); },
     "true"},
    {"texture_load_d3d12",
     [](Renderer& r) { return text(r.texture_load_d3d12(nullptr, nullptr, 0, false)); }, "true"},
    {"d3d12_bind_framebuffer", [](Renderer& r) { return text(r.d3d12_bind_framebuffer(nullptr)); },
     "true"},
    {"d3d12_font_create",
     [](Renderer& r) { return text(r.d3d12_font_create("Arial", "", "", 0, 12.0f)); }, "0"},
    {"evga_osd_init", [](Renderer& r) { return text(r.evga_osd_init(nullptr, "osd", 1.0f)); },
     "false"},
    {"evga_osd_terminate", [](Renderer& r) { return text(r.evga_osd_terminate()); }, "false"},
    {"evga_osd_draw_font", [](Renderer& r) { return text(r.evga_osd_draw_font(nullptr, 0, 0)); },
     "false"},
    {"evga_osd_draw_triangle", [](Renderer& r) { return text(r.evga_osd_draw_triangle(nullptr)); },
     "false"},
};

// One renderer serves all the rows in turn, so an earlier call that changed a later answer would
// show up as well. EXPECT rather than ASSERT lets the loop go on after a wrong answer and report
// every bad row in one run.
TEST(NullRendererTest, ExplicitApiAndOverlayOperationsGiveTheirFixedAnswers)
{
    vyk::NullRenderer renderer;
    // One side is a std::string, so this compares characters and not the addresses of two C
    // strings.
    for (const FixedAnswer& fixed : FIXED_ANSWERS)
        EXPECT_EQ(fixed.call(renderer), fixed.answer) << fixed.operation;
}

// The defaults elsewhere follow the kind of operation; one case of each kind.
const FixedAnswer KIND_ANSWERS[] = {
    {"an action", [](Renderer& r) { return text(r.gpu_program_link(nullptr)); }, "true"},
    {"a creator of objects", [](Renderer& r) { return text(r.render_window_create()); }, "null"},
    {"a creator of API ids", [](Renderer& r) { return text(r.query_create()); }, "0"},
    {"a location getter",
     [](Renderer& r) { return text(r.gpu_program_get_uniform_location(nullptr, "x")); }, "-1"},
    {"a block index getter",
     [](Renderer& r) { return text(r.gpu_program_get_uniform_block_index(nullptr, "b")); },
     "4294967295"},
    {"a query", [](Renderer& r) { return text(r.check_gl_extension("GL_ARB_multitexture")); },
     "false"},
    {"a fixed refusal", [](Renderer& r) { return text(r.font_bitmap_windows_create(nullptr)); },
     "false"},
};

// The answer for "not found" depends on the result type: a location is signed and gives -1, while
// a block index is unsigned and gives 4294967295, which is 2^32 - 1 and what -1 becomes when
// converted to 32 unsigned bits. Code that tests a block index with "less than 0" would never
// notice it.
TEST(NullRendererTest, OtherOperationsAnswerByTheirKind)
{
    vyk::NullRenderer renderer;
    for (const FixedAnswer& kind : KIND_ANSWERS)
        EXPECT_EQ(kind.call(renderer), kind.answer) << kind.operation;
}

TEST(NullRendererTest, OperationsWithOutputsAnswerFalseAndWriteNothing)
{
    vyk::NullRenderer renderer;
    // The same four variables go through all three calls and are checked once at the end, so a
    // write by any call is caught. Starting at 7 and not at 0 makes an output that was merely
    // zeroed visible too.
    int values[4] = {7, 7, 7, 7};
    EXPECT_FALSE(renderer.get_viewport(nullptr, &values[0], &values[1], &values[2], &values[3]));
    EXPECT_FALSE(renderer.get_opengl_version(&values[0], &values[1]));
    EXPECT_FALSE(renderer.capability_get_4i("GL_MAX_TEXTURE_SIZE", &values[0], &values[1],
                                            &values[2], &values[3]));
    for (int value : values)
        EXPECT_EQ(value, 7);
}

TEST(NullRendererTest, MatrixGettersAnswerIdentityWhateverWasWrittenThroughThem)
{
    vyk::NullRenderer renderer;
    // The getters give access to a matrix that callers can write to, and such a write must not
    // survive into the next call. The two writes hit different places: m[12] lies off the
    // diagonal, where identity has 0, and m[0] lies on it, where identity has 1.
    renderer.get_projection_matrix().m[12] = 5.0f;
    renderer.get_view_matrix().m[0] = 3.0f;
    // Each getter is called afresh here. Keeping the reference from the write above would test the
    // altered matrix instead of the next answer.
    EXPECT_EQ(text(renderer.get_projection_matrix()), text(vyk::mat4()));
    EXPECT_EQ(text(renderer.get_view_matrix()), text(vyk::mat4()));
}

}  // namespace

}  // namespace renderer_test
