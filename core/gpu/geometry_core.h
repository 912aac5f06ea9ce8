// The CPU-side store of one piece of geometry: its vertices (interleaved records or separate
// generic arrays), its faces, and the state the renderer needs to mirror them in GPU
// buffers. Meshes, polylines, vertex pools, fonts and mega geometries each own one. The core
// never calls the renderer: its owner asks the renderer to allocate, update, bind, draw and
// kill the core's buffers, and the renderer reads and clears the core's state through the
// operations below.
//
// GPU vertex buffer image: the interleaved block (64 bytes per vertex, when there is one),
// then every generic array in index order, back to back. The index data is the primitive
// index list when there is one, else the faces of the current index width.
//
// Texture coordinate 1 and the tangent are kept apart from both layouts, one vec4 per vertex
// each, made at their first write: most geometry never has them, and no GPU program reads
// them (no attribute location), so they stay out of the vertex buffer image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/thread.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/primitive_type.h"
#include "core/gpu/buffer_object_usage.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/face_u32.h"
#include "core/gpu/geometry_core_alloc_params.h"
#include "core/gpu/gpu_buffer_type.h"
#include "core/gpu/mesh_face_triangle_type.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_attrib_data.h"
#include "core/gpu/vertex_format.h"

namespace vyk {

class GpuBufferData;
class VertexAttribArray;
struct MaterialSubset;

// Used on the render thread of the window that owns it: no locks, plain counters.
// Index checks answer false (writes) or the default vec4 (0, 0, 0, 1) (reads); a missing array
// gives size 0, dimension 0, element size 0, a null pointer or location -1.
class alignas(64) GeometryCore {
public:
    static constexpr unsigned long MAX_VERTEX_ATTRIBS = GeometryCoreAllocParams::MAX_VERTEX_ATTRIBS;
    static constexpr uint64_t MAX_VERTICES = GeometryCoreAllocParams::MAX_VERTICES;
    static constexpr uint64_t MAX_INDICES = GeometryCoreAllocParams::MAX_INDICES;
    static constexpr size_t NUM_STD_VERTEX_ATTRIBS = 6;

    GeometryCore();
    virtual ~GeometryCore();
    GeometryCore(const GeometryCore&) = delete;
    GeometryCore& operator=(const GeometryCore&) = delete;

    // ---- Vertex records ----
    // Null without an interleaved array or for k past it.
    virtual Vertex* get_vertex(unsigned long k);
    // The default vertex for k past the vertices.
    virtual Vertex get_vertex_v2(unsigned long k);
    int get_vertex_elt_size() const { return static_cast<int>(sizeof(Vertex)); }
    virtual Vertex* get_vertex_ptr();

    // ---- Storage ----
    // Replaces any earlier vertex storage. A failure leaves no vertices (count and drawn range
    // 0); a count of 0 is refused and changes nothing.
    virtual bool alloc_vertex_data();
    virtual void free_vertex_data();
    // Each replaces any earlier face storage; n = 0 leaves none.
    virtual bool alloc_face_data(unsigned long n, bool force_u32);
    virtual bool alloc_face_data_v2(unsigned long n, MESH_FACE_TRIANGLE_TYPE type);
    // n primitive indices (32-bit) instead of faces.
    virtual bool alloc_face_data_v3(unsigned long n, PRIMITIVE_TYPE type);
    virtual void free_face_data();
    // With realloc this core takes the source's parameters and allocates anew; without, it
    // must already hold the source's vertex count. True when everything was copied.
    virtual bool copy_vertex_data(GeometryCore* src, bool realloc);
    // Faces of either index width are converted to this core's width; primitive index lists
    // are not copied (false).
    virtual bool copy_face_data(GeometryCore* src, bool realloc);
    // n indices, two per edge, without initial values.
    virtual bool alloc_quad_edge_data(unsigned long n);
    virtual void free_quad_edge_data();

    // ---- Standard attributes. In the separate layout generic arrays 0 to 3 answer; otherwise
    // the standard records give component count, element size and location, and there is no
    // packed array per attribute (size 0, null) ----
    virtual unsigned int get_position_size();
    virtual unsigned int get_color_size();
    virtual unsigned int get_normal_size();
    virtual unsigned int get_uv0_size();
    virtual unsigned int get_uv1_size();
    virtual unsigned int get_tangent_size();

    virtual int get_position_vector_dim();
    virtual int get_color_vector_dim();
    virtual int get_normal_vector_dim();
    virtual int get_uv0_vector_dim();
    virtual int get_uv1_vector_dim();
    virtual int get_tangent_vector_dim();

    virtual int get_position_elt_size();
    virtual int get_color_elt_size();
    virtual int get_normal_elt_size();
    virtual int get_uv0_elt_size();
    virtual int get_uv1_elt_size();
    virtual int get_tangent_elt_size();

    virtual float* get_position_ptr();
    virtual float* get_color_ptr();
    virtual float* get_normal_ptr();
    virtual float* get_uv0_ptr();
    virtual float* get_uv1_ptr();
    virtual float* get_tangent_ptr();

    // ---- Per-attribute access. Whole-buffer updates cover the vertex count; range updates
    // need start + count within it. Setters mark what they change for upload ----
    virtual bool update_position_buffer(vec4* src);
    virtual bool update_position_subbuffer(vec4* src, unsigned long start, unsigned long count);
    // For generators' bulk writes: one bounds compare, nothing else. A vertex past the
    // interleaved array (or a core without one) is not written.
    virtual void set_vertex_position_fast(unsigned long k, const vec4& v);
    // w 1.
    virtual bool set_position(unsigned long k, const vec3& v);
    virtual bool set_position(unsigned long k, const vec4& v);
    virtual bool set_position(unsigned long k, float x, float y, float z, float w);
    virtual vec3 get_position(unsigned long k);
    virtual vec4 get_position_4f(unsigned long k);

    virtual bool update_color_buffer(vec4* src);
    virtual bool update_color_subbuffer(vec4* src, unsigned long start, unsigned long count);
    virtual void set_vertex_color_fast(unsigned long k, const vec4& v);
    virtual bool set_color(unsigned long k, const vec4& v);
    virtual bool set_color(unsigned long k, float r, float g, float b, float a);
    virtual vec4 get_color(unsigned long k);

    virtual bool update_normal_buffer(vec4* src);
    virtual bool update_normal_subbuffer(vec4* src, unsigned long start, unsigned long count);
    // w 0.
    virtual bool set_normal(unsigned long k, const vec3& v);
    virtual bool set_normal(unsigned long k, const vec4& v);
    virtual vec4 get_normal(unsigned long k);
    virtual vec3 get_normal_vec3(unsigned long k);

    virtual bool update_uv0_buffer(vec4* src);
    virtual bool update_uv0_subbuffer(vec4* src, unsigned long start, unsigned long count);
    virtual bool set_uv0(unsigned long k, const vec4& v);
    virtual vec4 get_uv0(unsigned long k);

    // Texture coordinate 1 and tangent: a vertex never written reads (0, 0, 0, 1). They are not
    // sent to the GPU, so writing them marks nothing for upload.
    virtual bool update_uv1_buffer(vec4* src);
    virtual bool update_uv1_subbuffer(vec4* src, unsigned long start, unsigned long count);
    virtual bool set_uv1(unsigned long k, const vec4& v);
    virtual vec4 get_uv1(unsigned long k);

    virtual bool update_tangent_buffer(vec4* src);
    virtual bool update_tangent_subbuffer(vec4* src, unsigned long start, unsigned long count);
    virtual bool set_tangent(unsigned long k, const vec4& v);
    virtual vec4 get_tangent(unsigned long k);

    int get_position_attrib_location();
    int get_uv0_attrib_location();
    int get_normal_attrib_location();
    int get_color_attrib_location();
    // Texture coordinate 1 and tangent are no GPU attributes.
    int get_uv1_attrib_location() { return -1; }
    int get_tangent_attrib_location() { return -1; }

    // ---- Life and parameters ----
    // Vertices, faces, quad edges and material subsets, and the generated bytes held. Always
    // true.
    bool free_data();
    // A generator's planned bytes, held from the process's budget for generated meshes
    // (GeneratedGeometryBudget) in place of what this core held before, until free_data. False,
    // holding nothing, when the budget has no room for them.
    bool hold_generated_bytes(uint64_t bytes);
    bool set_alloc_params(const GeometryCoreAllocParams& params);
    GeometryCoreAllocParams* get_alloc_params() { return &params_; }
    GeometryCoreAllocParams* get_alloc_params_ptr() { return &params_; }
    void set_alloc_params_num_vertices(unsigned long n) { params_.num_vertices = n; }
    void set_alloc_params_num_user_attribs(unsigned long n) { params_.num_user_attribs = n; }
    bool force_interleaved_vertex(bool on) { return force_interleaved_ = on; }
    bool force_face_type_u32(bool on) { return force_face_u32_ = on; }
    void set_vertex_format(VERTEX_FORMAT format) { vertex_format_ = format; }
    VERTEX_FORMAT get_vertex_format() const { return vertex_format_; }
    unsigned long get_num_vertices() const { return num_vertices_; }
    unsigned long get_num_faces() const { return num_faces_; }
    // The values the last alloc_vertex_data copied from the parameters.
    bool has_std_vertex_attribs() const { return has_std_attribs_; }
    bool has_separate_vertex_arrays() const { return has_separate_arrays_; }
    int get_vertex_alignment() const { return vertex_alignment_; }
    void set_primitive_type(PRIMITIVE_TYPE type) { primitive_type_ = type; }
    PRIMITIVE_TYPE get_primitive_type() const { return primitive_type_; }
    // Kept as set (signed, as scripts set it); a draw keeps it within the vertices of the
    // core's vertex source.
    void set_vertex_draw_range(int first, int count);
    void set_point_sprite_state(bool on) { point_sprites_ = on; }
    bool get_point_sprite_state() const { return point_sprites_; }
    void use_gl2_built_in_vertex_attribs_set_state(bool on) { use_built_in_attribs_ = on; }
    bool use_gl2_built_in_vertex_attribs_get_state() const { return use_built_in_attribs_; }
    // Built-in attributes are the opposite of generic ones.
    void set_use_generic_vertex_attribs_state(bool on)
    {
        use_generic_attribs_ = on;
        use_built_in_attribs_ = !on;
    }
    bool get_use_generic_vertex_attribs_state() const { return use_generic_attribs_; }
    int32_t get_id() const { return id_; }

    // ---- Sharing: the count never deletes the core ----
    unsigned int inc_ref() { return ++ref_count_; }
    void dec_ref();
    unsigned int get_ref() const { return ref_count_; }

    // ---- The thread on which the GPU buffers were allocated ----
    void update_thread() { thread_.update(); }
    Thread& get_thread() { return thread_; }
    Thread* get_thread_ptr() { return &thread_; }
    bool check_thread() const;

    // ---- Generic arrays (index i of an array, k of an element) ----
    // Appends one array named "qoz3d_Attrib<n>" at location n, shaped by the parameters;
    // null at 16 arrays or when memory runs out.
    VertexAttribArray* alloc_new_vertex_attrib_array(unsigned long num_elements);
    // Replaces every array by up to min(count, 16) new ones. Always true.
    bool alloc_vertex_attrib_arrays(unsigned long count, unsigned long num_elements);
    void free_vertex_attrib_arrays();
    // Releases the arrays from index `first` on, for a caller that appended several and must
    // give them all back when one fails.
    void free_vertex_attrib_arrays_from(unsigned long first);
    // Arrays 0 to 3 with the standard names at locations 0 to 3.
    bool init_standard_vertex_attrib_arrays(unsigned long n);
    // Appends the parameters' user arrays, stopping at the first failure. Always true.
    bool init_user_vertex_attribs_arrays(unsigned long n);
    // Source array i goes into array i of this core, which is appended (shaped like the
    // source's) when missing. True when every source array was copied.
    bool copy_vertex_attrib_arrays(GeometryCore* src);
    unsigned long get_num_vertex_attrib_arrays() const { return num_vertex_attrib_arrays_; }
    VertexAttribArray* get_vertex_attrib_array(unsigned long i);
    bool set_vertex_attrib_element(unsigned long i, unsigned long k, const vec4& v);
    // w 1.
    bool set_vertex_attrib_element(unsigned long i, unsigned long k, const vec3& v);
    bool set_vertex_attrib_element(unsigned long i, unsigned long k, float x, float y, float z,
                                   float w);
    vec4 get_vertex_attrib_element(unsigned long i, unsigned long k);
    vec3 get_vertex_attrib_element_vec3(unsigned long i, unsigned long k);
    vec4* get_vertex_attrib_buffer(unsigned long i);
    float* get_vertex_attrib_buffer_float_ptr(unsigned long i);
    // Copies `count` vectors into elements start onwards; arrays of fewer than four components
    // take each vector's leading components.
    bool update_vertex_attrib_subbuffer(unsigned long i, vec4* src, unsigned long start,
                                        unsigned long count);
    bool update_vertex_attrib_buffer(unsigned long i, vec4* src);
    // Interleaved core: standard record i (below 4); an empty name keeps the old one.
    // Otherwise generic array i.
    bool assign_vertex_attrib_name_and_location(unsigned long i, const char* name, int location);

    // ---- GPU buffer state, read and written by the renderer ----
    GpuBufferData* vb() { return vb_; }
    GpuBufferData* getvb() { return vb_; }
    // Null draws from the own buffer again; an external buffer is not owned.
    void set_vb_source(GpuBufferData* source);
    GpuBufferData* get_vb_source() { return vb_source_; }
    bool is_external_vb_source() const { return vb_source_ != vb_; }
    bool is_vb_uploaded() const { return vb_uploaded_; }
    void vb_uploaded_set_state(bool on) { vb_uploaded_ = on; }
    bool is_ib_uploaded() const { return ib_uploaded_; }
    void ib_uploaded_set_state(bool on) { ib_uploaded_ = on; }
    unsigned int get_ibo() const { return index_buffer_name; }
    GPU_BUFFER_TYPE get_vertex_buffer_type() const { return vertex_buffer_type_; }
    void set_vertex_buffer_type(GPU_BUFFER_TYPE type) { vertex_buffer_type_ = type; }
    BUFFER_OBJECT_USAGE get_vertex_buffer_usage() const { return vertex_buffer_usage_; }
    void set_vertex_buffer_usage(BUFFER_OBJECT_USAGE usage) { vertex_buffer_usage_ = usage; }
    BUFFER_OBJECT_USAGE get_index_buffer_usage() const { return index_buffer_usage_; }
    void set_index_buffer_usage(BUFFER_OBJECT_USAGE usage) { index_buffer_usage_ = usage; }

    // Inline, as the two checks below: the renderer asks them at every draw.
    unsigned long get_interleaved_vertex_array_size()
    {
        return interleaved_ ? static_cast<unsigned long>(get_vertex_elt_size()) * num_interleaved_
                            : 0;
    }
    unsigned long get_separate_vertex_arrays_size() const;
    uint32_t get_total_vertex_buffer_size();
    // From what exists, so a failed allocation never announces data that is not there. Inline:
    // every draw asks.
    uint32_t get_total_index_buffer_size() const
    {
        if (primitive_indices_ != nullptr)
            return static_cast<uint32_t>(num_faces_ * sizeof(uint32_t));
        if (face_index_width_ == 16)
            return faces_u16_ ? static_cast<uint32_t>(num_faces_ * sizeof(FaceU16)) : 0;
        return faces_u32_ ? static_cast<uint32_t>(num_faces_ * sizeof(FaceU32)) : 0;
    }
    void* get_index_buffer_data_ptr() const;
    unsigned int get_face_index_width() const { return face_index_width_; }

    bool is_update_interleaved_vertex_array_needed() const
    {
        return interleaved_update_needed_ && interleaved_ != nullptr;
    }
    void update_interleaved_vertex_array_set_state(bool on) { interleaved_update_needed_ = on; }
    bool is_update_separate_vertex_arrays_needed() const;
    bool is_update_vertex_buffer_needed() const
    {
        return is_update_interleaved_vertex_array_needed() ||
               (num_vertex_attrib_arrays_ > 0 && is_update_separate_vertex_arrays_needed());
    }
    bool is_ib_update_faces_list_needed() const { return ib_refill_needed_; }
    void ib_update_faces_list_set_state(bool on) { ib_refill_needed_ = on; }

    // Into the faces of the current index width (16-bit indices are cut).
    bool set_face_indices(unsigned long face, unsigned int a, unsigned int b, unsigned int c);

    // ---- The vertex buffer image in memory ----
    bool interleaved_vertex_array_to_memory(void* dst);
    // Starts at dst + the interleaved block's size.
    bool separate_vertex_arrays_to_memory(void* dst);
    // False only for a null dst.
    bool vertex_arrays_to_memory(void* dst);
    // The reverse copies mark what they fill for upload.
    bool interleaved_vertex_array_from_memory(const void* src);
    bool separate_vertex_arrays_from_memory(const void* src);
    bool vertex_arrays_from_memory(const void* src);

    // ---- Face and vertex storage that owners fill in place ----
    FaceU16* get_faces_u16() { return faces_u16_; }
    FaceU32* get_faces_u32() { return faces_u32_; }
    uint32_t* get_primitive_indices() { return primitive_indices_; }
    vec4* get_face_normals() { return face_normals_; }
    int32_t* get_face_material_ids() { return face_material_ids_; }
    vec4* get_vertex_particles() { return vertex_particles_; }
    uint32_t* get_quad_edges() { return quad_edges_; }
    unsigned long get_num_quad_edge_indices() const { return num_quad_edge_indices_; }

    // ---- What a draw reads, first ----
    // What a draw that repeats the last one reads of a core with faces and an interleaved
    // array: the core is aligned to a cache line, and these fill its first two lines (the third
    // starts with the instance count an instanced draw reads). A draw's other work leaves little
    // of the data cache from one draw to the next, so each line read here is a miss per draw.
private:
    // vb_ first: vb_source_ starts as vb_.
    GpuBufferData* vb_;
    GpuBufferData* vb_source_;
    Vertex* interleaved_ = nullptr;
    // Records in the interleaved array, 0 without one: the one bound every access checks.
    uint64_t num_interleaved_ = 0;
    uint64_t num_vertex_attrib_arrays_ = 0;
    uint64_t num_faces_ = 0;
    uint32_t* primitive_indices_ = nullptr;
    FaceU32* faces_u32_ = nullptr;
    PRIMITIVE_TYPE primitive_type_ = PRIMITIVE_TYPE_TRIANGLES;
    uint32_t face_index_width_ = 32;
    bool vb_uploaded_ = false;
    bool ib_uploaded_ = false;
    bool point_sprites_ = true;
    bool interleaved_update_needed_ = true;
    bool ib_refill_needed_ = false;
    bool use_generic_attribs_ = true;
    bool use_built_in_attribs_ = false;

public:
    // Draws become patches.
    bool tessellation = false;
    // Made by the renderer on the first bind when it uses vertex array objects.
    unsigned int vertex_array_object = 0;
    // The sizes in bytes the renderer made the GPU buffers for: the vertex buffer image, its
    // interleaved block (where the generic arrays start) and the index data. A core whose
    // sizes moved since gets new buffers at its next upload.
    uint32_t gpu_vertex_image_size = 0;
    uint32_t gpu_interleaved_block_size = 0;
    uint32_t gpu_index_data_size = 0;
    // Points into material_subsets while the mesh draws one subset.
    MaterialSubset* current_subset = nullptr;
    uint64_t num_material_subsets = 0;
    uint64_t num_instances = 0;
    uint64_t num_instances_to_draw = 0;

    // ---- Fields that owners and the renderer write directly ----
    // A buffer name that polylines map and unmap through the renderer; the core never sets it.
    unsigned int vertex_buffer_name = 0;
    // Made by the renderer's index buffer allocation.
    unsigned int index_buffer_name = 0;
    void* mapped_vertex_buffer = nullptr;
    uint32_t draw_range_first = 0;
    uint32_t draw_range_count = 0;
    bool wireframe_quads = false;
    uint32_t renderer_id = 0;
    // Node id of the mesh that took the core.
    uint32_t owner_id = 0;
    int32_t first_instance_attrib_location = -1;
    // Owned: made with new[], freed by free_data; num_material_subsets above counts them.
    MaterialSubset* material_subsets = nullptr;

private:
    // Gives back what hold_generated_bytes held.
    void release_generated_bytes();
    // Position, texture coordinate 0, normal, colour: the record field, the standard record
    // and the generic array of the separate layout all share this index.
    bool set_std_attrib(unsigned long a, unsigned long k, const vec4& v);
    vec4 get_std_attrib(unsigned long a, unsigned long k);
    bool update_std_attrib_subbuffer(unsigned long a, vec4* src, unsigned long start,
                                     unsigned long count);
    bool update_std_attrib_buffer(unsigned long a, vec4* src);
    bool std_attribs_in_arrays() const;
    unsigned int get_std_attrib_size(unsigned long a);
    float* get_std_attrib_ptr(unsigned long a);
    int get_std_attrib_dim(unsigned long a);
    int get_std_attrib_elt_size(unsigned long a);
    int get_std_attrib_location(unsigned long a);
    // Texture coordinate 1 (e = 0) and tangent (e = 1), in standard records 4 and 5.
    bool set_extra_attrib(unsigned long e, unsigned long k, const vec4& v);
    vec4 get_extra_attrib(unsigned long e, unsigned long k) const;
    bool update_extra_attrib_subbuffer(unsigned long e, const vec4* src, unsigned long start,
                                       unsigned long count);
    // Makes array e for every vertex on its first write; false, logged, when memory runs out.
    bool alloc_extra_attrib(unsigned long e);
    unsigned int get_extra_attrib_size(unsigned long e) const;
    int get_extra_attrib_dim(unsigned long e) const;
    int get_extra_attrib_elt_size(unsigned long e) const;
    float* get_extra_attrib_ptr(unsigned long e);
    // The array i in use with data, or null.
    VertexAttribArray* array_with_data(unsigned long i) const;
    // The arrays of n vertices in the layout alloc_vertex_data has just taken; false, logged,
    // when one cannot be had.
    bool alloc_vertex_arrays(uint64_t n);
    void free_interleaved_array();
    bool copy_faces_from(const GeometryCore* src);

    GeometryCoreAllocParams params_;
    GPU_BUFFER_TYPE vertex_buffer_type_ = GPU_BUFFER_TYPE_VERTEX;
    BUFFER_OBJECT_USAGE vertex_buffer_usage_ = BUFFER_OBJECT_USAGE_STATIC_DRAW;
    uint64_t num_vertices_ = 0;
    bool has_std_attribs_ = true;
    bool has_separate_arrays_ = true;
    int32_t vertex_alignment_ = 0;
    vec4* vertex_particles_ = nullptr;
    BUFFER_OBJECT_USAGE index_buffer_usage_ = BUFFER_OBJECT_USAGE_STATIC_DRAW;
    FaceU16* faces_u16_ = nullptr;
    vec4* face_normals_ = nullptr;
    int32_t* face_material_ids_ = nullptr;
    bool force_face_u32_ = false;
    uint32_t* quad_edges_ = nullptr;
    uint64_t num_quad_edge_indices_ = 0;
    uint32_t ref_count_ = 0;
    Thread thread_;
    VERTEX_FORMAT vertex_format_ = VERTEX_FORMAT_STANDARD;
    VertexAttribArray* vertex_attrib_arrays_[MAX_VERTEX_ATTRIBS] = {};
    unsigned char* aligned_block_ = nullptr;
    VertexAttribData std_attribs_[NUM_STD_VERTEX_ATTRIBS];
    // Texture coordinate 1 and tangent: empty, or one element per vertex.
    static constexpr unsigned long NUM_EXTRA_ATTRIBS = 2;
    std::vector<vec4> extra_attribs_[NUM_EXTRA_ATTRIBS];
    bool force_interleaved_ = false;
    int32_t id_;
    // What hold_generated_bytes holds from the budget, given back by free_data.
    uint64_t generated_bytes_ = 0;
};

}  // namespace vyk
