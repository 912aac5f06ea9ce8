// The OpenGL renderer, made by the kernel's renderer factory for each window that asks for one,
// and used only on the thread where that window's context is current (so it takes no lock).
//
// Its operations are spread over one source file per family (renderer_opengl_<family>.cpp), all
// sharing the renderer's GL state in renderer_opengl_state.h. The rows of renderer_ops.def marked
// VYK_RENDERER_OPENGL_STUB_OP keep the do-nothing answers of vyk::NullRenderer.
#pragma once

#include <cstddef>

#include "core/foundation/null_renderer.h"

struct ImDrawData;
struct ImDrawList;

namespace vyk {

struct OpenGLCap;
struct RendererOpenGLState;
class VYK_Renderer_OpenGL_Func;

class RendererOpenGL : public NullRenderer {
public:
    RendererOpenGL();
    // Kills the render windows and GPUs; neither stops nor terminates.
    ~RendererOpenGL() override;

    // ---- Plug-in life cycle (initialize, terminate: info family) ----
    bool initialize() override;
    bool terminate() override;
    // Binds the renderer to the context current on the calling thread.
    bool start() override;
    bool stop() override;
    bool start_v2(bool log_entry_points) override;

    // ---- Render windows ----
    // The fixed answers of get_vsync, flip, acquire, display_v2, reset, share_ctx,
    // delay_before_swap, push_ctx and pop_ctx are the null renderer's.
    RenderWindow* render_window_create() override;
    bool render_window_kill(RenderWindow* window) override;
    bool render_window_killall() override;
    bool render_window_cleanup(RenderWindow* window) override;
    // The data's host view is a platform::GLView; the share window may belong to another
    // OpenGL renderer.
    bool render_window_initialize(RenderWindow* window, RenderWindowData* data,
                                  RenderWindow* share_window) override;
    bool render_window_bind(RenderWindow* window, bool bind) override;
    bool render_window_vsync(RenderWindow* window, bool on) override;
    bool render_window_display_framebuffer(RendererGpu* gpu, RenderWindow* window) override;
    bool render_window_set_init_ok(RenderWindow* window) override;
    // The window's platform::GLContext.
    void* render_window_opengl_get_ctx(RenderWindow* window) override;

    // ---- Extension list (one for all windows of the renderer) ----
    bool build_opengl_extensions_list(RenderWindow* window) override;
    bool destroy_opengl_extensions_list(RenderWindow* window) override;
    size_t get_num_opengl_extensions(RenderWindow* window) override;
    size_t get_num_GL_extensions(RenderWindow* window) override;
    size_t get_num_WGL_extensions(RenderWindow* window) override;
    size_t get_num_GLX_extensions(RenderWindow* window) override;
    const char* get_opengl_extension(RenderWindow* window, size_t index) override;
    bool check_opengl_extension(RenderWindow* window, const char* name) override;

    // ---- macOS contexts ----
    // No virtual screens here: those four answer as for a window without a context.
    bool osx_update_current_virtual_screen_ctx(RenderWindow* window) override;
    int osx_get_current_virtual_screen(RenderWindow* window) override;
    bool osx_set_current_virtual_screen(RenderWindow* window, int screen) override;
    int osx_get_num_of_virtual_screens(RenderWindow* window) override;
    // Adopts a platform::GLContext that the host made; it stays the host's.
    bool osx_init_with_cocoa_nsgl_ctx(RenderWindow* window, void* host_context) override;
    bool osx_update_context_cocoa(RenderWindow* window) override;

    // The bodies of the render-window operations above.
    bool render_window_create_opengl_context_osx(RenderWindow* window, RenderWindowData* data,
                                                 RenderWindow* share_window);
    bool render_window_cleanup_osx(RenderWindow* window);
    bool render_window_bind_opengl_context_osx(RenderWindow* window, bool bind);
    bool render_window_display_framebuffer_osx(RenderWindow* window);
    bool render_window_vsync_osx(RenderWindow* window, bool on);
    void* render_window_get_opengl_ctx_osx(RenderWindow* window);
    bool build_opengl_extensions_list_osx(RenderWindow* window);

    // ---- GPU list ----
    // The fixed answers of renderer_gpu_cleanup and the vendor and device ids are the null
    // renderer's.
    RendererGpu* renderer_gpu_create() override;
    bool renderer_gpu_kill(RendererGpu* gpu) override;
    bool renderer_gpu_killall() override;
    bool renderer_gpu_initialize(RendererGpu* gpu, RenderWindow* window) override;
    void renderer_gpu_set_current(RendererGpu* gpu) override;
    RendererGpu* renderer_gpu_get_current() override;
    RendererGpu* renderer_gpu_get(int id) override;
    size_t renderer_gpu_get_num() override;
    RendererGpu* renderer_gpu_get_by_index(size_t index) override;
    const char* renderer_gpu_get_name(RendererGpu* gpu) override;
    // Destroys the GPU (clearing the current GPU when it is that one) without touching the list.
    bool _renderer_gpu_release(RendererGpu* gpu);

    // ---- Patch vertices ----
    void tessellation_set_num_patch_vertices(int count) override;

    // ---- Debug output and errors ----
    bool init_debug_callback(void* callback, void* user_data) override;
    unsigned int get_opengl_error(bool report, const char* label) override;
    const char* opengl_error_code_to_str(unsigned int code) override;

    // ---- Information, capabilities, GPU memory ----
    const char* get_renderer_model() override;
    const char* get_renderer_vendor() override;
    const char* get_shading_language_version() override;
    const char* get_renderer_gl_extensions_raw_string() override;
    const char* get_api_version() override;
    bool is_opengl_es() override;
    bool get_opengl_version(int* major, int* minor) override;
    bool is_opengl_version_supported(int major, int minor) override;
    int get_api_version_major() override;
    int get_api_version_minor() override;
    bool check_gl_extension(const char* name) override;
    bool get_render_state_1i(const char* name, int* value) override;
    int get_max_texture_units() override;
    int get_max_texture_size() override;
    int get_active_texture_binding(size_t unit) override;
    int get_active_gpu_program() override;
    bool is_geometry_instancing_supported() override;
    float get_max_texture_anisotropy() override;
    size_t capability_get_num() override;
    const char* capability_get_name(size_t index) override;
    bool capability_is_registered(const char* name) override;
    bool capability_get_4i(const char* name, int* x, int* y, int* z, int* w) override;
    int get_gpu_memory_total_available_kb_nv() override;
    int get_gpu_memory_current_available_kb_nv() override;
    int get_gpu_memory_usage_kb_nv() override;
    int get_gpu_total_physical_memory_amd() override;
    int get_gpu_memory_usage_kb_amd() override;
    int get_gpu_free_texture_memory_amd() override;
    int get_gpu_free_vbo_memory_amd() override;
    int get_gpu_free_renderbuffer_memory_amd() override;
    // Null for a null or empty name; the existing record for a known name.
    OpenGLCap* capability_register(const char* name, int gl_constant);
    OpenGLCap* capability_get(const char* name);
    bool register_all_capabilities();
    bool unregister_all_capabilities();

    // ---- Queries and GPU timers ----
    unsigned int query_create() override;
    void query_kill(unsigned int id) override;
    bool query_start(unsigned int id, const char* kind) override;
    bool query_stop(unsigned int id, const char* kind) override;
    bool query_is_available(unsigned int id) override;
    unsigned int query_get(unsigned int id) override;
    unsigned int gpu_timer_begin() override;
    void gpu_timer_end(unsigned int id) override;
    unsigned int gpu_timer_read(unsigned int id) override;

    // ---- Geometry buffers and draw calls ----
    // The four direct draws use whatever buffers are bound.
    void draw_points(unsigned int count, unsigned int first) override;
    void draw_lines(unsigned int count, unsigned int first_line) override;
    void draw_triangles(unsigned int count, unsigned int first_triangle) override;
    void draw_primitives(int primitive_type, int first, int count) override;
    // A drawable uploads its core once, then updates, binds, draws and unbinds it; the kill
    // runs only on the thread that uploaded it (the GL objects belong to that thread's
    // context).
    bool vertex_buffer_gcore_upload(RendererGpu* gpu, GeometryCore* core) override;
    bool vertex_buffer_gcore_update(GeometryCore* core) override;
    bool vertex_buffer_gcore_bind(GeometryCore* core) override;
    bool vertex_buffer_gcore_unbind(GeometryCore* core) override;
    bool vertex_buffer_gcore_draw(GeometryCore* core) override;
    bool vertex_buffer_gcore_kill(GeometryCore* core) override;
    // One slab of the mega geometry bound now, from the draw state copied at its placement.
    bool vertex_buffer_gcore_draw_slab(GeometrySlab* slab) override;
    // The five steps in one: where they would only switch to the core's vertex-array object
    // and draw (nothing to upload or refill, the object set up, no point sprites), it does
    // just that; otherwise it takes the five steps.
    bool vertex_buffer_gcore_render(GeometryCore* core) override;
    bool vertex_buffer_gcore_alloc(RendererGpu* gpu, GeometryCore* core) override;
    bool index_buffer_gcore_alloc(RendererGpu* gpu, GeometryCore* core) override;
    bool index_buffer_gcore_update(GeometryCore* core) override;
    // Array buffers known by GL name only (polylines map their vertices through them).
    unsigned int vertex_buffer_create(size_t size, BUFFER_OBJECT_USAGE usage) override;
    bool vertex_buffer_kill(unsigned int name) override;
    void vertex_buffer_invalidate(unsigned int name, size_t size, BUFFER_OBJECT_USAGE usage) override;
    void* vertex_buffer_map(unsigned int name) override;
    void vertex_buffer_unmap(unsigned int name) override;
    // 0 stops forcing.
    void force_buffer_object_usage(BUFFER_OBJECT_USAGE vertex_usage,
                                   BUFFER_OBJECT_USAGE index_usage) override;
    void vertex_pool_memory_barriers() override;
    void vertex_buffer_bind_ibo_gl(unsigned int name) override;
    void vertex_buffer_bind_vbo_gl(unsigned int name) override;
    void vertex_buffer_bind_vao_gl(unsigned int name) override;
    // False only for a null core.
    virtual bool index_buffer_gcore_bind(GeometryCore* core);
    virtual bool index_buffer_gcore_unbind(GeometryCore* core);
    // The GL usage of an engine usage, for every buffer of the renderer.
    static unsigned int _convert_bufer_object_usage(BUFFER_OBJECT_USAGE usage);
    // A geometry's unbind leaves its vertex-array object bound ("parked"), so that drawing it
    // again changes no vertex state in the driver. For everything else no object is bound:
    // whatever a bound object would take in (an element buffer bound, written, mapped or read,
    // attribute arrays set, a buffer deleted) or answer for (the direct draws, binding queries)
    // calls this first. Code outside the renderer's operations that does such things on its
    // context calls it too.
    void _release_parked_vertex_array();

    // ---- Matrices, viewport, scissor and shadow-map passes ----
    // With `fixed_function` the matrix also goes to the GL's own matrix stack, on a context that
    // has one (fixed_function_offered).
    void set_projection_matrix(const mat4& matrix, bool fixed_function) override;
    mat4& get_projection_matrix() override;
    void set_view_matrix(const mat4& matrix, bool fixed_function) override;
    mat4& get_view_matrix() override;
    // The GPU argument of the viewport and scissor operations is not used.
    bool set_viewport(RendererGpu* gpu, int x, int y, int width, int height) override;
    // Writes the values whose pointers are given.
    bool get_viewport(RendererGpu* gpu, int* x, int* y, int* width, int* height) override;
    // x, y, width, height in an array of the renderer's that the next call overwrites.
    int* get_viewport_ptr(RendererGpu* gpu) override;
    bool set_scissor(RendererGpu* gpu, int x, int y, int width, int height) override;
    void set_scissor_state(bool on) override;
    bool set_viewport_scissor(RendererGpu* gpu, int x, int y, int width, int height) override;
    void shadow_mapping_prepare_light_pass(GpuRenderTarget* target, unsigned int unit,
                                           const mat4& light_projection, const mat4& light_view,
                                           GpuProgramData* program) override;
    void shadow_mapping_finish_light_pass(GpuRenderTarget* target, unsigned int unit) override;
    void shadow_mapping_enable_zpass_states() override;
    void shadow_mapping_disable_zpass_states() override;
    // Culling by mode: 0 off, 1 back faces, 2 front faces, any other left as it is.
    void shadow_mapping_enable_zpass_states_v2(int cull_mode) override;
    void shadow_mapping_disable_zpass_states_v2(int cull_mode) override;
    // Both leave the unit active and its binding as it was.
    void shadow_map_bind(GpuRenderTarget* target, unsigned int unit) override;
    void shadow_map_unbind(GpuRenderTarget* target, unsigned int unit) override;
    // ---- Render states: reset, clears, colour read-back, depth and blending, states by name ----
    bool reset_render_states() override;
    void clear_color_buffer(float r, float g, float b, float a) override;
    void clear_color_buffer(const vec4& color) override;
    void clear_depth_buffer(float depth) override;
    void clear_stencil_buffer(int value) override;
    void clear_color_depth_buffers(float r, float g, float b, float a, float depth) override;
    void clear_color_depth_buffers(const vec4& color, float depth) override;
    void clear_color_depth_stencil_buffers(float r, float g, float b, float a, float depth,
                                           int stencil) override;
    // The size of the current viewport as RGBA bytes; each output may be null.
    void get_color_buffer_size(int* bytes, int* width, int* height) override;
    // 4 bytes per pixel, bottom row first; nothing for null pixels.
    void get_color_buffer(unsigned char* pixels) override;
    void get_color_buffer_v2(unsigned char* pixels, int x, int y, int width, int height) override;
    void set_color_buffer_writing_state(bool on) override;
    // False, with nothing sent, on a context without clip control.
    bool set_clip_control(RENDERER_CLIP_CONTROL_ORIGIN origin,
                          RENDERER_CLIP_CONTROL_DEPTH_MODE depth_mode) override;
    void set_depth_range_f(float near_value, float far_value) override;
    void clear_depth_f(float depth) override;
    // Only with GL_EXT_depth_bounds_test; else nothing.
    void set_depth_bounds(float zmin, float zmax) override;
    void set_depth_bounds_test_state(bool on) override;
    void set_depth_test_state(bool on) override;
    void set_depth_buffer_writing_state(bool on) override;
    void set_depth_test_func(RENDERER_CMP_FUNC func) override;
    void set_blend_state(bool on) override;
    void set_blend_factors(RENDERER_BLEND_FACTOR src, RENDERER_BLEND_FACTOR dst) override;
    void finish_pipeline() override;
    void flush_pipeline() override;
    // Names outside the renderer's list of GL capabilities are ignored (and answer true); a
    // fixed-function capability is refused on a core profile, as the fixed-function rows are.
    bool enable_state(const char* name) override;
    bool disable_state(const char* name) override;
    void set_depth_bias_factors(float factor, float units) override;
    void set_depth_bias_state(bool on) override;

    // ---- Rasterizer and memory barriers ----
    // The setters collect; rasterizer_apply_state sends (the depth bias also goes at once).
    void rasterizer_set_cull_state(bool on) override;
    void rasterizer_set_cull_face(RENDERER_POLYGON_FACE face) override;
    void rasterizer_set_ccw(bool on) override;
    void rasterizer_set_polygon_mode(RENDERER_POLYGON_FACE face, RENDERER_POLYGON_MODE mode) override;
    void rasterizer_set_msaa_state(bool on) override;
    void rasterizer_set_depth_bias(float factor, float units) override;
    bool rasterizer_apply_state() override;
    // Nothing without the barrier entry point.
    void memory_barrier(unsigned int flags) override;
    void memory_barrier_v2(unsigned int gl_bits) override;
    unsigned int memory_barrier_mask_from_str(const char* text) override;

    // ---- Fixed-function state: matrices, lines, lights, materials, texture enables, bitmap
    // text, the attribute stack ----
    // Each row of renderer_ops.def marked fixed-function is overridden once, by the gate of
    // renderer_opengl_fixed_function.cpp: on a core profile the call is refused there (false,
    // nothing sent, logged once per call), else its GL body, compatibility_<name> (private),
    // runs.
#define VYK_RENDERER_OP(result, name, params, args, answer)
#define VYK_RENDERER_FIXED_FUNCTION_OP(result, name, params, args, answer) \
    result name params override;
#include "core/foundation/renderer_ops.def"
    // False on a core profile, which has no fixed-function pipeline, with one warning per call
    // name for the renderer's life (so per window: scripts make such calls every frame); a call
    // would leave an error for a later error check to report.
    bool fixed_function_offered(const char* call) override;
    void set_line_width(float width) override;

    // ---- Bindless textures ----
    // False without the GL's bindless entry points (then nothing is touched), for a null
    // texture and, to become resident, for one with no GL texture yet. The handle stays in the
    // texture data after it goes non-resident.
    bool bindless_texture_make_resident(TextureData* texture) override;
    bool bindless_texture_make_non_resident(TextureData* texture) override;

    // ---- Bitmap fonts ----
    // The renderer's own glyphs (bitmap_glyphs.h) are drawn by the fixed-function pipeline: the
    // font_bitmap_linux_* operations are fixed-function rows (see the fixed-function state
    // above). The font_bitmap_windows_* operations keep the null renderer's answer, false.

    // ---- GUI draw back end (one GUI per process) ----
    // The GUI program's GLSL: 1.20 with client arrays (the GL 2 draw), or 1.30 / 1.50 with a
    // vertex-array object and streamed buffers (the GL 3 draw).
    enum class ImguiDialect { GLSL_120, GLSL_130, GLSL_150 };
    // By context version; the GL 2 draw also wherever the vertex-array entry points are missing.
    static ImguiDialect imgui_dialect(int major, int minor, bool has_vertex_arrays);
    // Makes the GUI's program, buffers and font-atlas texture on the current context, once per
    // process, and registers the draw function of its dialect with the GUI; always true.
    bool imgui_initialize(RenderWindow* window) override;
    // Deletes them; a renderer that did not make them deletes nothing. Always true.
    bool imgui_terminate() override;
    // The draw functions of a finished GUI frame; both do nothing while no GUI objects exist.
    static void imgui_render_draw_lists_gl2(ImDrawData* data);
    static void imgui_render_draw_lists_gl3(ImDrawData* data);

    // ---- GPU programs ----
    // Everything acts on the GL program in use: uniform values go to it whatever record is
    // named, so callers activate the program first. Stages outside 0 to 7 are refused. The
    // SPIR-V module load keeps the null renderer's false: GL has no use for the module.
    bool gpu_program_load_shader_from_memory_v2(GpuProgramData* program, GPU_SHADER_TYPE stage,
                                                const char* source, size_t length,
                                                const char* entry_point) override;
    bool gpu_program_kill(GpuProgramData* program) override;
    // Compiles `source` (zero-terminated; the length only has to be non-zero) as the stage and
    // attaches it in place of the stage's earlier shader, which is detached and deleted.
    bool gpu_program_load_shader_from_memory(GpuProgramData* program, GPU_SHADER_TYPE stage,
                                             const char* source, size_t length) override;
    bool gpu_program_activate(GpuProgramData* program) override;
    bool gpu_program_deactivate(GpuProgramData* program) override;
    GpuProgramData* gpu_program_get_active_program() override;
    bool gpu_program_update_core_vertex_attrib_locations(GpuProgramData* program) override;
    bool gpu_program_update_instancing_vertex_attrib_locations(GpuProgramData* program) override;
    bool gpu_program_link(GpuProgramData* program) override;
    // As activate, but binds the qoz3d_Attrib<n> names to location n (in force from the second
    // bind, the first link being done by then) and marks the record bound.
    bool gpu_program_bind(GpuProgramData* program) override;
    bool gpu_program_unbind(GpuProgramData* program) override;
    bool gpu_program_set_max_compiler_threads(unsigned int count) override;
    bool gpu_program_get_validate_status(GpuProgramData* program) override;
    bool gpu_program_run_compute(GpuProgramData* program, unsigned int x, unsigned int y,
                                 unsigned int z) override;
    // Touches no program; `log` receives at most log_size - 1 characters of a failure's log.
    bool gpu_program_get_shader_compile_status(GPU_SHADER_TYPE stage, const char* source,
                                               char* log, size_t log_size) override;
    bool gpu_program_recreate_program(GpuProgramData* program) override;
    // Replaces one stage of a running program, linked with the program's other stages before
    // it takes the program's place: a source that does not compile, or does not link with
    // the others, changes nothing but the logs. The program's log then holds the linker's
    // reasons, and is empty after a failed compile, whose reasons are the stage's log.
    bool gpu_program_update_shader(GpuProgramData* program, GPU_SHADER_TYPE stage,
                                   const char* source, size_t length) override;
    int gpu_program_get_vertex_attrib_location(GpuProgramData* program, const char* name) override;
    // False for a name that is no active attribute, or a location beyond the GL's attributes.
    bool gpu_program_bind_vertex_attrib_location(GpuProgramData* program, const char* name,
                                                 int location) override;
    int gpu_program_get_uniform_location(GpuProgramData* program, const char* name) override;
    // The one send of every uniform setter: whether the value was sent. By name, false for a
    // name the program does not use; by location, the GL itself ignores -1. False too for a
    // null value, a negative count, a kind without a GL call here or a context without it.
    bool gpu_program_send_uniform(const UniformPlace& place, const UniformValue& value) override;
    // Blocks: 0xFFFFFFFF is the index of none (a block size asked with it looks the name up).
    size_t gpu_program_get_uniform_block_size(GpuProgramData* program, const char* name,
                                              unsigned int index) override;
    unsigned int gpu_program_get_uniform_block_index(GpuProgramData* program,
                                                     const char* name) override;
    bool gpu_program_set_uniform_block_binding(GpuProgramData* program, unsigned int index,
                                               unsigned int binding) override;
    bool gpu_program_get_uniform_sizes_and_offsets(GpuProgramData* program, char** names,
                                                   size_t count, int* sizes,
                                                   int* offsets) override;
    bool gpu_program_get_uniform_array_strides(GpuProgramData* program, char** names,
                                               size_t count, int* strides) override;
    bool gpu_program_set_shader_storage_block_binding(GpuProgramData* program, unsigned int index,
                                                      unsigned int binding) override;
    unsigned int gpu_program_get_shader_storage_block_index(GpuProgramData* program,
                                                            const char* name) override;
    // Selects the subroutines, resolves the records' locations once, then sends the records
    // that changed and are located.
    bool gpu_program_bind_uniforms(GpuProgramData* program) override;
    bool gpu_program_optimize(GpuProgramData* program) override;
    // Texts valid until the next log query of the same kind. A stage without a shader (one
    // that failed to compile) answers the log its record kept.
    const char* gpu_program_get_shader_info_log(GpuProgramData* program,
                                                GPU_SHADER_TYPE stage) override;
    const char* gpu_program_get_info_log(GpuProgramData* program) override;
    bool gl_gpu_program_bind(unsigned int gl_name) override;
    int gl_gpu_program_get_current() override;
    // The GL shader type that stages are compiled as (unknown stages as pixel stages).
    unsigned int _get_GL_shader_type(GPU_SHADER_TYPE stage) const;
    // A new GL shader of stages 0 to 5; 0 for any other stage.
    unsigned int _gpu_program_create_gl_shader(GPU_SHADER_TYPE stage);

    // ---- GPU buffers (and storage buffers by GL name) ----
    // Transfers, range maps and counters act on the buffer bound to the target of the record's
    // type: bind first. Types outside 0 to 6 are refused.
    void force_shader_storage_buffer_object_usage(BUFFER_OBJECT_USAGE usage) override;
    unsigned int shader_storage_buffer_create(size_t size, BUFFER_OBJECT_USAGE usage,
                                              const void* data) override;
    bool shader_storage_buffer_kill(unsigned int name) override;
    void* shader_storage_buffer_map(unsigned int name) override;
    void* shader_storage_buffer_map_range(unsigned int name, size_t offset,
                                          size_t length) override;
    void shader_storage_buffer_unmap(unsigned int name) override;
    void shader_storage_buffer_bind(unsigned int name) override;
    void shader_storage_buffer_bind_base(unsigned int name, unsigned int index) override;
    // Uniform, storage and texture buffers below the GL's offset alignment are raised to it;
    // the bytes beyond the caller's data are then zero.
    bool gpu_buffer_alloc(RendererGpu* gpu, GpuBufferData* buffer, GPU_BUFFER_TYPE type,
                          BUFFER_OBJECT_USAGE usage, unsigned int size,
                          const void* data) override;
    bool gpu_buffer_free(GpuBufferData* buffer) override;
    bool gpu_buffer_sub_data_write(GpuBufferData* buffer, size_t offset, size_t size,
                                   const void* data) override;
    bool gpu_buffer_sub_data_read(GpuBufferData* buffer, size_t offset, size_t size,
                                  void* data) override;
    // Between the two buffers themselves, whatever is bound; both must be allocated.
    bool gpu_buffer_copy(GpuBufferData* source, GpuBufferData* destination, size_t read_offset,
                         size_t write_offset, size_t size) override;
    // One forced usage per buffer type; 0 forces nothing.
    bool gpu_buffer_set_global_usage(GPU_BUFFER_TYPE type, BUFFER_OBJECT_USAGE usage) override;
    BUFFER_OBJECT_USAGE gpu_buffer_get_global_usage(GPU_BUFFER_TYPE type) override;
    void gpu_buffer_bind(GpuBufferData* buffer) override;
    void gpu_buffer_unbind(GpuBufferData* buffer) override;
    // Binds the buffer itself; null for an unallocated one.
    void* gpu_buffer_map(GpuBufferData* buffer, const char* access) override;
    void* gpu_buffer_map_range(GpuBufferData* buffer, size_t offset, size_t length,
                               const char* access) override;
    void gpu_buffer_flush_mapped_range(GpuBufferData* buffer, size_t offset,
                                       size_t length) override;
    void gpu_buffer_unmap(GpuBufferData* buffer) override;
    void gpu_buffer_bind_base(GpuBufferData* buffer, unsigned int index) override;
    void gpu_buffer_bind_range(GpuBufferData* buffer, unsigned int index, int offset,
                               unsigned int size) override;
    bool uniform_buffer_alloc(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                              GpuProgramData* program, const char* block_name,
                              const void* data) override;
    bool uniform_buffer_alloc_v2(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                 GpuProgramData* program, unsigned int block_index,
                                 const void* data) override;
    bool shader_storage_buffer_alloc(GpuBufferData* buffer, BUFFER_OBJECT_USAGE usage,
                                     unsigned int size, const void* data) override;
    bool atomic_counter_set_value(GpuBufferData* buffer, size_t index,
                                  unsigned int value) override;
    bool atomic_counter_get_value(GpuBufferData* buffer, size_t index,
                                  unsigned int* value) override;

    // ---- Render targets and framebuffers ----
    // Every set-up first releases what an earlier set-up of the same record made, and leaves
    // framebuffer 0 bound. The read-back of the colour pixels stays the null renderer's null.
    bool gpu_render_target_release(RendererGpu* gpu, GpuRenderTarget* target) override;
    bool gpu_render_target_initialize_rb(RendererGpu* gpu, GpuRenderTarget* target, int width,
                                         int height, PIXEL_FORMAT format, bool with_color,
                                         size_t num_color_targets, bool with_depth,
                                         int samples) override;
    bool gpu_render_target_initialize_2d(RendererGpu* gpu, GpuRenderTarget* target, int width,
                                         int height, PIXEL_FORMAT format, size_t num_color_targets,
                                         bool depth_as_render_buffer, bool linear_filtering,
                                         bool clamp_addressing, int samples) override;
    // Refuses a multisampled rectangle target: the GL has no such texture.
    bool gpu_render_target_initialize_rect(RendererGpu* gpu, GpuRenderTarget* target, int width,
                                           int height, PIXEL_FORMAT format,
                                           size_t num_color_targets, bool depth_as_render_buffer,
                                           bool linear_filtering, bool clamp_addressing,
                                           int samples) override;
    // Depth kinds: 0 none, 1 a depth cube map, 2 a depth render buffer, 3 a 2D depth texture.
    bool gpu_render_target_initialize_cube(RendererGpu* gpu, GpuRenderTarget* target, int size,
                                           PIXEL_FORMAT format, bool with_color, int depth_kind,
                                           bool linear_filtering, bool clamp_addressing) override;
    bool gpu_render_target_initialize_depth_2d(RendererGpu* gpu, GpuRenderTarget* target,
                                               int width, int height, bool linear_filtering,
                                               bool clamp_addressing) override;
    bool gpu_render_target_initialize_depth_rect(RendererGpu* gpu, GpuRenderTarget* target,
                                                 int width, int height, bool linear_filtering,
                                                 bool clamp_addressing) override;
    bool gpu_render_target_initialize_texture_2d_array(RendererGpu* gpu, GpuRenderTarget* target,
                                                       size_t num_layers,
                                                       bool one_attachment_per_layer, int width,
                                                       int height, PIXEL_FORMAT format,
                                                       int depth_kind, bool linear_filtering,
                                                       bool clamp_addressing) override;
    // Makes the framebuffer on first use.
    bool gpu_render_target_bind(GpuRenderTarget* target) override;
    // Binds framebuffer 0 whatever the target.
    bool gpu_render_target_unbind(GpuRenderTarget* target) override;
    void gpu_render_target_bind_color_tex(GpuRenderTarget* target, int index, size_t unit) override;
    void gpu_render_target_bind_depth_tex(GpuRenderTarget* target, size_t unit) override;
    void gpu_render_target_bind_color_cubemap(GpuRenderTarget* target, size_t unit) override;
    void gpu_render_target_bind_depth_cubemap(GpuRenderTarget* target, size_t unit) override;
    // Layer and face act on the framebuffer bound now; the layer is checked against the GL's
    // limit, not the target's layer count.
    bool gpu_render_target_texture_2d_array_set_draw_layer(GpuRenderTarget* target,
                                                           size_t layer) override;
    bool gpu_render_target_cubemap_set_draw_face(GpuRenderTarget* target,
                                                 CUBEMAP_FACE face) override;
    // Both clear the draw framebuffer bound now; the target is not used.
    bool gpu_render_target_clear_color_buffer(GpuRenderTarget* target, int draw_buffer, float r,
                                              float g, float b, float a) override;
    bool gpu_render_target_clear_depth_buffer(GpuRenderTarget* target, float depth) override;
    // New storage under the same names; cube and array textures keep their size.
    bool gpu_render_target_resize(GpuRenderTarget* target, int width, int height) override;
    // Colour texture 0 of a single-sampled 2D target with a normalised or float format only;
    // `pixels` holds width × height × 3 (respectively 4) bytes, bottom row first.
    bool gpu_render_target_read_color_pixmap_rgb_u8(GpuRenderTarget* target,
                                                    unsigned char* pixels) override;
    bool gpu_render_target_read_color_pixmap_rgba_u8(GpuRenderTarget* target,
                                                     unsigned char* pixels) override;
    bool gpu_render_target_apply_cmaa_intel() override;
    // The texture data shares the target's GL texture (unloading it deletes that texture);
    // false when the target has no such texture.
    // ---- Textures ----
    // Loads make the unit asked for active (the last unit when it is past the end), record the
    // new name there and leave the renderer's active unit alone. A load of loaded data does
    // nothing and succeeds. Every layer of a 2D array, and every cube face, must have the size
    // (and a layer the format) of the first.
    bool texture_2d_init_from_color_render_target(RendererGpu* gpu, TextureData* texture,
                                                  GpuRenderTarget* target, size_t index) override;
    bool texture_2d_init_from_depth_render_target(RendererGpu* gpu, TextureData* texture,
                                                  GpuRenderTarget* target) override;
    // The GL fields back to their values before any set-up; false only for null.
    bool _gpu_render_target_init_data(GpuRenderTarget* target);
    // Every texture set-up starts here: the old GL objects released, the record reset, then
    // the kind, size, format and sampling the new set-up asks for.
    void _gpu_render_target_restart(GpuRenderTarget* target, unsigned int gl_target, int width,
                                    int height, PIXEL_FORMAT format, bool linear_filtering,
                                    bool clamp_addressing);
    bool _gpu_render_target_create_fbo(GpuRenderTarget* target);
    // The bodies of the 2D, rectangle and multisample set-ups and of the depth-only ones.
    bool _gpu_render_target_initialize(GpuRenderTarget* target, unsigned int gl_target, int width,
                                       int height, PIXEL_FORMAT format, size_t num_color_targets,
                                       bool depth_as_render_buffer, bool linear_filtering,
                                       bool clamp_addressing, int samples);
    bool _gpu_render_target_initialize_depth(GpuRenderTarget* target, unsigned int gl_target,
                                             int width, int height, bool linear_filtering,
                                             bool clamp_addressing);

    // ---- Framebuffer blits and multisample resolve ----
    // On framebuffer names. Every copy, blit and resolve leaves framebuffer 0 bound and
    // answers false, doing nothing, when source and destination are the same framebuffer.
    void fbo_bind(unsigned int fbo) override;
    unsigned int fbo_get_current_bound() override;
    bool fbo_copy_color_buffer(unsigned int src_fbo, unsigned int dst_fbo, int width, int height,
                               size_t color_index) override;
    bool fbo_copy_color_buffer_to_bound_fbo(unsigned int src_fbo, int width, int height,
                                            size_t color_index) override;
    bool fbo_blit(unsigned int src_fbo, int src_x0, int src_y0, int src_x1, int src_y1,
                  unsigned int dst_fbo, int dst_x0, int dst_y0, int dst_x1, int dst_y1,
                  bool color, bool depth) override;
    // Linear filtering when the end corners differ, nearest whenever depth is copied.
    bool fbo_blit_v2(unsigned int src_fbo, int src_x0, int src_y0, int src_x1, int src_y1,
                     unsigned int dst_fbo, int dst_x0, int dst_y0, int dst_x1, int dst_y1,
                     bool color, bool depth, size_t src_color_index,
                     size_t dst_color_index) override;
    bool fbo_resolve_multisampling(unsigned int src_fbo, int src_width, int src_height,
                                   unsigned int dst_fbo, int dst_width, int dst_height) override;
    bool fbo_resolve_multisampling_v2(unsigned int src_fbo, int src_width, int src_height,
                                      unsigned int dst_fbo, int dst_width, int dst_height,
                                      bool color, bool depth) override;
    bool fbo_resolve_multisampling_v3(unsigned int src_fbo, int src_width, int src_height,
                                      unsigned int dst_fbo, int dst_width, int dst_height,
                                      bool color, bool depth, size_t src_color_index,
                                      size_t dst_color_index) override;
    // Only Radeon GPUs have a workaround (depth blits dropped); the name must hold "radeon".
    bool enable_all_gpu_bugfixes(const char* gpu_name, bool enable) override;
    bool texture_2d_array_load(RendererGpu* gpu, TextureData* texture, size_t unit) override;
    bool texture_load(RendererGpu* gpu, TextureData* texture, size_t unit) override;
    // A name adopted from a render target is forgotten, not deleted: the target deletes it.
    bool texture_unload(TextureData* texture) override;
    bool texture_1d_load(TextureData* texture, size_t unit) override;
    // The updates write into the data's own texture (refused while it has none) and leave the
    // caller's binding on the active unit as it was. The two that send the texture's own pixels
    // send the region's texels of the CPU image, and refuse a region outside it or a texture
    // without pixels they can send.
    bool texture_1d_update(TextureData* texture, int x_offset, int width) override;
    bool texture_2d_load(RendererGpu* gpu, TextureData* texture, size_t unit) override;
    bool texture_2d_update(TextureData* texture, int y_offset, int x_offset, int width, int height,
                           bool unused_flag) override;
    // `pixels` hold width × height texels in the texture's own format; `format` is not used.
    bool texture_2d_update_pixmap(TextureData* texture, int y_offset, int x_offset, int width,
                                  int height, PIXEL_FORMAT format, const void* pixels) override;
    bool texture_cube_load(TextureData* texture, size_t unit) override;
    bool texture_cube_update(TextureData* texture) override;
    // The read-backs bind the texture on the active unit and make the CPU image the size of
    // level 0 first.
    bool texture_2d_read_pixmap_rgb_u8(TextureData* texture) override;
    bool texture_2d_read_pixmap_rgba_u8(TextureData* texture) override;
    // Reads only the region (which must lie inside the texture) through a temporary
    // framebuffer; false on a context without framebuffer objects.
    bool texture_2d_read_sub_pixmap(TextureData* texture, TextureData* destination, int x, int y,
                                    int width, int height) override;
    size_t texture_2d_update_gpu_mem_size(TextureData* texture) override;
    void gl_texture_kill(unsigned int gl_name) override;
    // Bare textures that no table records: the caller owns the name. Made on unit 0.
    unsigned int gl_texture_2d_rectangle_create(size_t width, size_t height, PIXEL_FORMAT format,
                                                bool compress, bool mipmaps,
                                                const void* pixels) override;
    unsigned int gl_texture_2d_create(size_t width, size_t height, PIXEL_FORMAT format, bool compress,
                                      bool mipmaps, const void* pixels) override;
    bool texture_cube_load_face(TextureData* texture, CUBEMAP_FACE face, size_t unit);
    bool texture_cube_update_face(TextureData* texture, CUBEMAP_FACE face);
    // The body of both creation helpers; `depth` is not used.
    unsigned int _gl_texture_create(unsigned int target, size_t width, size_t height, size_t depth,
                                    PIXEL_FORMAT format, bool compress, bool mipmaps,
                                    const void* pixels);
    // From a width in texels: the largest of 8, 4, 2 and 1 that divides it, so that tightly
    // packed rows need no padding whatever the pixel size.
    void _update_pixel_unpack_alignment(size_t width);
    void _set_pixel_unpack_alignment(int alignment);
    void _update_pixel_pack_alignment(size_t width);
    void _set_pixel_pack_alignment(int alignment);

    // ---- Texture units and sampler state ----
    // The renderer records the name it last bound on each unit. Unit indexes at or past the
    // number of units, data without a GL name and bare names 0 are refused. Fixed-function
    // enables and texture-coordinate arrays are left alone on contexts without them.
    bool reset_all_texture_units() override;
    bool reset_texture_unit(size_t unit) override;
    bool texture_bind(TextureData* texture, size_t unit) override;
    bool texture_activate(TextureData* texture, size_t unit) override;
    bool texture_activate_cube_rt(unsigned int gl_name, size_t unit) override;
    bool texture_activate_rt(unsigned int gl_name, size_t unit) override;
    bool texture_activate_rt_ms(unsigned int gl_name, size_t unit) override;
    bool texture_activate_rect_rt(unsigned int gl_name, size_t unit) override;
    bool texture_activate_rt_2d_array(unsigned int gl_name, size_t unit) override;
    // The sampler setters act on the texture bound to the data's target on the active unit.
    void set_texture_anisotropy(TextureData* texture, float anisotropy) override;
    void set_texture_addressing_mode(TextureData* texture, SAMPLER_ADDRESSING_MODE mode) override;
    void set_texture_filtering_mode(TextureData* texture, SAMPLER_FILTERING_MODE mode) override;
    // These two bind without checks and without touching the renderer's record.
    void gl_texture_2d_bind(unsigned int gl_name, size_t unit) override;
    void gl_texture_2d_rectangle_bind(unsigned int gl_name, size_t unit) override;
    bool image_texture_bind(TextureData* texture, size_t unit, DATA_ACCESS_TYPE access) override;
    // Binds on whatever unit is active; `unit` is not used.
    void texture_bind_gl(unsigned int gl_name, size_t unit) override;
    // What the GL has bound to GL_TEXTURE_2D on the unit (not the renderer's record).
    unsigned int gl_texture_get_current(size_t unit);
    unsigned int _get_gl_texture_target(TextureData* texture);
    void _gl_texture_bind(unsigned int target, unsigned int gl_name, size_t unit);

    // ---- The renderer's own log lines: "<API name> renderer - <message>" ----
    void k_log_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void k_log_warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void k_log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void k_log_debug(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The entry-point table, empty until start (the GUI and vector-graphics back ends copy
    // some of it).
    const VYK_Renderer_OpenGL_Func& gl_functions() const;

protected:
    // The renderer's GL state, owned; every family file works on it.
    RendererOpenGLState* const gl_;

private:
    // ---- The vertex-array object bound on the current context ----
    // Binds a geometry's object (a name already bound costs the driver nothing).
    void bind_vertex_array(unsigned int name);
    // A geometry's unbind: its object stays bound, parked; any other binding goes back to none.
    void park_vertex_array(unsigned int name);
    // The object is deleted: a deleted bound object leaves none bound.
    void vertex_array_deleted(unsigned int name);
    // The context current from now on: another one than before has a binding of its own,
    // unknown, so counted as parked.
    void vertex_array_context_changed(const void* context);
    // Whether the GL holds the vertex state that the core's own bind set up, with an index
    // buffer that holds the faces a draw of it reads: drawn otherwise, the core's counts would
    // read another geometry's buffers, or, with no index buffer bound, indices from address 0
    // of the program's memory.
    bool gcore_bound_for_draw(GeometryCore* core);

    // ---- Direct draws ----
    // Their one road: `count` vertices from vertex `first` of the bound arrays as the GL
    // primitive `mode`. A range the GL cannot take, or one reaching past the vertices the bound
    // arrays hold, draws nothing and logs an error naming `call`.
    void draw_bound_vertices(const char* call, unsigned int mode, long long first, long long count);
    // The vertices every enabled per-vertex array of the bound state reaches into its buffer;
    // -1 when no such array is enabled (a program may draw from the vertex index alone).
    long long vertices_in_bound_arrays();
    // Fills the state's vertex-array queries for the current context (start).
    void look_up_vertex_array_queries();

    // ---- Fixed-function pipeline ----
    // The GL bodies of the fixed-function rows, reached through their gate only. They live with
    // their families: the rasterizer file (matrices, lines, lights, materials), the textures
    // file (enables), the bitmap-font file and the states file (attribute stack).
#define VYK_RENDERER_OP(result, name, params, args, answer)
#define VYK_RENDERER_FIXED_FUNCTION_OP(result, name, params, args, answer) \
    result compatibility_##name params;
#include "core/foundation/renderer_ops.def"
    // The GL's name of light `index`; 0, with one error for the renderer's life, for a light
    // the context does not have (GL_LIGHT0 + index would name another enum).
    unsigned int fixed_function_light(const char* call, unsigned int index);
    // The one road of enable_state and disable_state; `call` names the operation in a refusal.
    bool switch_named_state(const char* call, const char* name, bool on);

    // ---- GUI draw back end ----
    void imgui_render_draw_lists(ImDrawData* data, bool gl3);
    // The GUI's blend, depth, scissor, viewport, program and vertex set-up for a frame of the
    // given framebuffer size; again after a reset marker.
    void imgui_apply_render_state(ImDrawData* data, int fb_width, int fb_height, bool gl3);
    // The list's vertices and indices where the draw reads them: the streamed buffers (GL 3)
    // or client arrays over the list's own memory (GL 2).
    void imgui_set_list_vertices(const ImDrawList* list, bool gl3);
    // What a GUI frame left, in the state cache, so later draws bind what they need; the
    // texture is the one it left bound on unit 0, or 0 when that is not known to it.
    void imgui_record_left_state(unsigned int left_texture);

    // ---- A geometry core's own buffers ----
    // Its vertex buffer and vertex-array object go, its index buffer stays; the next upload
    // makes new ones.
    void release_gcore_vertex_buffer(GeometryCore* core);
};

}  // namespace vyk
