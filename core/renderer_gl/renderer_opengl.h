// The OpenGL renderer, made in-process by the kernel for each window that asks for one, and used
// only on the thread where that window's context is current (so it takes no lock).
//
// Its operations are spread over one source file per family (renderer_opengl_<family>.cpp), all
// sharing the renderer's GL state in renderer_opengl_state.h. Families not implemented yet keep
// the do-nothing answers of vyk::NullRenderer.
#pragma once

#include <cstddef>

#include "core/foundation/null_renderer.h"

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

    // ---- Textures ----
    // Loads make the unit asked for active (the last unit when it is past the end), record the
    // new name there and leave the renderer's active unit alone. A load of loaded data does
    // nothing and succeeds. Every layer of a 2D array, and every cube face, must have the size
    // (and a layer the format) of the first.
    bool texture_2d_init_from_color_render_target(RendererGpu* gpu, TextureData* texture,
                                                  GpuRenderTarget* target, size_t index) override;
    bool texture_2d_init_from_depth_render_target(RendererGpu* gpu, TextureData* texture,
                                                  GpuRenderTarget* target) override;
    bool texture_2d_array_load(RendererGpu* gpu, TextureData* texture, size_t unit) override;
    bool texture_load(RendererGpu* gpu, TextureData* texture, size_t unit) override;
    // A name adopted from a render target is forgotten, not deleted: the target deletes it.
    bool texture_unload(TextureData* texture) override;
    bool texture_1d_load(TextureData* texture, size_t unit) override;
    // The updates write into the texture bound to their target on the active unit. The two
    // that send the texture's own pixels send the region's texels of the CPU image, and refuse
    // a region outside it or a texture without pixels they can send.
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
    void set_texture1d_state(bool on) override;
    void set_texture2d_state(bool on) override;
    void set_texture3d_state(bool on) override;
    void set_texture_cube_state(bool on) override;
    void set_texture_state(TextureData* texture, bool on) override;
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
};

}  // namespace vyk
