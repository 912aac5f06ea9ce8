// Every explicit-API and Vulkan function of the script API as a row: one call with plain
// values, what it gives on the OpenGL renderer and what it writes through its out-pointer
// there. The GL test checks those answers; the CPU test calls the same rows on a window that
// does not exist.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "host/capi/capi_renderer_explicit.h"

namespace capitest {

// What the rows refer to: the window and nodes of it (0 where the test has none).
struct ExplicitIds {
    // The GL test leaves this at 0, the same window id it passes when it creates its program and
    // texture, so there 0 names the open window.
    int window = 0;
    // The GL test fills this and the five ids below with nodes it has just created. An id stays 0
    // when its creation fails, and the test then stops before it runs a row.
    int program = 0;
    int buffer = 0;
    int texture = 0;
    // Unlike the buffer id, which comes from a scene node added to the window, the GL test takes
    // this one from the render target that the renderer itself returns.
    int render_target = 0;
    int object = 0;
    int camera = 0;
};

// What an out-value reads when the function left it alone.
constexpr long long UNWRITTEN = 77;

// Rows are filled by position: label, call, gl_result, gl_out. The last two are both integers, so
// swapping them still compiles and only shows up as a wrong expectation when a test runs.
struct ExplicitCall {
    // Printed by the GL test when a row fails, so it must tell apart two rows that call the same
    // function, as with the two descriptorset_kill rows. The pointer is not owned; the rows use
    // string literals.
    const char* label;
    // Answers the function's result and sets the out-value.
    std::function<int(const ExplicitIds& ids, long long* out)> call;
    // A 1 does not mean that anything was made or found: pipeline_state_create gives 0, yet
    // killing pipeline state 1 gives 1. Take the value from what the renderer answers, not from
    // what the name suggests.
    int gl_result;
    // UNWRITTEN for a function without an out-pointer and for one that left its out-value alone.
    // Anything else is the value written, such as -1 from descriptorset_create. This way a test
    // can compare the out-value of each row without asking which kind it is.
    long long gl_out;
};

using ExplicitCallFn = std::function<int(const ExplicitIds&, long long*)>;

// Adapts a call that has no out-pointer to the common row signature. It reports UNWRITTEN itself,
// so a row built with it must have UNWRITTEN as gl_out or its check fails.
template <class F>
ExplicitCallFn plain(F f)
{
    // The callable is captured by copy because the returned function lives on in the row table,
    // long after the parameter f is gone. A capture by reference would dangle.
    return [f](const ExplicitIds& ids, long long* out) {
        *out = UNWRITTEN;
        return f(ids);
    };
}

// The value starts as UNWRITTEN; the out-value is what it reads afterwards.
template <class T, class F>
ExplicitCallFn writing(F f)
{
    // T has to be named in each row, since it cannot be deduced from the lambda, and it must be
    // the type the C function's pointer expects. F is deduced.
    return [f](const ExplicitIds& ids, long long* out) {
        // 77 fits each type the rows use. Signedness matters on the way back: an int holding -1
        // widens to -1, while a 32-bit unsigned int would read 4294967295, so a wrong T changes
        // the gl_out that is needed.
        T value = static_cast<T>(UNWRITTEN);
        // The result is kept in a local because the out-value can be read only after the call, and
        // the result still has to be returned after that.
        const int result = f(ids, &value);
        *out = static_cast<long long>(value);
        return result;
    };
}

// A text out-value: UNWRITTEN while the buffer is untouched, else its first character.
template <class F>
ExplicitCallFn writing_text(F f)
{
    return [f](const ExplicitIds& ids, long long* out) {
        // The functions called through this take no buffer length, so a name together with its
        // terminator has to fit in these 64 bytes. Enlarge the buffer if a row may receive a
        // longer text.
        char buffer[64];
        // The whole buffer is filled, not just its start, so that a write at any position can be
        // noticed. A function that stores an empty string puts a zero in the first byte, and the
        // out-value becomes 0 instead of UNWRITTEN.
        memset(buffer, 'x', sizeof buffer);
        const int result = f(ids, buffer);
        // A second block with the same fill serves as the reference for memcmp. A string
        // comparison would not do here: an untouched buffer holds no terminator, and the
        // comparison would run past its end.
        char untouched[64];
        memset(untouched, 'x', sizeof untouched);
        *out = memcmp(buffer, untouched, sizeof buffer) == 0 ? UNWRITTEN : buffer[0];
        return result;
    };
}

// The inline keyword gives these arrays one definition shared by all sources that include the
// header. The inline row functions below use their addresses, so with plain const each source
// would have its own copy and the definitions of those functions would no longer match.
inline const float FOUR_FLOATS[4] = {1.0f, 2.0f, 3.0f, 4.0f};
// The push constant functions receive only a pointer, without a length, so the array must keep at
// least the four elements that the 4i call implies.
inline const int FOUR_INTS[4] = {1, 2, 3, 4};
// The identity matrix, which reads the same by rows and by columns, so the row does not depend on
// a storage order.
inline const float MATRIX[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Every function that takes a window.
inline const std::vector<ExplicitCall>& explicit_window_calls()
{
    using I = const ExplicitIds&;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Ids reach the lambdas as an argument rather than by capture, which lets one table
    // serve tests with different windows and nodes.
    static const std::vector<ExplicitCall> rows = {
        // Pipeline states: the OpenGL renderer makes none and finds none.
        {"pipeline_state_create", writing<int>([](I i, int* id) {
             // In the GL test the program id names a real program, so the expected 0 and the
             // untouched id cannot be put down to a missing program.
             return qoz_renderer_pipeline_state_create(i.window, id, "state", i.program, nullptr);
         }),
         0, UNWRITTEN},
        {"pipeline_state_kill",
         plain([](I i) { return qoz_renderer_pipeline_state_kill(i.window, 1); }), 1, UNWRITTEN},
        {"pipeline_state_build",
         plain([](I i) { return qoz_renderer_pipeline_state_build(i.window, 1, 2); }), 1,
         UNWRITTEN},
        {"pipeline_state_build_v3",
         plain([](I i) { return qoz_renderer_pipeline_state_build_v3(i.window, 1, 2, 3); }), 1,
         UNWRITTEN},
        {"pipeline_state_bind",
         plain([](I i) { return qoz_renderer_pipeline_state_bind(i.window, 1); }), 1, UNWRITTEN},
        {"pipeline_state_set_attrib_4i", plain([](I i) {
             // Both attribute setters answer 0, although kill, build and bind answer 1 for the
             // same pipeline state id.
             return qoz_renderer_pipeline_state_set_attrib_4i(i.window, 1, "DEPTH_TEST", 1, 0, 0,
                                                              0);
         }),
         0, UNWRITTEN},
        {"pipeline_state_set_attrib_4f", plain([](I i) {
             return qoz_renderer_pipeline_state_set_attrib_4f(i.window, 1, "LINE_WIDTH", 2, 0, 0,
                                                              0);
         }),
         0, UNWRITTEN},
        // Descriptor sets and push constants.
        {"descriptorset_create", writing<int>([](I i, int* id) {
             // Unlike pipeline_state_create, this answers 1 and does write its out-value, namely
             // -1. The rows below therefore use made-up set ids; among them only the kill of set 0
             // expects 0.
             return qoz_renderer_descriptorset_create(i.window, id);
         }),
         1, -1},
        {"descriptorset_kill of set 0",
         plain([](I i) { return qoz_renderer_descriptorset_kill(i.window, 0); }), 0, UNWRITTEN},
        {"descriptorset_kill",
         plain([](I i) { return qoz_renderer_descriptorset_kill(i.window, 3); }), 1, UNWRITTEN},
        {"descriptorset_add_resource_gpu_buffer",
         writing<unsigned long>([](I i, unsigned long* index) {
             // Set 1 was not made by any row, yet the call answers 1 and writes index 0. That 0 is
             // a real write, because an untouched value would read 77.
             return qoz_renderer_descriptorset_add_resource_gpu_buffer(i.window, 1, i.buffer, 2, 3,
                                                                       index);
         }),
         1, 0},
        {"descriptorset_update_resource_gpu_buffer", plain([](I i) {
             return qoz_renderer_descriptorset_update_resource_gpu_buffer(i.window, 1, 0, i.buffer,
                                                                          2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_add_resource_texture",
         writing<unsigned long>([](I i, unsigned long* index) {
             return qoz_renderer_descriptorset_add_resource_texture(i.window, 1, i.texture, 5, 2,
                                                                    3, index);
         }),
         1, 0},
        {"descriptorset_update_resource_texture", plain([](I i) {
             return qoz_renderer_descriptorset_update_resource_texture(i.window, 1, 0, i.texture,
                                                                       5, 2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_add_resource_rt_color",
         writing<unsigned long>([](I i, unsigned long* index) {
             // The index expected here is 1, while the buffer and texture rows expect 0. Keep the
             // difference when copying or reordering rows.
             return qoz_renderer_descriptorset_add_resource_rt_color(
                 i.window, 1, i.render_target, 2, 5, 3, 4, index);
         }),
         1, 1},
        {"descriptorset_update_resource_rt_color", plain([](I i) {
             return qoz_renderer_descriptorset_update_resource_rt_color(
                 i.window, 1, 0, i.render_target, 2, 5, 3, 4);
         }),
         1, UNWRITTEN},
        {"descriptorset_build",
         plain([](I i) { return qoz_renderer_descriptorset_build(i.window, 1); }), 1, UNWRITTEN},
        {"descriptorset_update",
         plain([](I i) { return qoz_renderer_descriptorset_update(i.window, 1); }), 1, UNWRITTEN},
        {"descriptorset_bind",
         plain([](I i) { return qoz_renderer_descriptorset_bind(i.window, 1); }), 1, UNWRITTEN},
        {"descriptorset_add_push_constant_range", plain([](I i) {
             return qoz_renderer_descriptorset_add_push_constant_range(i.window, 1, 2, 3, 4);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_1f", plain([](I i) {
             return qoz_renderer_descriptorset_push_constant_1f(i.window, 1, 0.5f, 2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_1i", plain([](I i) {
             return qoz_renderer_descriptorset_push_constant_1i(i.window, 1, 5, 2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_4f", plain([](I i) {
             return qoz_renderer_descriptorset_push_constant_4f(i.window, 1, FOUR_FLOATS, 2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_4i", plain([](I i) {
             return qoz_renderer_descriptorset_push_constant_4i(i.window, 1, FOUR_INTS, 2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_4x4f", plain([](I i) {
             return qoz_renderer_descriptorset_push_constant_4x4f(i.window, 1, MATRIX, 2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_object_matrix", plain([](I i) {
             // This row and the two camera rows pass node ids where the push constant rows above
             // pass values, so the GL test has to create an object and a camera first.
             return qoz_renderer_descriptorset_push_constant_object_matrix(i.window, 1, i.object,
                                                                           2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_camera_view_matrix", plain([](I i) {
             return qoz_renderer_descriptorset_push_constant_camera_view_matrix(i.window, 1,
                                                                                i.camera, 2, 3);
         }),
         1, UNWRITTEN},
        {"descriptorset_push_constant_camera_projection_matrix", plain([](I i) {
             return qoz_renderer_descriptorset_push_constant_camera_projection_matrix(
                 i.window, 1, i.camera, 2, 3);
         }),
         1, UNWRITTEN},
        // Command lists, render passes and the swapchain: no list is ever made.
        {"command_list_create", writing<int>([](I i, int* id) {
             return qoz_renderer_command_list_create(i.window, id, 0);
         }),
         0, UNWRITTEN},
        {"vk_command_buffer_create", writing<int>([](I i, int* id) {
             // The out-pointer is the third argument here, after a 0, whereas command_list_create
             // takes it second.
             return qoz_renderer_vk_command_buffer_create(i.window, 0, id, 1);
         }),
         0, UNWRITTEN},
        {"command_list_kill",
         plain([](I i) { return qoz_renderer_command_list_kill(i.window, 1); }), 1, UNWRITTEN},
        {"command_list_set_current",
         plain([](I i) { return qoz_renderer_command_list_set_current(i.window, 1); }), 1,
         UNWRITTEN},
        {"command_list_open",
         plain([](I i) { return qoz_renderer_command_list_open(i.window, 1); }), 1, UNWRITTEN},
        {"command_list_close",
         plain([](I i) { return qoz_renderer_command_list_close(i.window, 1); }), 1, UNWRITTEN},
        {"command_list_reset",
         plain([](I i) { return qoz_renderer_command_list_reset(i.window, 1); }), 1, UNWRITTEN},
        {"command_list_execute",
         plain([](I i) { return qoz_renderer_command_list_execute(i.window, 1); }), 1,
         UNWRITTEN},
        {"command_list_execute_secondary_cmd", plain([](I i) {
             return qoz_renderer_command_list_execute_secondary_cmd(i.window, 1, 2);
         }),
         1, UNWRITTEN},
        {"command_list_execute_all_secondary_cmds", plain([](I i) {
             return qoz_renderer_command_list_execute_all_secondary_cmds(i.window, 1);
         }),
         1, UNWRITTEN},
        {"command_list_frame_begin",
         plain([](I i) { return qoz_renderer_command_list_frame_begin(i.window, 1); }), 1,
         UNWRITTEN},
        {"command_list_frame_end",
         plain([](I i) { return qoz_renderer_command_list_frame_end(i.window, 1); }), 1,
         UNWRITTEN},
        {"command_list_bundle_begin",
         plain([](I i) { return qoz_renderer_command_list_bundle_begin(i.window, 1); }), 1,
         UNWRITTEN},
        {"command_list_bundle_end",
         plain([](I i) { return qoz_renderer_command_list_bundle_end(i.window, 1); }), 1,
         UNWRITTEN},
        {"command_list_render_pass_begin",
         plain([](I i) { return qoz_renderer_command_list_render_pass_begin(i.window, 1, 1); }),
         1, UNWRITTEN},
        {"command_list_render_pass_begin_v2", plain([](I i) {
             // The v2 and v3 forms answer 0, while the first form and render_pass_end answer 1.
             return qoz_renderer_command_list_render_pass_begin_v2(i.window, 1, 2, 1);
         }),
         0, UNWRITTEN},
        {"command_list_render_pass_begin_v3", plain([](I i) {
             return qoz_renderer_command_list_render_pass_begin_v3(i.window, 1, FOUR_FLOATS, 2,
                                                                   1);
         }),
         0, UNWRITTEN},
        {"command_list_render_pass_end",
         plain([](I i) { return qoz_renderer_command_list_render_pass_end(i.window, 1); }), 1,
         UNWRITTEN},
        {"command_list_pipeline_barrier",
         plain([](I i) { return qoz_renderer_command_list_pipeline_barrier(i.window, 1); }), 1,
         UNWRITTEN},
        {"swapchain_get_buffer_count", writing<unsigned int>([](I i, unsigned int* count) {
             // The answer is 1 with a count of 0 written. This is why the starting value is not 0:
             // a written zero and an untouched value would look alike.
             return qoz_renderer_swapchain_get_buffer_count(i.window, count);
         }),
         1, 0},
        {"swapchain_get_current_buffer_index",
         writing<unsigned int>([](I i, unsigned int* index) {
             return qoz_renderer_swapchain_get_current_buffer_index(i.window, index);
         }),
         1, 0},
        {"wait_for_gpu_completion",
         plain([](I i) { return qoz_renderer_wait_for_gpu_completion(i.window); }), 1,
         UNWRITTEN},
        // Samplers: none is made; a bind reaches the sampler kill.
        {"texture_sampler_create", writing<int>([](I i, int* id) {
             return qoz_renderer_texture_sampler_create(i.window, id, "TRILINEAR", "WRAP", 4.0f,
                                                        2);
         }),
         0, UNWRITTEN},
        {"texture_sampler_kill",
         plain([](I i) { return qoz_renderer_texture_sampler_kill(i.window, 1); }), 1,
         UNWRITTEN},
        {"texture_sampler_bind",
         plain([](I i) { return qoz_renderer_texture_sampler_bind(i.window, 1); }), 1,
         UNWRITTEN},
        {"texture_sampler_d3d12_bind_root",
         plain([](I i) { return qoz_renderer_texture_sampler_d3d12_bind_root(i.window); }), 1,
         UNWRITTEN},
        // Direct3D 12 and the EVGA on-screen display.
        {"d3d12_set_graphics_root_constant_u32", plain([](I i) {
             return qoz_renderer_d3d12_set_graphics_root_constant_u32(i.window, 1, 2);
         }),
         1, UNWRITTEN},
        {"d3d12_bind_framebuffer",
         plain([](I i) { return qoz_renderer_d3d12_bind_framebuffer(i.window, 1); }), 1,
         UNWRITTEN},
        {"d3d12_font_create", writing<int>([](I i, int* id) {
             // This creation answers 1 and writes id 0, unlike the pipeline state, command list
             // and sampler creations, which answer 0 and leave the id alone.
             return qoz_renderer_d3d12_font_create(i.window, id, "font", 12.0f, "b", "c", 2);
         }),
         1, 0},
        {"d3d12_add_text", plain([](I i) {
             return qoz_renderer_d3d12_add_text(i.window, 1, 1, 2, 3, 4, 5, 6, "text");
         }),
         1, UNWRITTEN},
        {"d3d12_font_reset_all_text_counters",
         plain([](I i) { return qoz_renderer_d3d12_font_reset_all_text_counters(i.window); }), 1,
         UNWRITTEN},
        {"d3d12_font_reset_text_counter",
         plain([](I i) { return qoz_renderer_d3d12_font_reset_text_counter(i.window, 1); }), 1,
         UNWRITTEN},
        {"evga_osd_init",
         plain([](I i) { return qoz_renderer_evga_osd_init(i.window, 1, "osd", 2.0f); }), 0,
         UNWRITTEN},
        {"evga_osd_terminate",
         plain([](I i) { return qoz_renderer_evga_osd_terminate(i.window); }), 1, UNWRITTEN},
        {"evga_osd_text_reset",
         plain([](I i) { return qoz_renderer_evga_osd_text_reset(i.window); }), 1, UNWRITTEN},
        {"evga_osd_text2d", plain([](I i) {
             // The display functions do not agree: init, draw_font and draw_traingle expect 0,
             // while terminate, text_reset and text2d expect 1.
             return qoz_renderer_evga_osd_text2d(i.window, 1, 2, 0.1f, 0.2f, 0.3f, 0.4f, "t");
         }),
         1, UNWRITTEN},
        {"evga_osd_draw_font",
         plain([](I i) { return qoz_renderer_evga_osd_draw_font(i.window, 1, 2, 3); }), 0,
         UNWRITTEN},
        {"evga_osd_draw_traingle",
         plain([](I i) { return qoz_renderer_evga_osd_draw_traingle(i.window, 1); }), 0,
         UNWRITTEN},
        // Tessellation and direct draws; counts of 0 draw nothing.
        {"tessellation_set_num_patch_vertices",
         plain([](I i) { return qoz_renderer_tessellation_set_num_patch_vertices(i.window, 3); }),
         1, UNWRITTEN},
        {"draw_points", plain([](I i) { return qoz_renderer_draw_points(i.window, 0, 0); }), 1,
         UNWRITTEN},
        {"draw_lines", plain([](I i) { return qoz_renderer_draw_lines(i.window, 0, 0); }), 1,
         UNWRITTEN},
        {"draw_triangles",
         plain([](I i) { return qoz_renderer_draw_triangles(i.window, 0, 0); }), 1, UNWRITTEN},
        {"draw_primitives",
         plain([](I i) { return qoz_renderer_draw_primitives(i.window, 2, 0, 0); }), 1,
         UNWRITTEN},
    };
    // The draw rows need a vertex array bound in a core profile even with counts of 0. The GL test
    // binds one before its loop, and it checks glGetError only once, after all rows, so an error
    // there names no row.
    return rows;
}

// The Vulkan information functions: there is never a Vulkan renderer.
inline const std::vector<ExplicitCall>& vulkan_calls()
{
    using I = const ExplicitIds&;
    // The ids are ignored, as these functions take no window. The signature stays the same so that
    // the GL test can append these rows to the window rows and run them in one loop. Only
    // vk_cleanup expects 1.
    static const std::vector<ExplicitCall> rows = {
        {"vk_init", plain([](I) { return qoz_vk_init(); }), 0, UNWRITTEN},
        {"vk_cleanup", plain([](I) { return qoz_vk_cleanup(); }), 1, UNWRITTEN},
        {"vk_instance_get_num_extensions", writing<unsigned long>([](I, unsigned long* count) {
             return qoz_vk_instance_get_num_extensions(0, count);
         }),
         0, UNWRITTEN},
        {"vk_instance_get_extension_name", writing_text([](I, char* name) {
             return qoz_vk_instance_get_extension_name(0, 0, name);
         }),
         0, UNWRITTEN},
        {"vk_get_num_gpus", writing<unsigned long>([](I, unsigned long* count) {
             return qoz_vk_get_num_gpus(0, count);
         }),
         0, UNWRITTEN},
        {"vk_gpu_get_name",
         writing_text([](I, char* name) { return qoz_vk_gpu_get_name(0, 0, name); }), 0,
         UNWRITTEN},
        {"vk_gpu_get_device_id", writing<unsigned long>([](I, unsigned long* id) {
             // Both out-pointers get the same variable, since a row has room for one out-value. A
             // write through either would replace the 77, so UNWRITTEN covers both.
             return qoz_vk_gpu_get_device_id(0, 0, id, id);
         }),
         0, UNWRITTEN},
        {"vk_gpu_get_num_extensions", writing<unsigned long>([](I, unsigned long* count) {
             return qoz_vk_gpu_get_num_extensions(0, 0, count);
         }),
         0, UNWRITTEN},
        {"vk_gpu_get_extension_name", writing_text([](I, char* name) {
             return qoz_vk_gpu_get_extension_name(0, 0, 0, name);
         }),
         0, UNWRITTEN},
        {"vk_gpu_get_api_version", writing<unsigned int>([](I, unsigned int* version) {
             // One variable stands in for all three version parts, as in the device id row. If a
             // renderer did write them, only the last write would be seen, and a row expecting
             // values would need separate variables.
             return qoz_vk_gpu_get_api_version(0, 0, version, version, version);
         }),
         0, UNWRITTEN},
    };
    return rows;
}

}  // namespace capitest
