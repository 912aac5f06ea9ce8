/*
 * Fills the renderer's table of GL entry points for the current context. init gathers the
 * context's version, profile and extensions, then expands the function list into one lookup per
 * entry; an entry the context does not offer becomes null without asking the platform. Each lookup
 * can be reported to the log and to standard output, as a global flag decides.
 */
#include "core/renderer_gl/gl_functions.h"

#include <cstdio>
#include <cstring>

#include "core/base/log_mgr.h"
#include "core/renderer_gl/opengl_extension_list.h"
#include "platform/platform_gl.h"

namespace vyk {

std::atomic<bool> g_VYK_display_gl_func_ptr{false};

namespace {

void report_lookup(const char* name, const void* address)
{
    if (!g_VYK_display_gl_func_ptr)
        return;
    // snprintf cuts a longer line to 255 characters and the closing zero.
    char text[256];
    snprintf(text, sizeof text, address ? "OpenGL function pointer - %s FETCHED OK."
                                        : "OpenGL function pointer - %s NOT AVAILABLE!",
             name);
    LogMgr::get()->tracef("%s", text);
    printf("\n%s", text);
    fflush(stdout);
}

// What decides which entry points a context offers.
struct ContextOffer {
    int version = 0;
    bool core = false;
    OpenGLExtensionList extensions;

    // Legacy entries are refused in a core context even if an extension lists them. Otherwise a
    // high enough version or the extension is enough; a needed_version of 0 leaves the extension
    // alone to decide, and 0 with a null extension is refused.
    bool offers(int needed_version, const char* extension, bool legacy) const
    {
        if (legacy && core)
            return false;
        return (needed_version > 0 && version >= needed_version) ||
               (extension && extensions.contains(extension));
    }
};

void* resolve(const ContextOffer& offer, const char* name, int version, const char* extension,
              bool legacy)
{
    // The offer is tested first because a platform lookup may return an address even for a
    // function the context does not support.
    if (offer.offers(version, extension, legacy))
        return _VYK_get_proc_address(name);
    report_lookup(name, nullptr);
    return nullptr;
}

}  // namespace

void* _VYK_get_proc_address(const char* name)
{
    if (!name)
        return nullptr;
    void* address = platform::gl_get_proc_address(name);
    report_lookup(name, address);
    return address;
}

VYK_Renderer_OpenGL_Func::VYK_Renderer_OpenGL_Func() { clear(); }

void VYK_Renderer_OpenGL_Func::clear()
{
    initialized = false;
#define VYK_GL_FUNCTION(type, name, version, extension) name = nullptr;
#include "core/renderer_gl/gl_functions.def"
}

// Needs the context to be current on the calling thread, since the version, the profile, the
// extensions and the addresses are those of that context.
bool VYK_Renderer_OpenGL_Func::init(bool log)
{
    // Set before the first lookup, because report_lookup reads it; it also stays in force for
    // later calls of _VYK_get_proc_address.
    g_VYK_display_gl_func_ptr = log;
    ContextOffer offer;
    offer.version = gl_current_context_version();
    offer.core = gl_current_context_is_core();
    offer.extensions.append_from_current_context();

    // The patch-vertex entry comes first, then the table's order: the order of the report.
#define VYK_GL_FUNCTION(type, name, version, extension)                                     \
    if (strcmp(#name, "glPatchParameteri") == 0)                                            \
        name = reinterpret_cast<type>(resolve(offer, #name, version, extension, false));
#include "core/renderer_gl/gl_functions.def"
// The second pass skips the entry already resolved, so that it is not looked up and reported
// twice.
#define VYK_GL_FUNCTION(type, name, version, extension)                                     \
    if (strcmp(#name, "glPatchParameteri") != 0)                                            \
        name = reinterpret_cast<type>(resolve(offer, #name, version, extension, false));
#define VYK_GL_LEGACY_FUNCTION(type, name, version, extension)                              \
    name = reinterpret_cast<type>(resolve(offer, #name, version, extension, true));
#include "core/renderer_gl/gl_functions.def"
    // Says that the lookups were made, not that they succeeded: an entry the context lacks is
    // null, so optional ones need a test before the call.
    initialized = true;
    return true;
}

}  // namespace vyk
