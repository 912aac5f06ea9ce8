// The script API's text through the text plug-in: each function hands one operation of the
// plug-in the current window's renderer and the text object or GPU program it names there.
#include "core/foundation/node_type.h"
#include "core/gpu/gpu_program.h"
#include "core/plugin_api/freetype_gl_plugin_interface.h"
#include "core/scene/font.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_font_common.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::FreeTypeGLPluginInterface;

// The plug-in with the current window and its renderer: all three, or nothing to work with.
struct TextTarget {
    FreeTypeGLPluginInterface* plugin = nullptr;
    qoz::Window3D* window = nullptr;
    vyk::Renderer* renderer = nullptr;

    explicit operator bool() const { return plugin && window && renderer; }

    // Null for an id that names no font node, or no GPU program, of the window: the plug-in
    // takes null as no object.
    vyk::Font* text_object(int id) const
    {
        return capi::node_in_as<vyk::Font>(window, id, vyk::NODE_TYPE_FONT);
    }
    vyk::GpuProgram* program(int id) const
    {
        return capi::node_in_as<vyk::GpuProgram>(window, id, vyk::NODE_TYPE_GPU_PROGRAM);
    }
};

TextTarget text_target()
{
    FreeTypeGLPluginInterface* plugin = capi::text_plugin();
    if (!plugin || !capi::core())
        return {};
    qoz::Window3D* window = capi::window(0);
    return {plugin, window, window ? window->get_renderer() : nullptr};
}

// The plug-in's answer as 1 or 0; 0 without plug-in, core, window or renderer.
template <class Call>
int with_text(Call call)
{
    const TextTarget target = text_target();
    return target && call(*target.plugin, target) ? 1 : 0;
}

}  // namespace

// ---- Fonts ----

QOZ_API int qoz_utils_ftgl_font_load(int* font_id, const char* filename, float pixel_size,
                                     unsigned long atlas_width, unsigned long atlas_height,
                                     int render_mode, float outline_thickness)
{
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        // No plug-in is asked to open a file without a name: a failed load.
        const int id = filename ? plugin.font_load(target.renderer, filename, pixel_size,
                                                   atlas_width, atlas_height, render_mode,
                                                   outline_thickness)
                                : 0;
        // Written also when the load failed: the script then holds 0, not an old id.
        if (font_id)
            *font_id = id;
        return id > 0;
    });
}

QOZ_API int qoz_utils_ftgl_font_kill(int font_id)
{
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.font_kill(target.renderer, font_id);
    });
}

QOZ_API int qoz_utils_ftgl_font_killall()
{
    return with_text([](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.killall_resources(target.renderer);
    });
}

// ---- Text objects ----

QOZ_API int qoz_utils_ftgl_text2d_init(int* text_id, int font_id, const char* vertex_format)
{
    if (font_id == 0) {
        if (text_id)
            *text_id = 0;
        return 0;
    }
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        vyk::Font* font = capi::font_of(capi::create_font_node(*target.window));
        if (!font)
            return false;
        // Kept whatever the plug-in answers: for a font it does not know, the node stays as a
        // plain font node that the plug-in refuses from then on.
        plugin.text2d_init(font, font_id, vertex_format);
        if (text_id)
            *text_id = font->getid();
        return true;
    });
}

// The text object is its font node: the plug-in frees its texts, then the node goes as a
// script's kill of it would take it.
QOZ_API int qoz_utils_ftgl_text2d_cleanup(int text_id)
{
    const int cleaned = with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text2d_cleanup(target.renderer, target.text_object(text_id));
    });
    return cleaned && qoz_node_kill(0, text_id) ? 1 : 0;
}

QOZ_API int qoz_utils_ftgl_text2d_add(int text_id, float x, float y, float r, float g, float b,
                                      float a, const char* text)
{
    if (!text)
        return 0;
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text2d_add(target.text_object(text_id), x, y, r, g, b, a, text);
    });
}

QOZ_API int qoz_utils_ftgl_text3d_add(int text_id, float x, float y, float z, float r, float g,
                                      float b, float a, const char* text)
{
    if (!text)
        return 0;
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text3d_add(target.text_object(text_id), x, y, z, r, g, b, a, text);
    });
}

QOZ_API int qoz_utils_ftgl_text2d_clear(int text_id)
{
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text2d_clear(target.renderer, target.text_object(text_id));
    });
}

// ---- Drawing ----

QOZ_API int qoz_utils_ftgl_text2d_render(int text_id)
{
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text2d_render(target.renderer, target.text_object(text_id));
    });
}

QOZ_API int qoz_utils_ftgl_text2d_render_setup(int gpu_program_id)
{
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text2d_render_setup(target.renderer, target.program(gpu_program_id));
    });
}

QOZ_API int qoz_utils_ftgl_text2d_render_draw(int text_id, int gpu_program_id)
{
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text2d_render_draw(target.renderer, target.text_object(text_id),
                                         target.program(gpu_program_id));
    });
}

QOZ_API int qoz_utils_ftgl_text2d_render_finish()
{
    return with_text([](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.text2d_render_finish(target.renderer);
    });
}

// ---- Demo ----

QOZ_API int qoz_utils_ftgl_demo_start(const char* font_filename)
{
    if (!font_filename)
        return 0;
    return with_text([=](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.demo_start(target.renderer, font_filename);
    });
}

QOZ_API int qoz_utils_ftgl_demo_stop()
{
    return with_text([](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.demo_stop(target.renderer);
    });
}

QOZ_API int qoz_utils_ftgl_demo_render()
{
    return with_text([](FreeTypeGLPluginInterface& plugin, const TextTarget& target) {
        return plugin.demo_render(target.renderer);
    });
}
