// The engine window of a host window, made on the window's render thread: the renderer check,
// the engine window on the window's view, its place in the scene, and for OpenGL the context
// version check, the tweak bars, the swap interval and the OpenGL information in the log.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/demo.h"
#include "app/structures.h"
#include "app/window_structure.h"
#include "core/base/utils.h"
#include "core/engine/utils_plugins.h"
#include "core/foundation/renderer.h"
#include "host/core/app_engine.h"
#include "host/core/twbar.h"

namespace {

// Error texts keep the size the window shell's message boxes were made for.
const size_t ERROR_MESSAGE_SIZE = 128;
const size_t CAP_LINE_SIZE = 256;
const char* const APP_NAME_GLINFO = "Zorvane";
const char* const STARS = "*****************************************";
const char* const RULE = "=========================================================";

// The capabilities the short form of the OpenGL information lists, in its order.
const char* const QUICK_CAPS[] = {
    "GL_MAX_VERTEX_ATTRIBS",         "GL_MAX_VERTEX_UNIFORM_COMPONENTS",
    "GL_MAX_FRAGMENT_UNIFORM_COMPONENTS", "GL_MAX_VARYING_FLOATS",
    "GL_MAX_TEXTURE_SIZE",           "GL_MAX_VIEWPORT_DIMS",
    "GL_MAX_TEXTURE_IMAGE_UNITS",    "GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS",
};

// Formatted into the window's error text (cut to the buffer) and logged at error level.
void fail_with(QOZAPP_Window* window, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void fail_with(QOZAPP_Window* window, const char* format, ...)
{
    char text[ERROR_MESSAGE_SIZE] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    window->error_message = text;
    QOZ->tracef_error("%s", text);
}

// "  NAME: v1" and each further value that is not 0; nothing when the renderer does not know
// the capability.
void log_opengl_cap(QOZAPP_Window* window, const char* name)
{
    if (!window || !name || !window->renderer)
        return;
    int values[4] = {0, 0, 0, 0};
    if (!window->renderer->capability_get_4i(name, &values[0], &values[1], &values[2],
                                              &values[3]))
        return;
    char line[CAP_LINE_SIZE] = {};
    size_t length = static_cast<size_t>(snprintf(line, sizeof line, "  %s: %d", name, values[0]));
    for (int i = 1; i < 4 && length < sizeof line; ++i) {
        if (values[i] != 0)
            length += static_cast<size_t>(
                snprintf(line + length, sizeof line - length, " %d", values[i]));
    }
    QOZ->tracef("%s", line);
}

void log_opengl_strings(vyk::Renderer* renderer, void (qoz::AppEngine::*out)(const char*, ...),
                        int major, int minor)
{
    (QOZ->*out)("GL_RENDERER: %s", renderer->get_renderer_model());
    (QOZ->*out)("GL_VENDOR: %s", renderer->get_renderer_vendor());
    (QOZ->*out)("GL_VERSION: %s", renderer->get_api_version());
    (QOZ->*out)("GL_SHADING_LANGUAGE_VERSION: %s", renderer->get_shading_language_version());
    (QOZ->*out)("OpenGL version detected: %d.%d", major, minor);
}

void log_opengl_info(QOZAPP_Window* window, int major, int minor)
{
    vyk::Renderer* renderer = window->renderer;
    const size_t extensions = renderer->get_num_opengl_extensions(window->render_window);
    if (G.glinfo) {
        QOZ->simple_tracef("%s", STARS);
        QOZ->simple_tracef("%s - GLinfo", APP_NAME_GLINFO);
        QOZ->simple_tracef("%s", STARS);
        QOZ->simple_tracef("%s", RULE);
        QOZ->simple_tracef("%s", "OpenGL information:");
        QOZ->simple_tracef("%s", RULE);
        log_opengl_strings(renderer, &qoz::AppEngine::simple_tracef, major, minor);
        QOZ->simple_tracef("OpenGL extensions: %lu", static_cast<unsigned long>(extensions));
        for (size_t i = 0; i < extensions; ++i) {
            if (const char* extension = renderer->get_opengl_extension(window->render_window, i))
                QOZ->simple_tracef("<li>%s</li>", extension);
        }
        QOZ->tracef("%s", "OpenGL hardware limits:");
        const size_t caps = renderer->capability_get_num();
        for (size_t i = 0; i < caps; ++i)
            log_opengl_cap(window, renderer->capability_get_name(i));
        return;
    }
    QOZ->tracef("%s", "Quick OpenGL information (use /glinfo for more limits):");
    log_opengl_strings(renderer, &qoz::AppEngine::tracef, major, minor);
    QOZ->tracef("OpenGL extensions: %lu", static_cast<unsigned long>(extensions));
    QOZ->tracef("%s", "OpenGL hardware limits:");
    for (const char* cap : QUICK_CAPS)
        log_opengl_cap(window, cap);
}

// The OpenGL part of the set-up; false when the context is older than the scene asks.
bool init_opengl(QOZAPP_Window* window)
{
    vyk::Renderer* renderer = window->renderer;
    const bool es = renderer->is_opengl_es();
    if (window->gl_debug_profile)
        renderer->init_debug_callback(nullptr, nullptr);
    int major = 0, minor = 0;
    renderer->get_opengl_version(&major, &minor);
    QOZ->tracef(es ? "%s - demo started with an OpenGL ES %d.%d context."
                   : "%s - demo started with an OpenGL %d.%d context.",
                window->get_title(), major, minor);

    if (G.opengl_support_check &&
        !renderer->is_opengl_version_supported(window->gl_version_major,
                                               window->gl_version_minor)) {
        // The engine window stays: the render thread cleans it up.
        fail_with(window,
                  "%s - this demo requires OpenGL %d.%d - your system supports only OpenGL "
                  "%d.%d. Demo aborted.",
                  window->get_title(), window->gl_version_major, window->gl_version_minor, major,
                  minor);
        return false;
    }

    qoz_twbar_init(window->gl_core_profile && major >= 3);

    // The swap interval is always off here; the window's vsync only reaches the engine
    // window's making.
    if (renderer->render_window_vsync(window->render_window, false))
        QOZ->tracef_debug("Window %s - VSYNC %s (xxx_SwapInterval_xxx available).",
                          window->get_name(), "disabled");
    else
        QOZ->tracef_debug("Window %s - Unable to set VSYNC, xxx_SwapInterval_xxx NOT available.",
                          window->get_name());

    log_opengl_info(window, major, minor);

    const unsigned int error = renderer->get_opengl_error(false, nullptr);
    if (error != 0)
        QOZ->tracef_debug("Demo init 3D window - OpenGL error: 0x%X (%s).", error,
                          renderer->opengl_error_code_to_str(error));
    return true;
}

}  // namespace

bool QOZAPP_Demo::init_window3d(QOZAPP_Window* window)
{
    if (!window || !QOZ)
        return false;
    const std::string& type = window->renderer_type;
    if ((type == "Vulkan" && !vyk::utils::check_vulkan_support()) ||
        (type == "Direct3D12" && !vyk::utils::check_d3d12_support())) {
        fail_with(window, "Renderer (%s) is not supported - unable to initialize the 3d window %s.",
                  type.c_str(), window->get_name());
        return false;
    }

    window->shared_window3d_id = QOZ->core3d_get_window3d_id(window->get_shared_wind3d_name());
    const int window3d_id = QOZ->core3d_create_window3d_v2(
        nullptr, nullptr, window->gl_view, false, window->shared_window3d_id, window->width,
        window->height, window->color_bits, window->depth_bits, window->msaa,
        window->gl_version_major, window->gl_version_minor, window->gl_core_profile,
        window->gl_debug_profile, window->sw_renderer, window->vsync, window->gpu_index, nullptr);
    if (window3d_id == 0) {
        fail_with(window, "%s - Unable to initialize the 3d window %s (renderer type: %s).",
                  get_name(), window->get_name(), type.c_str());
        return false;
    }
    window->window3d_id.store(window3d_id, std::memory_order_release);
    QOZ->core3d_connect_window3d_with_scene3d(window3d_id, window->scene_window_index);
    window->renderer = QOZ->core3d_get_renderer(window3d_id);
    window->render_window = QOZ->core3d_get_render_window(window3d_id);
    window->renderer_gpu = QOZ->core3d_get_renderer_gpu(window3d_id);

    const std::string plugin = window->renderer && window->renderer->get_name()
                                   ? window->renderer->get_name()
                                   : "";
    if (plugin == "OpenGL")
        return init_opengl(window);
    if (plugin == "Direct3D12")
        QOZ->tracef("%s - demo started with a Direct3D 12 context.", window->get_title());
    else if (plugin == "Vulkan")
        QOZ->tracef("%s - demo started with a Vulkan context.", window->get_title());
    return true;
}
