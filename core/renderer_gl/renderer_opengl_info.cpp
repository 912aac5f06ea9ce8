// What the renderer answers about its context: identity strings and version, the capability
// list (named limits read once, then served from the list), direct state reads, GPU memory
// figures, query objects and GPU timers, and the plug-in's initialize and terminate.
#include <cstring>
#include <mutex>
#include <thread>

#include "core/base/log_mgr.h"
#include "core/renderer_gl/gl_state_reads.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "core/renderer_gl/renderer_opengl_state.h"

namespace vyk {

namespace {

// The two names are looked up in the context's extension list before a memory query is made; a
// context that lists neither gets 0 from those queries.
const char* const NVIDIA_MEMORY_INFO = "GL_NVX_gpu_memory_info";
const char* const AMD_MEMORY_INFO = "GL_ATI_meminfo";

// The first of the four ints that the memory-information queries answer.
GLint gl_first_of_four(GLenum name)
{
    // The GL_ATI_meminfo queries write four integers, so a single GLint here would be overrun.
    // Zeroed first, because a query the GL rejects leaves the array as it was and the answer is
    // then 0.
    GLint values[4] = {};
    glGetIntegerv(name, values);
    return values[0];
}

// Answers 0 without touching the GL when the extension is absent, so the AMD getters below that go
// through it need no check of their own.
GLint amd_memory_figure(const OpenGLExtensionList& extensions, GLenum name)
{
    return extensions.contains(AMD_MEMORY_INFO) ? gl_first_of_four(name) : 0;
}

// A GL constant next to its spelled name, so that a script's string can be turned into the number.
// The names are string literals and live as long as the program.
struct NamedConstant {
    const char* name;
    GLenum constant;
};

// The # operator takes the argument as written, before macro expansion, while the second use
// expands to the number: VYK_NAMED(GL_BLEND) gives the text "GL_BLEND" and the value of GL_BLEND.
#define VYK_NAMED(constant) {#constant, constant}

// In registration order: scripts see the capabilities by index in this order.
const NamedConstant BUILT_IN_CAPABILITIES[] = {
    VYK_NAMED(GL_MAX_SUBROUTINES),
    VYK_NAMED(GL_MAX_SUBROUTINE_UNIFORM_LOCATIONS),
    VYK_NAMED(GL_MAX_VERTEX_ATTRIBS),
    VYK_NAMED(GL_MAX_TEXTURE_SIZE),
    VYK_NAMED(GL_MAX_RECTANGLE_TEXTURE_SIZE),
    VYK_NAMED(GL_MAX_TEXTURE_IMAGE_UNITS),
    VYK_NAMED(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS),
    VYK_NAMED(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS),
    VYK_NAMED(GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS),
    VYK_NAMED(GL_MAX_ARRAY_TEXTURE_LAYERS),
    VYK_NAMED(GL_MAX_COLOR_ATTACHMENTS),
    VYK_NAMED(GL_MAX_DRAW_BUFFERS),
    VYK_NAMED(GL_MAX_VIEWPORT_DIMS),
    VYK_NAMED(GL_MAX_SAMPLES),
    VYK_NAMED(GL_MAX_VERTEX_STREAMS),
    VYK_NAMED(GL_MAX_GEOMETRY_SHADER_INVOCATIONS),
    VYK_NAMED(GL_MAX_PATCH_VERTICES),
    VYK_NAMED(GL_MAX_TESS_GEN_LEVEL),
    VYK_NAMED(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS),
    VYK_NAMED(GL_MAX_COMPUTE_WORK_GROUP_COUNT),
    VYK_NAMED(GL_MAX_COMPUTE_WORK_GROUP_SIZE),
    VYK_NAMED(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS),
    VYK_NAMED(GL_MAX_COMPUTE_SHARED_MEMORY_SIZE),
    VYK_NAMED(GL_MAX_FRAMEBUFFER_WIDTH),
    VYK_NAMED(GL_MAX_FRAMEBUFFER_HEIGHT),
    VYK_NAMED(GL_MAX_FRAMEBUFFER_LAYERS),
    VYK_NAMED(GL_MAX_FRAMEBUFFER_SAMPLES),
    VYK_NAMED(GL_MAX_WIDTH),
    VYK_NAMED(GL_MAX_HEIGHT),
    VYK_NAMED(GL_MAX_DEPTH),
    VYK_NAMED(GL_MAX_LAYERS),
    VYK_NAMED(GL_MAX_COMBINED_DIMENSIONS),
    VYK_NAMED(GL_MAX_VERTEX_ATTRIB_STRIDE),
    VYK_NAMED(GL_MIN_MAP_BUFFER_ALIGNMENT),
    VYK_NAMED(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT),
    VYK_NAMED(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT),
    VYK_NAMED(GL_TEXTURE_BUFFER_OFFSET_ALIGNMENT),
    VYK_NAMED(GL_MAX_UNIFORM_BUFFER_BINDINGS),
    VYK_NAMED(GL_MAX_UNIFORM_BLOCK_SIZE),
    VYK_NAMED(GL_MAX_VERTEX_UNIFORM_BLOCKS),
    VYK_NAMED(GL_MAX_FRAGMENT_UNIFORM_BLOCKS),
    VYK_NAMED(GL_MAX_GEOMETRY_UNIFORM_BLOCKS),
    VYK_NAMED(GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS),
    VYK_NAMED(GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS),
    VYK_NAMED(GL_MAX_COMPUTE_UNIFORM_BLOCKS),
    VYK_NAMED(GL_MAX_COMBINED_UNIFORM_BLOCKS),
    VYK_NAMED(GL_MAX_COMBINED_VERTEX_UNIFORM_COMPONENTS),
    VYK_NAMED(GL_MAX_COMBINED_GEOMETRY_UNIFORM_COMPONENTS),
    VYK_NAMED(GL_MAX_COMBINED_FRAGMENT_UNIFORM_COMPONENTS),
    VYK_NAMED(GL_MAX_GEOMETRY_OUTPUT_VERTICES),
    VYK_NAMED(GL_MAX_GEOMETRY_UNIFORM_COMPONENTS),
    VYK_NAMED(GL_MAX_GEOMETRY_TOTAL_OUTPUT_COMPONENTS),
    VYK_NAMED(GL_MAX_VERTEX_OUTPUT_COMPONENTS),
    VYK_NAMED(GL_MAX_GEOMETRY_INPUT_COMPONENTS),
    VYK_NAMED(GL_MAX_GEOMETRY_OUTPUT_COMPONENTS),
    VYK_NAMED(GL_MAX_FRAGMENT_INPUT_COMPONENTS),
    VYK_NAMED(GL_MAX_COLOR_TEXTURE_SAMPLES),
    VYK_NAMED(GL_MAX_DEPTH_TEXTURE_SAMPLES),
    VYK_NAMED(GL_MAX_INTEGER_SAMPLES),
    VYK_NAMED(GL_MAX_DUAL_SOURCE_DRAW_BUFFERS),
    VYK_NAMED(GL_MAX_SHADER_STORAGE_BLOCK_SIZE),
    VYK_NAMED(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS),
    VYK_NAMED(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS),
    VYK_NAMED(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS),
    VYK_NAMED(GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS),
    VYK_NAMED(GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS),
    VYK_NAMED(GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS),
    VYK_NAMED(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS),
    VYK_NAMED(GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS),
    VYK_NAMED(GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE),
    VYK_NAMED(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS),
    VYK_NAMED(GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS),
    VYK_NAMED(GL_MAX_VERTEX_ATOMIC_COUNTERS),
    VYK_NAMED(GL_MAX_FRAGMENT_ATOMIC_COUNTERS),
    VYK_NAMED(GL_MAX_GEOMETRY_ATOMIC_COUNTERS),
    VYK_NAMED(GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS),
    VYK_NAMED(GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS),
    VYK_NAMED(GL_MAX_COMPUTE_ATOMIC_COUNTERS),
    VYK_NAMED(GL_MAX_CULL_DISTANCES),
    VYK_NAMED(GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES),
    VYK_NAMED(GL_SAMPLE_BUFFERS),
    VYK_NAMED(GL_SAMPLE_COVERAGE),
    VYK_NAMED(GL_SAMPLE_COVERAGE_VALUE),
    VYK_NAMED(GL_SAMPLES),
    VYK_NAMED(GL_MAX_VERTEX_UNIFORM_VECTORS),
    VYK_NAMED(GL_MAX_FRAGMENT_UNIFORM_VECTORS),
    VYK_NAMED(GL_MAX_VARYING_VECTORS),
    VYK_NAMED(GL_MAX_VERTEX_UNIFORM_COMPONENTS),
    VYK_NAMED(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS),
    VYK_NAMED(GL_MAX_VARYING_FLOATS),
    VYK_NAMED(GL_MAX_SHADER_COMPILER_THREADS_ARB),
};

// Read per index, for the three dimensions of a compute dispatch.
const char* const INDEXED_CAPABILITIES[] = {"GL_MAX_COMPUTE_WORK_GROUP_COUNT",
                                            "GL_MAX_COMPUTE_WORK_GROUP_SIZE"};

// The first four are switches that read as 0 or 1, the others names of bound objects, where 0
// means none. The texture binding is that of the active unit.
const NamedConstant RENDER_STATES[] = {
    VYK_NAMED(GL_CULL_FACE),
    VYK_NAMED(GL_BLEND),
    VYK_NAMED(GL_DEPTH_TEST),
    VYK_NAMED(GL_SCISSOR_TEST),
    VYK_NAMED(GL_ARRAY_BUFFER_BINDING),
    VYK_NAMED(GL_ELEMENT_ARRAY_BUFFER_BINDING),
    VYK_NAMED(GL_VERTEX_ARRAY_BINDING),
    VYK_NAMED(GL_TEXTURE_BINDING_2D),
    VYK_NAMED(GL_PROGRAM_PIPELINE_BINDING),
    VYK_NAMED(GL_CURRENT_PROGRAM),
};

// Names compared over at most 64 characters; any other name counts vertices.
const NamedConstant QUERY_TARGETS[] = {
    VYK_NAMED(GL_VERTICES_SUBMITTED_ARB),
    VYK_NAMED(GL_PRIMITIVES_SUBMITTED_ARB),
    VYK_NAMED(GL_VERTEX_SHADER_INVOCATIONS_ARB),
    VYK_NAMED(GL_TESS_CONTROL_SHADER_PATCHES_ARB),
    VYK_NAMED(GL_TESS_EVALUATION_SHADER_INVOCATIONS_ARB),
    VYK_NAMED(GL_GEOMETRY_SHADER_INVOCATIONS),
    VYK_NAMED(GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB),
    VYK_NAMED(GL_FRAGMENT_SHADER_INVOCATIONS_ARB),
    VYK_NAMED(GL_COMPUTE_SHADER_INVOCATIONS_ARB),
    VYK_NAMED(GL_CLIPPING_INPUT_PRIMITIVES_ARB),
    VYK_NAMED(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB),
    VYK_NAMED(GL_TIME_ELAPSED),
};

#undef VYK_NAMED

// Linear search, first match wins; null when nothing matches. `compared` decides how strict it is:
// the length of the name plus one takes in the terminator and asks for the whole name, whereas the
// bare length would let "GL_CULL" match "GL_CULL_FACE". The name must not be null, since strncmp
// reads it.
const NamedConstant* find_named(const NamedConstant* table, size_t count, const char* name,
                                size_t compared)
{
    for (size_t i = 0; i < count; ++i)
        if (strncmp(table[i].name, name, compared) == 0)
            return &table[i];
    return nullptr;
}

// Both query_start() and query_stop() translate through here, so the same kind string reaches the
// same target at both ends, the fallback included.
GLenum query_target(const char* name)
{
    const NamedConstant* found =
        find_named(QUERY_TARGETS, sizeof QUERY_TARGETS / sizeof QUERY_TARGETS[0], name, 64);
    return found ? found->constant : GL_VERTICES_SUBMITTED_ARB;
}

}  // namespace

// ---- Plug-in initialize and terminate ----

bool RendererOpenGL::initialize()
{
    // Held to the end of the call, so an initialize() and a terminate() on two threads run one
    // after the other and the second sees the flag the first left.
    std::lock_guard<std::mutex> turn(gl_->life_cycle);
    if (initialized_)
        return true;
    LogMgr::get()->tracef_debug("plugin %s (id=%d) - initialize()", get_name(), get_id());
    initialized_ = true;
    return true;
}

// True also when there was nothing to end; false means the call came from the wrong thread and
// changed nothing, so the owner can still terminate later.
bool RendererOpenGL::terminate()
{
    std::lock_guard<std::mutex> turn(gl_->life_cycle);
    if (!initialized_)
        return true;
    // The windows and GPUs of a started renderer belong to the thread that started it.
    const std::thread::id owner = gl_->owner_thread;
    // A default-constructed id stands for no recorded owner, and then any thread may terminate.
    if (owner != std::thread::id() && owner != std::this_thread::get_id())
        return false;
    // Both calls run with life_cycle locked. A std::mutex cannot be locked twice by one thread, so
    // nothing they reach may take it again.
    render_window_killall();
    renderer_gpu_killall();
    LogMgr::get()->tracef_debug("plugin %s (id=%d) - terminate()", get_name(), get_id());
    // Cleared after the windows and GPUs are gone; a later terminate() then returns at the top and
    // a later initialize() starts afresh.
    initialized_ = false;
    return true;
}

// ---- Identity and version ----

const char* RendererOpenGL::get_renderer_model() { return gl_text(GL_RENDERER); }
const char* RendererOpenGL::get_renderer_vendor() { return gl_text(GL_VENDOR); }
const char* RendererOpenGL::get_shading_language_version() { return gl_text(GL_SHADING_LANGUAGE_VERSION); }
const char* RendererOpenGL::get_renderer_gl_extensions_raw_string() { return gl_text(GL_EXTENSIONS); }
const char* RendererOpenGL::get_api_version() { return gl_text(GL_VERSION); }

// An OpenGL ES version text carries this phrase, while a desktop one starts with the number. No
// text, as without a context, answers false.
bool RendererOpenGL::is_opengl_es()
{
    const char* version = gl_text(GL_VERSION);
    return version && strstr(version, "OpenGL ES") != nullptr;
}

// Two sources in turn: the integer version queries where the context has them, else the GL_VERSION
// text. The out values are written on failure too, as 0 and 0.
bool RendererOpenGL::get_opengl_version(int* major_out, int* minor_out)
{
    int major = 0, minor = 0;
    // GL 2 contexts reject the version numbers with an error that would stay pending for the
    // next error report: only contexts whose version text says 3 or more are asked.
    if (gl_current_context_version() >= 30) {
        major = gl_int(GL_MAJOR_VERSION);
        minor = gl_int(GL_MINOR_VERSION);
    }
    if (major >= 2) {
        tracef_debug("OpenGL version - GL_MAJOR_VERSION: %d - GL_MINOR_VERSION: %d", major, minor);
    } else {
        const char* text = gl_text(GL_VERSION);
        if (text) {
            tracef_debug("OpenGL version - GL_VERSION: %s", text);
            // Tested whatever the integers said, while the two branches after it run only if they
            // gave nothing.
            if (strstr(text, "OpenGL ES 2")) {
                major = 2;
                minor = 0;
            } else if (major == 0 && strstr(text, "OpenGL ES 3")) {
                major = 3;
                minor = 0;
            } else if (major == 0 && strlen(text) >= 3) {
                // Desktop text starts with the number: "2.1 ..." gives '2' - '0' = 2 and, past the
                // dot, '1' - '0' = 1. The length test makes sure that text[2] is a character of
                // the text.
                major = text[0] - '0';
                minor = text[2] - '0';
            }
        }
    }
    if (major_out)
        *major_out = major;
    if (minor_out)
        *minor_out = minor;
    return major > 0;
}

// The minor number counts only when the majors are equal. A 4.3 context supports 3.3, as 4 > 3,
// but not 4.5, as 4 == 4 and 3 < 5. An undetermined version supports nothing.
bool RendererOpenGL::is_opengl_version_supported(int major, int minor)
{
    int context_major = 0, context_minor = 0;
    if (!get_opengl_version(&context_major, &context_minor))
        return false;
    return context_major > major || (context_major == major && context_minor >= minor);
}

// Answered from the renderer's stored state, without the GL queries that get_opengl_version()
// makes at every call.
int RendererOpenGL::get_api_version_major() { return gl_->gl_major; }
int RendererOpenGL::get_api_version_minor() { return gl_->gl_minor; }

bool RendererOpenGL::check_gl_extension(const char* name) { return check_opengl_extension(nullptr, name); }

// ---- Direct state reads ----

bool RendererOpenGL::get_render_state_1i(const char* name, int* value)
{
    if (!name || !value)
        return false;
    // The vertex-array and element-array bindings answer as if no object were parked.
    _release_parked_vertex_array();
    // The length plus one makes the match exact, terminator included.
    const NamedConstant* state =
        find_named(RENDER_STATES, sizeof RENDER_STATES / sizeof RENDER_STATES[0], name, strlen(name) + 1);
    // An unknown name is no state: answered without asking the GL, which would only raise an error.
    *value = state ? gl_int(state->constant) : 0;
    // Tells an unknown name from a state whose value is 0: both store 0 in *value.
    return state != nullptr;
}

int RendererOpenGL::get_max_texture_units() { return gl_int(GL_MAX_TEXTURE_UNITS); }

// Asks the GL past the capability list, so it answers even when no capability is registered.
int RendererOpenGL::get_max_texture_size() { return gl_int(GL_MAX_TEXTURE_SIZE); }

// The GL tells the 2D binding of the active unit alone, so the wanted unit is made active for one
// read and the former one is put back. Textures of other targets on the unit are not seen.
int RendererOpenGL::get_active_texture_binding(size_t unit)
{
    PFNGLACTIVETEXTUREPROC active_texture = gl_->func.glActiveTexture;
    // Stays 0 without glActiveTexture, or when the capability is not registered; the function then
    // answers 0 and leaves the active unit alone.
    int units = 0;
    if (active_texture)
        capability_get_4i("GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", &units, nullptr, nullptr, nullptr);
    // A unit past the context's last would leave the active unit unchanged and answer for it.
    if (units <= 0 || unit >= static_cast<size_t>(units))
        return 0;
    // The GL answers with the enum, GL_TEXTURE0 plus the unit, not with the bare number, so the
    // value goes back to glActiveTexture unchanged.
    const GLint previous = gl_int(GL_ACTIVE_TEXTURE);
    active_texture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    const GLint binding = gl_int(GL_TEXTURE_BINDING_2D);
    active_texture(static_cast<GLenum>(previous));
    return binding;
}

// Asks the GL rather than the renderer's own record, so it also sees a program bound through
// gl_gpu_program_bind(), which does not update ctx.current_program.
int RendererOpenGL::get_active_gpu_program() { return gl_int(GL_CURRENT_PROGRAM); }

bool RendererOpenGL::is_geometry_instancing_supported()
{
    // Both are needed: one draws the instances, the other makes an attribute advance per instance
    // instead of per vertex.
    return gl_->func.glDrawElementsInstancedARB && gl_->func.glVertexAttribDivisorARB;
}

float RendererOpenGL::get_max_texture_anisotropy()
{
    // Left at 0 when the context does not know the name.
    GLfloat value = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
    return value;
}

// ---- Capabilities ----

OpenGLCap* RendererOpenGL::capability_register(const char* name, int gl_constant)
{
    if (!name || !*name)
        return nullptr;
    // A name registered twice keeps its first record, with its index and any values already read;
    // the new constant is then ignored.
    OpenGLCap* known = capability_get(name);
    if (known)
        return known;
    std::unique_ptr<OpenGLCap> cap(new OpenGLCap);
    cap->gl_constant = static_cast<unsigned int>(gl_constant);
    cap->name = name;
    gl_->capabilities.push_back(std::move(cap));
    // Taken from the list because `cap` is empty after the move. The list holds pointers, so a
    // record stays at its address while the list grows, until unregister_all_capabilities().
    return gl_->capabilities.back().get();
}

OpenGLCap* RendererOpenGL::capability_get(const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (const std::unique_ptr<OpenGLCap>& cap : gl_->capabilities)
        if (cap->name == name)
            return cap.get();
    return nullptr;
}

// May be called again: known names are found and not added twice, so the indices stay the same.
bool RendererOpenGL::register_all_capabilities()
{
    for (const NamedConstant& entry : BUILT_IN_CAPABILITIES)
        capability_register(entry.name, static_cast<int>(entry.constant));
    for (const char* name : INDEXED_CAPABILITIES) {
        // Not null because both indexed names are also in BUILT_IN_CAPABILITIES, registered just
        // above. A name added to the indexed table must be added there as well, or the next line
        // dereferences null.
        OpenGLCap* cap = capability_get(name);
        cap->indexed = true;
        cap->component_count = 3;
    }
    return true;
}

bool RendererOpenGL::unregister_all_capabilities()
{
    // Destroys the records: pointers from capability_register() and capability_get(), and names
    // from capability_get_name(), dangle from here on. The values read go too, so capabilities
    // registered again are read again.
    gl_->capabilities.clear();
    return true;
}

size_t RendererOpenGL::capability_get_num() { return gl_->capabilities.size(); }

const char* RendererOpenGL::capability_get_name(size_t index)
{
    // The text belongs to the record; the caller must not free it or keep it past
    // unregister_all_capabilities().
    return index < gl_->capabilities.size() ? gl_->capabilities[index]->name.c_str() : nullptr;
}

bool RendererOpenGL::capability_is_registered(const char* name) { return capability_get(name) != nullptr; }

// The first request for a name reads the GL, so it needs a current context; later ones copy the
// stored values. A value that changes in the GL afterwards still answers as first read.
bool RendererOpenGL::capability_get_4i(const char* name, int* x, int* y, int* z, int* w)
{
    OpenGLCap* cap = capability_get(name);
    if (!cap)
        return false;
    if (!cap->read) {
        // Room for constants that answer more than four values; only four are kept.
        GLint values[64] = {};
        if (cap->indexed) {
            PFNGLGETINTEGERI_VPROC get_indexed = gl_->func.glGetIntegeri_v;
            // Leaves before the record is marked as read, so a later call tries again.
            if (!get_indexed)
                return false;
            // With a component count of 3, indices 0 to 2 fill the first three values and the
            // fourth stays 0. Asking for an index beyond the last dimension would raise a GL
            // error.
            for (int i = 0; i < cap->component_count && i < 4; ++i)
                get_indexed(cap->gl_constant, static_cast<GLuint>(i), &values[i]);
        } else {
            // Entries the GL does not write stay 0: a single limit of 16384 is kept as 16384, 0,
            // 0, 0.
            glGetIntegerv(cap->gl_constant, values);
        }
        for (int i = 0; i < 4; ++i)
            cap->int_values[i] = values[i];
        cap->read = true;
    }
    // A null output is skipped, so a caller can ask for one component, as
    // get_active_texture_binding() does.
    int* outputs[4] = {x, y, z, w};
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = cap->int_values[i];
    return true;
}

// ---- GPU memory ----

// The figures are asked for only when the driver names the extension: without it the query
// raises an error that the script's next error read would take for its own.
int RendererOpenGL::get_gpu_memory_total_available_kb_nv()
{
    if (!gl_->extensions.contains(NVIDIA_MEMORY_INFO))
        return 0;
    return gl_int(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX);
}

int RendererOpenGL::get_gpu_memory_current_available_kb_nv()
{
    if (!gl_->extensions.contains(NVIDIA_MEMORY_INFO))
        return 0;
    return gl_int(GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX);
}

int RendererOpenGL::get_gpu_memory_usage_kb_nv()
{
    // For example 8388608 kB in total less 6291456 available is 2097152 kB in use. Without the
    // extension both figures are 0, and so is the difference.
    return get_gpu_memory_total_available_kb_nv() - get_gpu_memory_current_available_kb_nv();
}

int RendererOpenGL::get_gpu_total_physical_memory_amd() { return amd_memory_figure(gl_->extensions, 0x87FE); }

int RendererOpenGL::get_gpu_memory_usage_kb_amd()
{
    return get_gpu_memory_total_available_kb_amd(0) - get_gpu_free_texture_memory_amd();
}

int RendererOpenGL::get_gpu_free_texture_memory_amd()
{
    // The first of the four values is the free memory of the whole pool, in kB; the others, such
    // as the largest free block, are dropped.
    return amd_memory_figure(gl_->extensions, GL_TEXTURE_FREE_MEMORY_ATI);
}

int RendererOpenGL::get_gpu_free_vbo_memory_amd()
{
    return amd_memory_figure(gl_->extensions, GL_VBO_FREE_MEMORY_ATI);
}

int RendererOpenGL::get_gpu_free_renderbuffer_memory_amd()
{
    return amd_memory_figure(gl_->extensions, GL_RENDERBUFFER_FREE_MEMORY_ATI);
}

// ---- Queries and GPU timers: nothing happens, and 0 or false is answered, without the
// query entry points ----

unsigned int RendererOpenGL::query_create()
{
    // The GL hands out no query named 0, so 0 can stand for "no query".
    GLuint id = 0;
    if (gl_->func.glGenQueries)
        gl_->func.glGenQueries(1, &id);
    return id;
}

void RendererOpenGL::query_kill(unsigned int id)
{
    if (gl_->func.glDeleteQueries)
        gl_->func.glDeleteQueries(1, &id);
}

// True means that the call was made, not that the GL accepted it: a second query begun on a target
// that already has one running is rejected there.
bool RendererOpenGL::query_start(unsigned int id, const char* kind)
{
    if (!kind || !gl_->func.glBeginQuery)
        return false;
    gl_->func.glBeginQuery(query_target(kind), id);
    return true;
}

// The id is not needed, since the GL ends whichever query runs on the target. The kind must
// therefore be the one given to query_start().
bool RendererOpenGL::query_stop(unsigned int /*id*/, const char* kind)
{
    if (!kind || !gl_->func.glEndQuery)
        return false;
    gl_->func.glEndQuery(query_target(kind));
    return true;
}

// Does not wait for the GPU, so a script can poll it each frame before asking for the result.
bool RendererOpenGL::query_is_available(unsigned int id)
{
    GLuint available = 0;
    if (gl_->func.glGetQueryObjectuiv)
        gl_->func.glGetQueryObjectuiv(id, GL_QUERY_RESULT_AVAILABLE, &available);
    return available != 0;
}

// Waits until the GPU has finished the query if the result is not ready; query_is_available()
// tells beforehand whether it would.
unsigned int RendererOpenGL::query_get(unsigned int id)
{
    GLuint result = 0;
    if (gl_->func.glGetQueryObjectuiv)
        gl_->func.glGetQueryObjectuiv(id, GL_QUERY_RESULT, &result);
    return result;
}

unsigned int RendererOpenGL::gpu_timer_begin()
{
    // Checked before query_create(), so no query object is made that could not be started.
    if (!gl_->func.glBeginQuery)
        return 0;
    const unsigned int id = query_create();
    // One query at a time can run on GL_TIME_ELAPSED, so timers cannot be nested, nor overlap a
    // query_start() of that kind.
    gl_->func.glBeginQuery(GL_TIME_ELAPSED, id);
    return id;
}

void RendererOpenGL::gpu_timer_end(unsigned int /*id*/)
{
    if (gl_->func.glEndQuery)
        gl_->func.glEndQuery(GL_TIME_ELAPSED);
}

// To be called after gpu_timer_end(), and once per timer, because the query is deleted with the
// reading. The time is in nanoseconds, of which 32 bits hold about 4.29 seconds.
unsigned int RendererOpenGL::gpu_timer_read(unsigned int id)
{
    const unsigned int elapsed = query_get(id);
    query_kill(id);
    return elapsed;
}

}  // namespace vyk
