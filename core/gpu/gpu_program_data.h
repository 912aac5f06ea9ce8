// The state record of one GPU program: what the renderer reads and fills (program and shader
// objects, logs, resolved locations) and what the engine keeps per program (kept sources,
// built-in uniform names, vertex attribute slots, the uniform cache and the name caches).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/thread.h"
#include "core/foundation/gpu_shader_uniform.h"
#include "core/gpu/gpu_shader_type.h"

namespace vyk {

struct GpuProgramUniform;
struct UniformValue;
class UniformNameIndex;

// Used on the thread that owns the renderer's context: no locks but the name's. Its fields are public to the
// renderer. Bad arguments answer false, null or -1 and are never logged. Stage values index the
// per-stage arrays, so anything outside 0 to 7 (0 to 5 for subroutines) is refused: stage
// numbers reach here from scripts and the network.
class alignas(64) GpuProgramData {
public:
    static constexpr int NUM_STAGES = 8;
    static constexpr int NUM_SUBROUTINE_STAGES = 6;
    static constexpr int NUM_VERTEX_ATTRIBS = 16;
    static constexpr int NAME_SIZE = 128;
    static constexpr int ATTRIB_NAME_SIZE = 64;
    // The most elements an array value is kept at before the program says what its uniform
    // takes: no stage of the GLs the engine runs on has more uniform components (16,384 on
    // Mesa), and an element takes one at least.
    static constexpr int MAX_UNIFORM_ARRAY_ELEMENTS = 16384;

    // The built-in uniform names, in the order of `builtin_uniform_names`.
    enum BUILTIN_UNIFORM : int {
        BUILTIN_MODEL_MATRIX = 0,
        BUILTIN_VIEW_MATRIX,
        BUILTIN_PROJECTION_MATRIX,
        BUILTIN_MODEL_VIEW_MATRIX,
        BUILTIN_VIEW_PROJECTION_MATRIX,
        BUILTIN_MODEL_VIEW_PROJECTION_MATRIX,
        BUILTIN_VIEWPORT,
        NUM_BUILTIN_UNIFORMS,
    };

    struct VertexAttrib {
        int32_t location = -1;
        char name[ATTRIB_NAME_SIZE] = {};
    };

    GpuProgramData();
    ~GpuProgramData();
    GpuProgramData(const GpuProgramData&) = delete;
    GpuProgramData& operator=(const GpuProgramData&) = delete;

    // ---- Life cycle ----
    // Back to a new record's state, except the vertex attribute table (renamed to the
    // defaults), the uniform cache and the name caches. Texts still held are freed first.
    bool init_data();
    // Frees the kept sources, the logs, the entry point names and the built-in uniform names.
    void free_data();
    void init_uniforms();
    void kill_uniforms();

    // ---- Identity and thread ----
    struct Identity {
        std::string name;
        int32_t id = -1;
    };

    // The program's name and id are copied here as it is renamed, under the lock of every node
    // name (node_name.h): the record's other fields stay with the context's thread, but any
    // thread may rename the program.
    // At most 127 characters; a null or empty name changes nothing.
    void set_gpu_program_name(const char* name);
    void set_gpu_program_id(int id);
    // Unguarded: for the thread that renames the program, and for a holder of NodeName::lock().
    const char* get_gpu_program_name() const { return name; }
    int get_gpu_program_id() const { return program_id; }
    // For any thread: the name and the id together.
    Identity copy_identity() const;
    void update_thread() { thread.update(); }
    Thread* get_thread_ptr() { return &thread; }
    Thread* get_thread() { return &thread; }
    bool check_thread() const;

    // ---- Logs, sources and entry points ----
    // False for a null text or a length of 0; otherwise the log becomes a copy of the text.
    bool set_shader_info_log(GPU_SHADER_TYPE stage, const char* text, unsigned long length);
    char* get_shader_info_log(GPU_SHADER_TYPE stage);
    bool set_info_log(const char* text, unsigned long length);
    char* get_info_log() { return info_log; }
    const char* get_shader_source_code(GPU_SHADER_TYPE stage) const;
    // A null or empty name leaves the stage without one.
    void set_entry_point_name(GPU_SHADER_TYPE stage, const char* entry_point);
    const char* get_entry_point_name(GPU_SHADER_TYPE stage) const;
    void d3d11_set_entry_point_name(GPU_SHADER_TYPE stage, const char* entry_point);
    // The stage's default when it has none ("VS", "PS", "GS", "HS", "DS", else "main").
    const char* d3d11_get_entry_point_name(GPU_SHADER_TYPE stage) const;
    // Vertex, pixel, geometry, hull, domain; null for other stages.
    void* d3d11_get_shader_ptr(GPU_SHADER_TYPE stage) const;
    // Kept: the tessellation and compute texts are what scripts and logs have always shown.
    static const char* shader_type_to_string(GPU_SHADER_TYPE stage);

    // ---- Built-in uniform names (null: not set) ----
    void set_model_matrix_uniform_name(const char* uniform);
    void set_view_matrix_uniform_name(const char* uniform);
    void set_projection_matrix_uniform_name(const char* uniform);
    void set_model_view_matrix_uniform_name(const char* uniform);
    void set_model_view_projection_matrix_uniform_name(const char* uniform);
    void set_view_projection_matrix_uniform_name(const char* uniform);
    void set_viewport_uniform_name(const char* uniform);
    const char* get_model_matrix_uniform_name() const;
    const char* get_view_matrix_uniform_name() const;
    const char* get_projection_matrix_uniform_name() const;
    const char* get_model_view_matrix_uniform_name() const;
    const char* get_model_view_projection_matrix_uniform_name() const;
    const char* get_view_projection_matrix_uniform_name() const;
    const char* get_viewport_uniform_name() const;

    // ---- Vertex attribute slots 0 to 15 ----
    // Every successful change clears `linked` and sets `vertex_attribs_changed`.
    bool set_vertex_attrib(const char* attrib, int slot);
    bool set_vertex_attrib_name(unsigned long slot, const char* attrib);
    bool set_vertex_attrib_location(unsigned long slot, int location);
    const char* get_vertex_attrib_name(unsigned long slot) const;
    int get_vertex_attrib_location(unsigned long slot) const;
    bool clear_vertex_attribs();
    bool init_default_vertex_attribs(bool named);
    void set_use_generic_vertex_attribs_state(bool state) { use_generic_vertex_attribs = state; }
    bool get_use_generic_vertex_attribs_state() const { return use_generic_vertex_attribs; }

    // ---- Uniform cache ----
    // Records made by name only (keyed records are found by key only), through an index by name:
    // a record's name is written once, when it is made.
    GpuProgramUniform* find_uniform(const char* uniform);
    // Records made by the keyed setters only.
    GpuProgramUniform* find_uniform_v2(unsigned long key);
    // Null only when memory runs out.
    GpuProgramUniform* get_new_uniform();
    GpuProgramUniform** get_uniforms_list() { return uniforms; }
    // Slots, null ones included.
    uint64_t get_num_uniforms() const { return num_uniform_slots; }
    bool need_bind_uniforms();

    // The one road of every setter below: stores the value under the name (a new record gets
    // the value's type code) and marks the record changed. False for a null name or values, a
    // negative count or a kind the cache has no code for, and nothing changes; true otherwise. A
    // found record keeps its type code. Kept per kind: a float vector or 4x4 float matrix already
    // sent whose value would not change is left alone, changed flag included; unsigned vectors
    // write all four components, the missing ones as 0; arrays keep count x components values
    // (a count of 0 keeps an empty array); a matrix value keeps its first matrix only.
    bool set_uniform(const char* uniform, const UniformValue& value);
    // The same for the record of a key (uniform buffers): found by key, never by name.
    bool set_keyed_uniform(unsigned long key, const UniformValue& value);
    // The most elements an array stored under the name serves: those of the program's uniform
    // once the renderer has found it in the linked program, else MAX_UNIFORM_ARRAY_ELEMENTS.
    int uniform_array_room(const char* uniform);

    // The named setters, one per kind of uniform_kinds.def: set_uniform_1i(uniform, x) ...
    // set_uniform_1ui64(uniform, x); set_uniform_1iv(uniform, values, count) ...
    // set_uniform_1ui64v, the float arrays of every width taking packed floats.
#define VYK_UNIFORM_VECTOR(suffix, T, n) \
    bool set_uniform_##suffix(const char* uniform, VYK_UNIFORM_PARAMS_##n(T));
#define VYK_UNIFORM_ARRAY(suffix, Element, T, n) \
    bool set_uniform_##suffix(const char* uniform, const T* values, int count);
#include "core/foundation/uniform_kinds.def"
    // One matrix each.
    bool set_uniform_4x4f(const char* uniform, const float* m);
    bool set_uniform_4x4d(const char* uniform, const double* m);
    bool set_uniform_3x3f(const char* uniform, const float* m);
    bool set_uniform_3x3d(const char* uniform, const double* m);
    bool set_uniform_subroutine(GPU_SHADER_TYPE stage, const char* uniform, const char* subroutine);

    bool gpu_buffer_set_uniform_1i(unsigned long key, int x);
    bool gpu_buffer_set_uniform_1f(unsigned long key, float x);
    bool gpu_buffer_set_uniform_4f(unsigned long key, float x, float y, float z, float w);
    bool gpu_buffer_set_uniform_4x4f(unsigned long key, const float* m);

    // The array setters by component count 1 to 4, and the unsigned setters by type code.
    bool _set_uniform_fv(const char* uniform, const float* values, int count, int components);
    bool _set_uniform_dv(const char* uniform, const double* values, int count, int components);
    bool _set_uniform_iv(const char* uniform, const int* values, int count, int components);
    bool _set_uniform_ui64v(const char* uniform, const unsigned long long* values, int count,
                            int components);
    bool _set_uniform_ui(GPU_SHADER_UNIFORM type, const char* uniform, unsigned int x,
                         unsigned int y, unsigned int z, unsigned int w);

    // ---- Name caches of the renderer (-1, or 0xFFFFFFFF for an index, when not cached) ----
    void _update_uniform_location_cache(const char* uniform, int location);
    int _get_uniform_location_from_cache(const char* uniform) const;
    void _update_uniform_subroutine_location_cache(const char* uniform, int location);
    int _get_uniform_subroutine_location_from_cache(const char* uniform) const;
    void _update_subroutine_index_cache(const char* subroutine, unsigned int index);
    unsigned int _get_subroutine_index_from_cache(const char* subroutine) const;
    void _clear_uniform_location_cache();
    void _clear_uniform_subroutine_location_cache();
    void _clear_subroutine_index_cache();
    // The three maps and the subroutine index arrays; the subroutine counts stay.
    void _clear_all_uniform_caches();
    // Which built-in uniforms the linked program lacks, noted when the renderer has resolved the
    // records' locations. Known only while the records stay resolved: a value stored under such a
    // name would never reach the program, so the per-draw automatic uniforms skip it.
    bool is_builtin_uniform_absent(BUILTIN_UNIFORM which) const;
    void _uniforms_optimization_dirty() { uniforms_optimized = false; }
    // The renderer has resolved every record's location: notes the records it can send
    // (`located_uniforms`), whether any chooses a subroutine, and the built-in uniforms the
    // program lacks.
    void _uniforms_optimization_ok();
    bool _are_uniforms_optimized() const { return uniforms_optimized; }
    // Known only while resolved, as a new choice of subroutine makes the records unresolved.
    bool _has_no_subroutine_uniforms() const { return uniforms_optimized && !subroutine_uniforms_; }

    // ---- Built-in uniforms of the automatic per-draw values ----
    // One bit (1 << which) for each built-in uniform that a draw publishes: named, and not known
    // to be absent from the program. The view, projection, view-projection and viewport bits
    // only with `camera`. Inline: every draw asks.
    unsigned int wanted_builtin_uniforms(bool camera) const
    {
        constexpr unsigned int CAMERA_BUILTINS =
            1u << BUILTIN_VIEW_MATRIX | 1u << BUILTIN_PROJECTION_MATRIX |
            1u << BUILTIN_VIEW_PROJECTION_MATRIX | 1u << BUILTIN_VIEWPORT;
        unsigned int wanted = named_builtins_;
        if (uniforms_optimized)
            wanted &= ~absent_builtins_;
        if (!camera)
            wanted &= ~CAMERA_BUILTINS;
        return wanted;
    }
    // The same as set_uniform_4x4f and set_uniform_4f under the built-in name, through the record
    // found once per name: these run for every draw.
    bool set_builtin_uniform_4x4f(BUILTIN_UNIFORM which, const float* m);
    bool set_builtin_uniform_4f(BUILTIN_UNIFORM which, float x, float y, float z, float w);

    // ---- Fields ----
    // First, what every draw reads: the record is aligned to a cache line and these fill its
    // first. A draw's other work leaves little of the data cache from one script call to the
    // next, so each line a call reads here is a miss.
    // The records with a location, in list order, noted when the locations were resolved: what
    // the renderer walks to send the changed ones. Valid while `uniforms_optimized` holds.
    std::vector<GpuProgramUniform*> located_uniforms;
    // Filled from slot 0 upwards without gaps: the first null slot ends the records.
    GpuProgramUniform** uniforms = nullptr;
    uint64_t num_uniform_slots = 0;

private:
    std::unique_ptr<UniformNameIndex> name_index_;
    // Bit (1 << which) set for each built-in uniform that has a name, and for each that the
    // program lacks.
    unsigned int named_builtins_ = 0;
    unsigned int absent_builtins_ = 0;
    // Records were added since the index was built.
    bool name_index_stale_ = true;
    // Some stage had subroutine records at the last resolution.
    bool subroutine_uniforms_ = false;

public:
    bool uniforms_optimized = false;
    bool use_generic_vertex_attribs = false;
    // The draw's fields end here.

    // Written under NodeName::lock(); see set_gpu_program_name.
    char name[NAME_SIZE] = {};
    Thread thread;
    bool bound = false;
    uint32_t program_object = 0;
    bool detect_custom_attribs_pending = true;
    bool bind_user_attrib_locations_pending = true;
    bool linked = false;
    bool vertex_attribs_changed = true;
    bool core_attrib_locations_pending = true;
    bool instancing_attrib_locations_pending = true;
    bool valid = false;
    bool stage_loaded[NUM_STAGES] = {};
    uint32_t stage_shader_objects[NUM_STAGES] = {};
    // The last source of each stage that compiled.
    char* stage_sources[NUM_STAGES] = {};
    char* stage_info_logs[NUM_STAGES] = {};
    uint64_t stage_info_log_sizes[NUM_STAGES] = {};
    char* info_log = nullptr;
    uint64_t info_log_size = 0;
    char* entry_point_names[NUM_STAGES] = {};
    // Vertex, pixel, hull, domain, geometry.
    void* d3d11_shaders[5] = {};
    uint32_t renderer_id = 0;
    char* builtin_uniform_names[NUM_BUILTIN_UNIFORMS] = {};
    VertexAttrib vertex_attribs[NUM_VERTEX_ATTRIBS];
    uint64_t num_subroutine_uniforms[NUM_SUBROUTINE_STAGES] = {};
    uint32_t* subroutine_indices[NUM_SUBROUTINE_STAGES] = {};
    struct NameCaches;
    NameCaches* name_caches = nullptr;
    // Written under NodeName::lock(); see set_gpu_program_id.
    int32_t program_id = -1;

private:
    // find_uniform for a name that is not null.
    [[gnu::always_inline]] inline GpuProgramUniform* find_named(const char* uniform);
    // The record a setter writes: the one found, else a new record of the setter's type.
    GpuProgramUniform* uniform_to_write(const char* uniform, GPU_SHADER_UNIFORM type, bool* made);
    // The same for a built-in uniform, remembered once found or made.
    GpuProgramUniform* builtin_uniform_to_write(BUILTIN_UNIFORM which, GPU_SHADER_UNIFORM type,
                                                bool* made);
    // Forgets every record pointer kept beside the list: the list's records are going.
    void forget_records();
    GpuProgramUniform* keyed_uniform_to_write(unsigned long key, GPU_SHADER_UNIFORM type,
                                              bool* made);
    // A new record of the type under the name; null only when memory runs out.
    GpuProgramUniform* make_uniform(const char* uniform, GPU_SHADER_UNIFORM type);
    void set_builtin_uniform_name(BUILTIN_UNIFORM which, const char* uniform);
    void vertex_attribs_touched();

    // The record of each built-in name, once found or made; null while not known.
    GpuProgramUniform* builtin_records_[NUM_BUILTIN_UNIFORMS] = {};
};

}  // namespace vyk
