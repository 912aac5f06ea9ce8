// A GPU program resource of up to six stages: reads and splits shader sources, hands each stage
// to the renderer with the program's record, keeps the sources that compiled, joins the compile
// logs, and routes uniform values to the renderer at once or into the record's cache.
#pragma once

#include <cstdint>
#include <string>

#include "core/foundation/resource.h"
#include "core/gpu/gpu_shader_type.h"

namespace vyk {

class GpuProgramData;
class Thread;
struct UniformValue;
struct vec2;
struct vec3;
struct vec4;

// Used on the thread that owns the renderer's context. Every operation that needs a renderer
// does nothing and reports failure without one, except the uniform setters, which then cache
// the value until the next bind_uniforms or run_compute. Stage values outside 0 to 7 (0 to 5
// for subroutines) and negative array counts are refused: they come from scripts and the
// network. The program never decides its own validity: its loader sets it.
class GpuProgram : public Resource {
public:
    GpuProgram();
    // Frees the record; GPU objects go only with an earlier _cleanup that had a renderer.
    ~GpuProgram() override;

    // ---- Life cycle and identity ----
    // Names the node and the record (at most 127 characters there) and gives the record the
    // node's id.
    void set_name(const char* name) override;
    // Deletes the GPU objects (with a renderer) and frees the record's texts; the program can be
    // loaded again afterwards.
    bool _cleanup(Renderer* renderer) override;
    // The renderer that created the GPU objects; 0 until one has.
    int32_t get_renderer_id() override;
    GpuProgramData* get_data_ptr() { return data_; }
    Thread* get_thread_ptr();
    Thread* get_thread();
    void set_valid_state(bool valid);
    bool is_valid() const;

    // ---- Loading ----
    // A stage that does not compile logs one error with the program's name, the file its
    // source came from (if known) and the compiler's log.
    bool shader_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage, const char* source,
                                 unsigned long length);
    bool shader_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage, const char* path);
    // The one-file form: stages follow their markers ("[Vertex_Shader]" and so on). Loads the
    // stages found in the order vertex, pixel, geometry, tessellation control, tessellation
    // evaluation, compute and stops at the first that fails.
    bool load_from_memory(Renderer* renderer, const char* text, unsigned long length);
    bool load_from_file(Renderer* renderer, const char* path);
    bool d3d_shader_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage, const char* source,
                                     unsigned long length, const char* entry_point);
    bool d3d_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage, const char* path,
                            const char* entry_point);
    bool spirv_shader_module_load_from_memory(Renderer* renderer, GPU_SHADER_TYPE stage,
                                              const unsigned char* module, unsigned long size,
                                              const char* entry_point);
    bool spirv_shader_module_load_from_file(Renderer* renderer, GPU_SHADER_TYPE stage,
                                            const char* path, const char* entry_point);
    const char* get_shader_source_code(GPU_SHADER_TYPE stage) const;
    // The file a stage's source is read from, for the program's error messages: the file
    // loads set it, a loader that reads the file itself sets it before handing the text over.
    // Null or empty: the source comes from no file.
    void set_shader_source_filename(GPU_SHADER_TYPE stage, const char* path);
    const char* get_shader_source_filename(GPU_SHADER_TYPE stage) const;
    // Every stage's log under its stage name; empty when there is none. Valid until the next
    // call or the program's end.
    const char* get_shaders_info_log();

    // ---- Use ----
    // bind and activate both activate: the renderer links a changed program first.
    bool bind(Renderer* renderer);
    bool unbind(Renderer* renderer);
    bool activate(Renderer* renderer);
    bool deactivate(Renderer* renderer);
    // The caller binds the program first; the renderer sends the cached uniforms before it
    // dispatches.
    bool run_compute(Renderer* renderer, unsigned int x, unsigned int y, unsigned int z);
    bool bind_uniforms(Renderer* renderer);
    bool need_bind_uniforms();

    // ---- Queries and block bindings ----
    int get_vertex_attrib_location(Renderer* renderer, const char* name);
    int get_uniform_location(Renderer* renderer, const char* name);
    // The block is looked up by name when the index is 0xFFFFFFFF.
    uint64_t get_uniform_block_size(Renderer* renderer, const char* block,
                                    unsigned int block_index);
    bool set_uniform_block_binding(Renderer* renderer, unsigned int block_index,
                                   unsigned int binding_point);
    bool set_shader_storage_block_binding(Renderer* renderer, unsigned int block_index,
                                          unsigned int binding_point);
    bool get_uniform_size_and_offset(Renderer* renderer, const char* name, int* size,
                                     int* offset);
    bool get_uniform_array_stride(Renderer* renderer, const char* name, int* stride);
    // "UNIFORM" anywhere in the kind asks for a uniform block, else "SHADER_STORAGE" for a
    // storage block; 0xFFFFFFFF otherwise.
    unsigned int get_interface_block_index(Renderer* renderer, const char* kind,
                                           const char* block);

    // ---- Uniform values: at once with a renderer (to the program in use), else cached ----
    // The one road of every setter below. With a renderer the value goes, tagged as it is,
    // through the renderer's one uniform send, by name; without one into the record's cache, which
    // keeps one matrix of a matrix value whatever the count. A negative count is refused. False
    // when the value was refused or the cache could not keep it; a sent value is true whatever
    // the renderer answers (the name may simply not be in the program in use).
    bool set_uniform(Renderer* renderer, const char* name, const UniformValue& value);
    // One setter per kind of uniform_kinds.def: set_uniform_1i(renderer, name, x) ...
    // set_uniform_1ui64, set_uniform_1iv(renderer, name, values, count) ... set_uniform_1ui64v
    // (vec2, vec3 and vec4 arrays for the float arrays of 2 to 4 components), and
    // set_uniform_3x3fv, set_uniform_4x4fv(renderer, name, matrices, count).
#define VYK_UNIFORM_VECTOR(suffix, T, n) \
    void set_uniform_##suffix(Renderer* renderer, const char* name, VYK_UNIFORM_PARAMS_##n(T));
#define VYK_UNIFORM_ARRAY(suffix, Element, T, n)                                   \
    void set_uniform_##suffix(Renderer* renderer, const char* name, const Element* values, \
                              int count);
#define VYK_UNIFORM_MATRICES(suffix, T, n)                                         \
    void set_uniform_##suffix(Renderer* renderer, const char* name, const T* matrices, \
                              int count);
#include "core/foundation/uniform_kinds.def"
    void set_uniform_4f_v2(Renderer* renderer, const char* name, const vec4& v);
    // Always cached: the renderer applies the choice when it sends the cached uniforms.
    void set_uniform_subroutine(Renderer* renderer, GPU_SHADER_TYPE stage,
                                const char* subroutine_uniform, const char* subroutine);

    // ---- Built-in names, kept in the record ----
    void set_model_matrix_uniform_name(const char* name);
    void set_view_matrix_uniform_name(const char* name);
    void set_projection_matrix_uniform_name(const char* name);
    void set_model_view_matrix_uniform_name(const char* name);
    void set_model_view_projection_matrix_uniform_name(const char* name);
    const char* get_model_matrix_uniform_name() const;
    const char* get_view_matrix_uniform_name() const;
    const char* get_projection_matrix_uniform_name() const;
    const char* get_model_view_matrix_uniform_name() const;
    const char* get_model_view_projection_matrix_uniform_name() const;
    bool set_vertex_attrib_name(unsigned long slot, const char* name);
    const char* get_vertex_attrib_name(unsigned long slot) const;
    void set_use_generic_vertex_attribs_state(bool state);
    bool get_use_generic_vertex_attribs_state() const;

private:
    // The first failure of a stage load: clears the loaded flag and warns with the log.
    bool stage_failed(GPU_SHADER_TYPE stage, const char* format, const char* stage_name);
    void log_compile_error(GPU_SHADER_TYPE stage);
    bool keep_source(GPU_SHADER_TYPE stage, const char* source, unsigned long length);

    GpuProgramData* data_;
    std::string shaders_info_log_;
    std::string source_filenames_[8];
};

}  // namespace vyk
