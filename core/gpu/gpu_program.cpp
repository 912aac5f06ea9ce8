/*
 * Loads shader stages from memory or files, hands them to the renderer to compile, and forwards
 * uniforms and queries. Each file loader reads the whole file and ends in a memory loader; the
 * one-file form is cut into sections that go through shader_load_from_memory one by one. The
 * GpuProgramData record created with the node is the shared state: renderer calls about the
 * program take it, and the loaders put stage results and source copies in it. Without a renderer,
 * loads and queries fail with false, -1, 0 or 0xFFFFFFFF, while uniform values go into the record
 * instead.
 */
#include "core/gpu/gpu_program.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/base/vec2.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/renderer.h"
#include "core/foundation/uniform_place.h"
#include "core/foundation/uniform_value.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/gpu_program_data.h"

namespace vyk {

namespace {

// Stage values index fixed arrays of NUM_STAGES entries, so a value cast from outside the enum has
// to be stopped here before it is used as an index.
bool is_program_stage(int stage) { return stage >= 0 && stage < GpuProgramData::NUM_STAGES; }

// The stage names of this class's messages and of the joined info log.
const char* stage_name(GPU_SHADER_TYPE stage)
{
    // Indexed by stage value, so the order must follow the enum. Index 6 has an empty name, the
    // same answer as for a stage out of range.
    static const char* const NAMES[GpuProgramData::NUM_STAGES] = {
        "Vertex",  "Pixel", "Geometry", "Tessellation control", "Tessellation evaluation",
        "Compute", "",      "Direct3D effect",
    };
    return is_program_stage(stage) ? NAMES[stage] : "";
}

// The stage names of the error line of a GLSL stage that does not compile: the program
// manager's words, which every program load goes through. Kept: tools match these texts. The
// manager words a Direct3D effect's failure itself.
const char* stage_error_name(GPU_SHADER_TYPE stage)
{
    static const char* const NAMES[] = {
        "Vertex", "Pixel", "Geometry", "Tessellation control", "Tessellation eval", "Compute",
    };
    // Null past the compute stage tells log_compile_error to write no line.
    return stage >= 0 && stage <= GPU_SHADER_TYPE_COMPUTE ? NAMES[stage] : nullptr;
}

// Explicit graphics APIs name the tessellation stages after their own terms.
const char* d3d_stage_name(Renderer* renderer, GPU_SHADER_TYPE stage)
{
    if (stage != GPU_SHADER_TYPE_TESS_CONTROL && stage != GPU_SHADER_TYPE_TESS_EVAL)
        return stage_name(stage);
    VYK_API3D api = renderer->get_api_type();
    bool control = stage == GPU_SHADER_TYPE_TESS_CONTROL;
    if (api == VYK_API3D_OPENGL || api == VYK_API3D_VULKAN)
        return control ? "Tessellation control" : "Tessellation evaluation";
    if (api == VYK_API3D_DIRECT3D12)
        return control ? "Hull" : "Domain";
    // With another API the two tessellation stages get an empty name, while the other stages keep
    // their usual one.
    return "";
}

// The one-file form's stage markers, in load order.
struct StageMarker {
    const char* text;
    GPU_SHADER_TYPE stage;
};
// Each row must stand at the index equal to its stage's value: load_from_memory looks up
// found[GPU_SHADER_TYPE_COMPUTE] and its vertex and pixel neighbours in an array filled in this
// order.
const StageMarker MARKERS[] = {
    {"[Vertex_Shader]", GPU_SHADER_TYPE_VERTEX},
    {"[Pixel_Shader]", GPU_SHADER_TYPE_PIXEL},
    {"[Geometry_Shader]", GPU_SHADER_TYPE_GEOMETRY},
    {"[TessControl_Shader]", GPU_SHADER_TYPE_TESS_CONTROL},
    {"[TessEval_Shader]", GPU_SHADER_TYPE_TESS_EVAL},
    {"[Compute_Shader]", GPU_SHADER_TYPE_COMPUTE},
};
// Sizes the arrays that run parallel to MARKERS and bounds the loops over it, so it has to change
// together with the number of rows.
constexpr int NUM_MARKERS = 6;

// The whole regular file and a terminating NUL; `size` is the file's size. False, with the
// file named in the log, when it is not a regular file or cannot be read.
bool read_shader_file(const std::string& program_name, const char* path,
                     std::vector<unsigned char>* content, unsigned long* size)
{
    if (!path)
        return false;
    const char* refusal = nullptr;
    bool read = utils::read_regular_file(path, content, &refusal);
    if (read) {
        try {
            // Adding one byte can make the vector reallocate, which may throw for a huge file;
            // that becomes an ordinary logged failure instead of an exception leaving the loader.
            content->push_back(0);
        } catch (const std::exception&) {
            refusal = "too large to hold in memory";
            read = false;
        }
    }
    if (!read) {
        const std::string what = "GPU program " + program_name + " - shader file";
        utils::log_unread_file(what.c_str(), path, refusal);
        return false;
    }
    *size = static_cast<unsigned long>(content->size() - 1);
    return true;
}

const char* shader_file_text(const std::vector<unsigned char>& content)
{
    // The result can be used as a C string only because read_shader_file has appended a NUL.
    return reinterpret_cast<const char*>(content.data());
}

// Null and an empty text both count as no log, so a stage that reported nothing prints nothing.
bool has_log(const char* log) { return log && log[0]; }

}  // namespace

// ---- Life cycle and identity ----

GpuProgram::GpuProgram() : data_(new GpuProgramData)
{
    // The default name carries the node's id: id 12 gives "GPU_program_12". set_name also writes
    // to the record, which the initializer list has already created.
    set_type(NODE_TYPE_GPU_PROGRAM);
    char name[64];
    snprintf(name, sizeof name, "GPU_program_%d", getid());
    set_name(name);
}

// Frees the CPU record without informing a renderer; the call to gpu_program_kill is made in
// _cleanup, which therefore belongs before destruction.
GpuProgram::~GpuProgram() { delete data_; }

// Keeps the record's name and id in step with the node's, so a rename has to go through here and
// not through Node::set_name alone.
void GpuProgram::set_name(const char* name)
{
    Node::set_name(name);
    data_->set_gpu_program_name(name);
    data_->set_gpu_program_id(getid());
}

bool GpuProgram::_cleanup(Renderer* renderer)
{
    // The renderer gets the record before free_data empties it. Without a renderer only the CPU
    // side is cleaned up.
    if (renderer)
        renderer->gpu_program_kill(data_);
    data_->free_data();
    return Resource::_cleanup(renderer);
}

int32_t GpuProgram::get_renderer_id() { return static_cast<int32_t>(data_->renderer_id); }

Thread* GpuProgram::get_thread_ptr() { return data_->get_thread_ptr(); }
Thread* GpuProgram::get_thread() { return data_->get_thread(); }
// Writes the flag directly; the loaders in this class do not set it themselves.
void GpuProgram::set_valid_state(bool valid) { data_->valid = valid; }
bool GpuProgram::is_valid() const { return data_->valid; }

// ---- Loading ----

bool GpuProgram::keep_source(GPU_SHADER_TYPE stage, const char* source, unsigned long length)
{
    // The length is an upper bound and may or may not count a terminator: "abc" with length 3 or 4
    // keeps 3 characters in a 4-byte copy.
    size_t kept = strnlen(source, length);
    char* copy = new (std::nothrow) char[kept + 1];
    if (!copy)
        return false;
    memcpy(copy, source, kept);
    copy[kept] = '\0';
    // The old text is deleted only once the new copy is complete. A failed allocation thus leaves
    // it in place, and `source` may even point into the old text.
    delete[] data_->stage_sources[stage];
    data_->stage_sources[stage] = copy;
    return true;
}

// Returns false so that a loader can fail in a single return statement. `format` must hold three
// %s, filled in order with the program's name, the stage name and the info log.
bool GpuProgram::stage_failed(GPU_SHADER_TYPE stage, const char* format, const char* name)
{
    data_->stage_loaded[stage] = false;
    const char* log = data_->get_shader_info_log(stage);
    // A copy: the program compiles on its render thread while live coding may rename it.
    if (has_log(log))
        LogMgr::get()->tracef_warning(format, copy_name().c_str(), name, log);
    return false;
}

// One line per failure, at error level: the compiler's log, behind the file it compiled when
// the source came from one.
void GpuProgram::log_compile_error(GPU_SHADER_TYPE stage)
{
    const char* log = data_->get_shader_info_log(stage);
    const char* stage_name = stage_error_name(stage);
    // A failure without a compiler log writes no line here; the caller still learns of it from the
    // false result.
    if (!has_log(log) || !stage_name)
        return;
    // A source from a file gives "... Vertex shader error: a.glsl: log"; an empty file name drops
    // both the name and its colon.
    const std::string& file = source_filenames_[stage];
    LogMgr::get()->tracef_error("GPU program %s - %s shader error: %s%s%s", copy_name().c_str(),
                                stage_name, file.c_str(), file.empty() ? "" : ": ", log);
}

bool GpuProgram::shader_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage,
                                         const char* source, unsigned long length)
{
    if (!renderer || !is_program_stage(stage) || !source)
        return false;
    if (!renderer->gpu_program_load_shader_from_memory(data_, stage, source, length)) {
        // The flag is cleared even if an earlier source for this stage had compiled, so a failed
        // reload counts as not loaded.
        data_->stage_loaded[stage] = false;
        log_compile_error(stage);
        return false;
    }
    // Runs after compilation, so the record's source text is replaced only by text the renderer
    // accepted.
    if (!keep_source(stage, source, length))
        return false;
    data_->stage_loaded[stage] = true;
    return true;
}

bool GpuProgram::d3d_shader_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage,
                                             const char* source, unsigned long length,
                                             const char* entry_point)
{
    if (!renderer || !is_program_stage(stage) || !source)
        return false;
    // Same steps as shader_load_from_memory, but with an entry point, and with the failure
    // reported as a warning under the API's own stage name.
    if (!renderer->gpu_program_load_shader_from_memory_v2(data_, stage, source, length,
                                                          entry_point))
        return stage_failed(stage, "GPU program \"%s\" - %s shader: %s",
                            d3d_stage_name(renderer, stage));
    if (!keep_source(stage, source, length))
        return false;
    data_->stage_loaded[stage] = true;
    return true;
}

bool GpuProgram::spirv_shader_module_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage,
                                                      const unsigned char* module,
                                                      unsigned long size,
                                                      const char* entry_point)
{
    if (!renderer || !is_program_stage(stage))
        return false;
    if (!renderer->gpu_program_spirv_shader_module_load_from_memory(nullptr, data_, stage, module,
                                                                    size, entry_point)) {
        data_->stage_loaded[stage] = false;
        // Unlike the text loaders, this warning carries no info log, only the program and the
        // stage.
        LogMgr::get()->tracef_warning("GPU program %s - %s shader error.", copy_name().c_str(),
                                      GpuProgramData::shader_type_to_string(stage));
        return false;
    }
    // A module is binary and not source text, so keep_source is not called and the record's source
    // for the stage stays as it was.
    data_->stage_loaded[stage] = true;
    return true;
}

bool GpuProgram::shader_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage,
                                       const char* path)
{
    std::vector<unsigned char> content;
    unsigned long size = 0;
    if (!read_shader_file(copy_name(), path, &content, &size))
        return false;
    // Set before compiling, because log_compile_error reads it to put the file in front of the
    // compiler's message.
    set_shader_source_filename(stage, path);
    // The length counts the appended NUL: a 100-byte file is passed on as 101 bytes.
    return shader_load_from_memory(renderer, stage, shader_file_text(content), size + 1);
}

bool GpuProgram::load_from_file(Renderer* renderer, const char* path)
{
    std::vector<unsigned char> content;
    unsigned long size = 0;
    if (!read_shader_file(copy_name(), path, &content, &size))
        return false;
    // The stages share one file, so each marker's stage gets the path, even when the file has no
    // section for it. This too must precede the load for the error lines to name the file.
    for (const StageMarker& marker : MARKERS)
        set_shader_source_filename(marker.stage, path);
    return load_from_memory(renderer, shader_file_text(content), size + 1);
}

bool GpuProgram::d3d_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage, const char* path,
                                    const char* entry_point)
{
    // Refused before the file is read, so a missing entry point costs no disk access and logs
    // nothing.
    if (!entry_point)
        return false;
    std::vector<unsigned char> content;
    unsigned long size = 0;
    if (!read_shader_file(copy_name(), path, &content, &size))
        return false;
    return d3d_shader_load_from_memory(renderer, stage, shader_file_text(content), size + 1,
                                       entry_point);
}

bool GpuProgram::spirv_shader_module_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage,
                                                    const char* path, const char* entry_point)
{
    std::vector<unsigned char> content;
    unsigned long size = 0;
    if (!read_shader_file(copy_name(), path, &content, &size))
        return false;
    // Passes the file's exact size, without the appended NUL, since that byte is not part of the
    // binary module.
    return spirv_shader_module_load_from_memory(
        renderer, stage, content.data(), size, entry_point);
}

// Every marker is cut before any stage loads, so a stage's source runs to the next marker of
// any kind, or to the end. Only the first occurrence of a marker is one: a repeated marker
// stays in the source of the section that holds it.
bool GpuProgram::load_from_memory(Renderer* renderer, const char* text, unsigned long length)
{
    if (!text || length == 0)
        return false;
    // Text after an embedded NUL is never seen, so the copy can stop there.
    size_t used = strnlen(text, length);
    std::vector<char> copy;
    try {
        // A private copy is needed because the sections are separated by writing NULs into the
        // text, and the caller's text is const.
        copy.assign(text, text + used);
        copy.push_back('\0');
    } catch (const std::bad_alloc&) {
        return false;
    }

    char* found[NUM_MARKERS];
    // The searches finish before the first cut, because strstr stops at a NUL and would miss
    // markers behind one.
    for (int i = 0; i < NUM_MARKERS; ++i)
        found[i] = strstr(copy.data(), MARKERS[i].text);
    // Accepts a compute section alone, or vertex and pixel together. Vertex with geometry but no
    // pixel is refused before anything compiles.
    bool compute = found[GPU_SHADER_TYPE_COMPUTE] != nullptr;
    bool graphics = found[GPU_SHADER_TYPE_VERTEX] && found[GPU_SHADER_TYPE_PIXEL];
    if (!compute && !graphics)
        return false;

    const char* sources[NUM_MARKERS] = {};
    for (int i = 0; i < NUM_MARKERS; ++i) {
        if (!found[i])
            continue;
        // The NUL over the bracket ends the section before it. In
        // "[Vertex_Shader]A[Pixel_Shader]B" the byte at offset 16 becomes NUL, so the vertex
        // source, from offset 15, is "A" and the pixel source, from offset 30, is "B". Text ahead
        // of the first marker belongs to no stage.
        found[i][0] = '\0';
        sources[i] = found[i] + strlen(MARKERS[i].text);
    }
    // Stops at the first stage that fails; stages loaded before it stay loaded. The sources point
    // into the local copy, so shader_load_from_memory has to keep its own duplicate.
    for (int i = 0; i < NUM_MARKERS; ++i) {
        if (sources[i] &&
            !shader_load_from_memory(renderer, MARKERS[i].stage, sources[i],
                                     strlen(sources[i]) + 1))
            return false;
    }
    return true;
}

const char* GpuProgram::get_shader_source_code(GPU_SHADER_TYPE stage) const
{
    return data_->get_shader_source_code(stage);
}

static_assert(GpuProgramData::NUM_STAGES == 8, "one source file name per stage");

void GpuProgram::set_shader_source_filename(GPU_SHADER_TYPE stage, const char* path)
{
    // A null path is stored as an empty name, which removes the file from later error lines. A
    // stage out of range is ignored.
    if (is_program_stage(stage))
        source_filenames_[stage] = path ? path : "";
}

// Empty when no file is recorded, null for a stage out of range. The pointer belongs to the stored
// string and may dangle once the stage's file name is set again.
const char* GpuProgram::get_shader_source_filename(GPU_SHADER_TYPE stage) const
{
    return is_program_stage(stage) ? source_filenames_[stage].c_str() : nullptr;
}

// Rebuilds the joined text from the record on each call, so a pointer from an earlier call must
// not be used after the next one. The result is empty, not null, when no stage has a log.
const char* GpuProgram::get_shaders_info_log()
{
    shaders_info_log_.clear();
    for (int stage = 0; stage < GpuProgramData::NUM_STAGES; ++stage) {
        GPU_SHADER_TYPE type = static_cast<GPU_SHADER_TYPE>(stage);
        const char* log = data_->get_shader_info_log(type);
        if (!has_log(log))
            continue;
        // The line break comes first, so even a single entry starts with one: "\nVertex shader
        // info log: ...".
        shaders_info_log_ += "\n";
        shaders_info_log_ += stage_name(type);
        shaders_info_log_ += " shader info log: ";
        shaders_info_log_ += log;
    }
    return shaders_info_log_.c_str();
}

// ---- Use ----

bool GpuProgram::bind(Renderer* renderer)
{
    return renderer && renderer->gpu_program_activate(data_);
}

bool GpuProgram::unbind(Renderer* renderer)
{
    // Passes null instead of the record, so the call does not depend on which program was bound.
    return renderer && renderer->gpu_program_activate(nullptr);
}

bool GpuProgram::activate(Renderer* renderer) { return bind(renderer); }
bool GpuProgram::deactivate(Renderer* renderer) { return unbind(renderer); }

bool GpuProgram::run_compute(Renderer* renderer, unsigned int x, unsigned int y, unsigned int z)
{
    // Hands over the record and the three counts as they are, without calling bind first.
    return renderer && renderer->gpu_program_run_compute(data_, x, y, z);
}

bool GpuProgram::bind_uniforms(Renderer* renderer)
{
    return renderer && renderer->gpu_program_bind_uniforms(data_);
}

bool GpuProgram::need_bind_uniforms() { return data_->need_bind_uniforms(); }

// ---- Queries and block bindings ----

int GpuProgram::get_vertex_attrib_location(Renderer* renderer, const char* name)
{
    // Without a renderer the answer is -1, the value OpenGL also gives for a name it does not
    // find, so a caller can treat both alike.
    return renderer ? renderer->gpu_program_get_vertex_attrib_location(data_, name) : -1;
}

int GpuProgram::get_uniform_location(Renderer* renderer, const char* name)
{
    return renderer ? renderer->gpu_program_get_uniform_location(data_, name) : -1;
}

uint64_t GpuProgram::get_uniform_block_size(Renderer* renderer, const char* block,
                                            unsigned int block_index)
{
    return renderer ? renderer->gpu_program_get_uniform_block_size(data_, block, block_index) : 0;
}

bool GpuProgram::set_uniform_block_binding(Renderer* renderer, unsigned int block_index,
                                           unsigned int binding_point)
{
    return renderer &&
           renderer->gpu_program_set_uniform_block_binding(data_, block_index, binding_point);
}

bool GpuProgram::set_shader_storage_block_binding(Renderer* renderer, unsigned int block_index,
                                                  unsigned int binding_point)
{
    return renderer && renderer->gpu_program_set_shader_storage_block_binding(data_, block_index,
                                                                              binding_point);
}

bool GpuProgram::get_uniform_size_and_offset(Renderer* renderer, const char* name, int* size,
                                             int* offset)
{
    if (!renderer || !name)
        return false;
    // The renderer's query takes an array of non-const names, hence the one-element array and the
    // cast. With a count of 1 the caller's two pointers serve as one-element output arrays.
    char* names[] = {const_cast<char*>(name)};
    return renderer->gpu_program_get_uniform_sizes_and_offsets(data_, names, 1, size, offset);
}

bool GpuProgram::get_uniform_array_stride(Renderer* renderer, const char* name, int* stride)
{
    if (!renderer || !name)
        return false;
    char* names[] = {const_cast<char*>(name)};
    return renderer->gpu_program_get_uniform_array_strides(data_, names, 1, stride);
}

unsigned int GpuProgram::get_interface_block_index(Renderer* renderer, const char* kind,
                                                   const char* block)
{
    // 0xFFFFFFFF equals OpenGL's invalid index. It is also the answer for a kind that matches
    // neither word below.
    if (!renderer || !kind || !block)
        return 0xFFFFFFFFu;
    // Looks for the word anywhere in the text, case-sensitively, so "GL_UNIFORM_BLOCK" matches. A
    // text holding both words is taken as uniform, because that test comes first.
    if (strstr(kind, "UNIFORM"))
        return renderer->gpu_program_get_uniform_block_index(data_, block);
    if (strstr(kind, "SHADER_STORAGE"))
        return renderer->gpu_program_get_shader_storage_block_index(data_, block);
    return 0xFFFFFFFFu;
}

// ---- Uniform values ----

static_assert(sizeof(vec2) == 2 * sizeof(float) && sizeof(vec3) == 3 * sizeof(float) &&
                  sizeof(vec4) == 4 * sizeof(float),
              "vector arrays are read as packed floats");

bool GpuProgram::set_uniform(Renderer* renderer, const char* name, const UniformValue& value)
{
    // The record refuses a negative count itself.
    if (!renderer)
        return data_->set_uniform(name, value);
    // A negative count would size the renderer's copies from garbage.
    if (value.count < 0)
        return false;
    // The send's outcome is not returned, so true means only that the value was handed to the
    // renderer.
    renderer->gpu_program_send_uniform(UniformPlace::by_name(data_, name), value);
    return true;
}

// The setter bodies that uniform_kinds.def, included below, expands for its entries: `suffix`
// completes the method name and `n` is the number of components. The setters return void, so a
// refusal by set_uniform is not reported.
#define VYK_UNIFORM_VECTOR(suffix, T, n)                                                       \
    void GpuProgram::set_uniform_##suffix(Renderer* r, const char* name,                      \
                                          VYK_UNIFORM_PARAMS_##n(T))                          \
    {                                                                                         \
        set_uniform(r, name, uniform_vector<T>(VYK_UNIFORM_ARGS_##n));                        \
    }
// `count` is in elements, not scalars: 3 vec3 values are read as 9 packed floats. The cast relies
// on the size assertions above, as padding in a vector type would shift every element after the
// first.
#define VYK_UNIFORM_ARRAY(suffix, Element, T, n)                                               \
    void GpuProgram::set_uniform_##suffix(Renderer* r, const char* name,                      \
                                          const Element* values, int count)                   \
    {                                                                                         \
        set_uniform(r, name, UniformValue::array(reinterpret_cast<const T*>(values), count, n)); \
    }
// Here `count` is in whole matrices, and `n` is the dimension handed to UniformValue::matrices.
#define VYK_UNIFORM_MATRICES(suffix, T, n)                                                     \
    void GpuProgram::set_uniform_##suffix(Renderer* r, const char* name, const T* matrices,   \
                                          int count)                                          \
    {                                                                                         \
        set_uniform(r, name, UniformValue::matrices(matrices, count, n));                     \
    }
#include "core/foundation/uniform_kinds.def"

void GpuProgram::set_uniform_4f_v2(Renderer* r, const char* name, const vec4& v)
{
    set_uniform(r, name, uniform_vector<float>(v.x, v.y, v.z, v.w));
}

void GpuProgram::set_uniform_subroutine(Renderer*, GPU_SHADER_TYPE stage,
                                        const char* subroutine_uniform, const char* subroutine)
{
    // Goes to the record alone; the renderer argument is ignored, so null works as well.
    data_->set_uniform_subroutine(stage, subroutine_uniform, subroutine);
}

// ---- Built-in names ----

void GpuProgram::set_model_matrix_uniform_name(const char* name)
{
    // The built-in names are kept in the record and not in the node. These setters and getters
    // only forward to it and need no renderer.
    data_->set_model_matrix_uniform_name(name);
}
void GpuProgram::set_view_matrix_uniform_name(const char* name)
{
    data_->set_view_matrix_uniform_name(name);
}
void GpuProgram::set_projection_matrix_uniform_name(const char* name)
{
    data_->set_projection_matrix_uniform_name(name);
}
void GpuProgram::set_model_view_matrix_uniform_name(const char* name)
{
    data_->set_model_view_matrix_uniform_name(name);
}
void GpuProgram::set_model_view_projection_matrix_uniform_name(const char* name)
{
    data_->set_model_view_projection_matrix_uniform_name(name);
}
const char* GpuProgram::get_model_matrix_uniform_name() const
{
    // The pointer comes straight from the record and is not copied here, so the caller must not
    // free it.
    return data_->get_model_matrix_uniform_name();
}
const char* GpuProgram::get_view_matrix_uniform_name() const
{
    return data_->get_view_matrix_uniform_name();
}
const char* GpuProgram::get_projection_matrix_uniform_name() const
{
    return data_->get_projection_matrix_uniform_name();
}
const char* GpuProgram::get_model_view_matrix_uniform_name() const
{
    return data_->get_model_view_matrix_uniform_name();
}
const char* GpuProgram::get_model_view_projection_matrix_uniform_name() const
{
    return data_->get_model_view_projection_matrix_uniform_name();
}
bool GpuProgram::set_vertex_attrib_name(unsigned long slot, const char* name)
{
    // The range of slots is the record's to judge; its answer is returned unchanged.
    return data_->set_vertex_attrib_name(slot, name);
}
const char* GpuProgram::get_vertex_attrib_name(unsigned long slot) const
{
    return data_->get_vertex_attrib_name(slot);
}
void GpuProgram::set_use_generic_vertex_attribs_state(bool state)
{
    data_->set_use_generic_vertex_attribs_state(state);
}
bool GpuProgram::get_use_generic_vertex_attribs_state() const
{
    return data_->get_use_generic_vertex_attribs_state();
}

}  // namespace vyk
