/*
 * Takes a snapshot of OpenGL driver facts through the renderer and answers later questions from
 * memory, without asking the renderer again. init copies the identity texts and version numbers,
 * rebuilds the extension table when a window is given, and fills limits_ row by row from LIMITS.
 * The two arrays are tied by index: capability_4i finds a name in LIMITS and reads the same row of
 * limits_. The extension table is a heap block owned by the object and released through
 * free_extensions, which init and the destructor both use.
 */
#include "plugins/gpumon/gpu_monitor_opengl_info.h"

#include <cstring>

#include "core/foundation/renderer.h"

// File-local names, kept apart from the library's other files in its unity batches.
namespace gpu_monitor_opengl_info {

// The values count picks the query form in init and the number of slots copied out in
// capability_4i, so it must not exceed the 3 slots of a limits_ row.
struct Limit {
    const char* name;
    int values;  // 3 for the compute limits, 1 for every other
};

// The order is the snapshot's: the database submission reads these by name.
const Limit LIMITS[GpuMonitorOpenGLInfo::NUM_LIMITS] = {
    {"GL_MAX_COMPUTE_WORK_GROUP_COUNT", 3},
    {"GL_MAX_COMPUTE_WORK_GROUP_SIZE", 3},
    {"GL_MAX_VIEWPORT_DIMS", 1},
    {"GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS", 1},
    {"GL_MAX_COLOR_ATTACHMENTS", 1},
    {"GL_MAX_DRAW_BUFFERS", 1},
    {"GL_MAX_TEXTURE_SIZE", 1},
    {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", 1},
    {"GL_MAX_ARRAY_TEXTURE_LAYERS", 1},
    {"GL_MAX_VERTEX_STREAMS", 1},
    {"GL_MAX_GEOMETRY_SHADER_INVOCATIONS", 1},
    {"GL_MAX_PATCH_VERTICES", 1},
    {"GL_MAX_TESS_GEN_LEVEL", 1},
    {"GL_MAX_TRANSFORM_FEEDBACK_BUFFERS", 1},
    {"GL_MAX_FRAMEBUFFER_WIDTH", 1},
    {"GL_MAX_FRAMEBUFFER_HEIGHT", 1},
    {"GL_MAX_FRAMEBUFFER_LAYERS", 1},
    {"GL_MAX_FRAMEBUFFER_SAMPLES", 1},
    {"GL_MAX_WIDTH", 1},
    {"GL_MAX_HEIGHT", 1},
    {"GL_MAX_DEPTH", 1},
    {"GL_MAX_LAYERS", 1},
    {"GL_MAX_COMBINED_DIMENSIONS", 1},
    {"GL_MAX_VERTEX_ATTRIB_STRIDE", 1},
    {"GL_MAX_SAMPLES", 1},
    {"GL_MAX_SUBROUTINES", 1},
    {"GL_MAX_UNIFORM_BUFFER_BINDINGS", 1},
    {"GL_MAX_UNIFORM_BLOCK_SIZE", 1},
    {"GL_MAX_VERTEX_UNIFORM_BLOCKS", 1},
    {"GL_MAX_FRAGMENT_UNIFORM_BLOCKS", 1},
    {"GL_MAX_GEOMETRY_UNIFORM_BLOCKS", 1},
    {"GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS", 1},
    {"GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS", 1},
    {"GL_MAX_COMPUTE_UNIFORM_BLOCKS", 1},
    {"GL_MAX_COMBINED_UNIFORM_BLOCKS", 1},
    {"GL_MAX_SHADER_STORAGE_BLOCK_SIZE", 1},
    {"GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS", 1},
    {"GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS", 1},
    {"GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS", 1},
    {"GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS", 1},
    {"GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS", 1},
    {"GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS", 1},
    {"GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS", 1},
    {"GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS", 1},
    {"GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE", 1},
    {"GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS", 1},
    {"GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS", 1},
    {"GL_MAX_VERTEX_ATOMIC_COUNTERS", 1},
    {"GL_MAX_FRAGMENT_ATOMIC_COUNTERS", 1},
    {"GL_MAX_GEOMETRY_ATOMIC_COUNTERS", 1},
    {"GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS", 1},
    {"GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS", 1},
    {"GL_MAX_COMPUTE_ATOMIC_COUNTERS", 1},
    {"GL_MAX_CULL_DISTANCES", 1},
    {"GL_MAX_COMBINED_CLIP_AND_CULL_DISTANCES", 1},
};

// Names are compared on at most this many characters, the length the snapshot keeps.
const size_t NAME_COMPARED = 63;

// N is deduced from the destination array, so a plain pointer does not compile. At most N - 1
// characters go into the zeroed buffer, which keeps its last byte as terminator: a 64-byte
// extension row holds 63 characters. A null source leaves an empty text.
template <size_t N>
void keep_text(char (&to)[N], const char* from)
{
    memset(to, 0, N);
    if (from != nullptr)
        strncpy(to, from, N - 1);
}

}  // namespace gpu_monitor_opengl_info

namespace gmgl = gpu_monitor_opengl_info;

GpuMonitorOpenGLInfo::GpuMonitorOpenGLInfo()
{
    // These arrays have no initialiser in the class, unlike the other members; zeroing them makes
    // the texts empty and the limits 0 for reads made before init.
    memset(vendor_, 0, sizeof vendor_);
    memset(renderer_, 0, sizeof renderer_);
    memset(version_, 0, sizeof version_);
    memset(limits_, 0, sizeof limits_);
}

GpuMonitorOpenGLInfo::~GpuMonitorOpenGLInfo() { free_extensions(); }

void GpuMonitorOpenGLInfo::free_extensions()
{
    delete[] extensions_;
    // Pointer and count are reset together so that extension() cannot reach the freed table and a
    // repeated call deletes null, which does nothing.
    extensions_ = nullptr;
    num_extensions_ = 0;
}

bool GpuMonitorOpenGLInfo::init(vyk::Renderer* renderer, vyk::RenderWindow* window)
{
    if (renderer == nullptr && window == nullptr)
        return false;
    // A window alone has nothing to be asked through.
    if (renderer == nullptr)
        return true;
    gmgl::keep_text(vendor_, renderer->get_renderer_vendor());
    gmgl::keep_text(renderer_, renderer->get_renderer_model());
    gmgl::keep_text(version_, renderer->get_api_version());
    int major = 0;
    int minor = 0;
    renderer->get_opengl_version(&major, &minor);
    version_major_ = static_cast<uint32_t>(major);
    version_minor_ = static_cast<uint32_t>(minor);

    if (window != nullptr) {
        // The old table goes first: its pointer is overwritten just below, and a second init would
        // otherwise leak it.
        free_extensions();
        num_extensions_ = renderer->get_num_opengl_extensions(window);
        extensions_ = new char[num_extensions_][EXTENSION_SIZE]();
        for (size_t i = 0; i < num_extensions_; ++i)
            gmgl::keep_text(extensions_[i], renderer->get_opengl_extension(window, i));
    }

    for (size_t i = 0; i < NUM_LIMITS; ++i) {
        int32_t* value = limits_[i];
        if (gmgl::LIMITS[i].values == 3)
            renderer->capability_get_4i(gmgl::LIMITS[i].name, &value[0], &value[1], &value[2],
                                        nullptr);
        else
            renderer->capability_get_4i(gmgl::LIMITS[i].name, &value[0], nullptr, nullptr,
                                        nullptr);
    }
    return true;
}

const char* GpuMonitorOpenGLInfo::extension(size_t index) const
{
    if (extensions_ == nullptr || index >= num_extensions_)
        return nullptr;
    return extensions_[index];
}

bool GpuMonitorOpenGLInfo::capability_4i(const char* name, int* x, int* y, int* z, int* w) const
{
    int values[4] = {0, 0, 0, 0};
    for (size_t i = 0; name != nullptr && i < NUM_LIMITS; ++i) {
        // The table's names are all shorter than 63 characters, so the terminator takes part in
        // the comparison and a mere prefix such as "GL_MAX_DRAW" does not match
        // "GL_MAX_DRAW_BUFFERS".
        if (strncmp(name, gmgl::LIMITS[i].name, gmgl::NAME_COMPARED) != 0)
            continue;
        // Slots beyond the limit's own count stay 0: a stored GL_MAX_TEXTURE_SIZE of 16384 is
        // answered as 16384, 0, 0, 0.
        for (int v = 0; v < gmgl::LIMITS[i].values; ++v)
            values[v] = limits_[i][v];
        break;
    }
    int* outputs[4] = {x, y, z, w};
    for (int v = 0; v < 4; ++v) {
        if (outputs[v] != nullptr)
            *outputs[v] = values[v];
    }
    return true;
}
