// The engine's drawable triangle geometry: an object whose vertices and faces live in a
// MeshData that several meshes may share. Sources: mesh.cpp (data, allocation, drawing),
// mesh_vertex.cpp (vertex and face access, edits, normals, particles, bounding volume) and
// mesh_instancing.cpp (per-instance arrays and transforms).
//
// Only a mesh of the standard vertex layout has data; every operation of a mesh without data
// answers false, 0, null or a default value and changes nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "core/gpu/generated_geometry_budget.h"
#include "core/gpu/geometry_core_alloc_params.h"
#include "core/gpu/object.h"
#include "core/gpu/vertex.h"

namespace vyk {

class MeshData;
class Renderer;
class VertexAttribArray;
struct InstancingInitParams;
struct MaterialSubset;
struct MeshDataVertexAttribsAllocParams;
struct UserGeometry;
enum VERTEX_FORMAT : int;
enum MESH_FACE_TRIANGLE_TYPE : int;
enum VERTEX_ATTRIB_TYPE : int;
enum MESH_PLANE_BORDER_TYPE : int;
enum TRANSFORM_ORDER : int32_t;

// Used on the render thread of the window that owns it: no locks.
class Mesh : public Object {
public:
    Mesh();
    explicit Mesh(VERTEX_FORMAT format);
    // The data is given back earlier, by the clean-up and kill hooks.
    ~Mesh() override;

    // ---- Node and object hooks ----
    void render(Renderer* renderer, Node* node) override;
    bool _cleanup(Renderer* renderer) override;
    // A set build state builds the user geometry first, when there is some.
    bool _build() override;
    void _render(Renderer* renderer) override;
    bool _kill(Renderer* renderer) override;
    // The data's renderer id, 0 without data.
    int32_t get_renderer_id() override;
    void render_geometry(Renderer* renderer) override;
    void render_geometry_prepare(Renderer* renderer) override;
    // Final: _render draws through the renderer's whole-draw operation, not through these.
    void render_geometry_draw(Renderer* renderer) final;
    void render_geometry_finish(Renderer* renderer) final;
    void set_tessellation_state(bool on, Node* node) override;
    uint64_t get_num_vertices(Node* node) override;
    uint64_t get_num_faces(Node* node) override;

    // ---- Mesh data ----
    // New data for the standard layout, none for any other. Always true.
    bool init_mesh_data(Renderer* renderer, VERTEX_FORMAT format);
    MeshData* get_mesh_data() { return data_; }
    MeshData* get_data() { return data_; }
    // Lets go of the data held (the last holder destroys it, and its GPU buffers when a
    // renderer is given) and holds `data` instead. Installing the data already held changes
    // nothing. Always true.
    bool _set_mesh_data(Renderer* renderer, MeshData* data);
    // False for null; otherwise both meshes draw the same data from now on.
    bool share_mesh_data(Renderer* renderer, Mesh* other);
    bool cleanup_mesh_data(Renderer* renderer);
    // The CPU arrays and the subset table; the data and its GPU buffers stay.
    bool free_mesh_data();
    bool clear_cpu_gpu_data(Renderer* renderer, bool free_cpu, bool kill_gpu);

    // ---- Allocation ----
    bool set_vertex_alloc_params(const MeshDataVertexAttribsAllocParams& params);
    // The defaults without data.
    MeshDataVertexAttribsAllocParams get_vertex_alloc_params();
    void set_vertex_alloc_params_num_vertices(unsigned long n);
    void set_vertex_alloc_params_num_user_attribs(unsigned long n);
    bool alloc_vertex_data();
    // Vertices first: their count decides the index width.
    bool alloc_face_data(unsigned long num_faces, bool force_u32);
    // One flat list of 32-bit indices.
    bool alloc_face_data_v2(unsigned long num_indices, MESH_FACE_TRIANGLE_TYPE type);
    // What every generator's builder starts with: frees the CPU arrays, then allocates
    // `num_vertices` vertices and `num_faces` faces. Callers form the counts in 64 bits; counts
    // past MAX_VERTICES or MAX_INDICES (three a face), or arrays past MAX_GEOMETRY_BYTES, fail,
    // logged with the limits, before anything is allocated.
    bool alloc_geometry(uint64_t num_vertices, uint64_t num_faces);
    // The same with one flat list of `num_indices` 32-bit indices instead of faces.
    bool alloc_geometry_v2(uint64_t num_vertices, uint64_t num_indices,
                           MESH_FACE_TRIANGLE_TYPE type);

    // ---- What a generator builds ----
    // The most vertices and indices a mesh holds, those of its geometry core: the renderer
    // counts the bytes of the vertex and index buffers in 32 bits.
    static constexpr uint64_t MAX_VERTICES = GeometryCoreAllocParams::MAX_VERTICES;
    static constexpr uint64_t MAX_INDICES = GeometryCoreAllocParams::MAX_INDICES;
    // The most bytes of CPU arrays (vertices, faces, quad edges) a generator builds. A build
    // takes up to half as much again beside its arrays, so a mesh within this limit is made in
    // under a gigabyte, whatever a script asks for (a gear of 39 million vertices, within the
    // vertex limit, would take 3.8 GB). All generated meshes together hold no more
    // (GeneratedGeometryBudget): a script that makes many stays under a gigabyte as well.
    static constexpr uint64_t MAX_GEOMETRY_BYTES = GeneratedGeometryBudget::LIMIT;
    struct GeometryCounts {
        uint64_t vertices = 0;
        // Three a face of a triangle list.
        uint64_t indices = 0;
        // The 32-bit indices of the quads' edges drawn in wireframe, when the generator keeps
        // them.
        uint64_t quad_edges = 0;
        // The indices are one flat list (a strip), not faces.
        bool index_list = false;
    };
    // What the next build of a generator allocates for the parameters it holds, worked out in
    // 64 bits without building, so that a creator refuses counts past the limits before it
    // takes memory. 0 and 0 for a mesh that is no generator or whose counts stay small
    // whatever its parameters (a solid, an L-system, which bounds itself).
    virtual GeometryCounts planned_geometry();
    // A grid of columns by rows cells, each two triangles and the two indices of each of its
    // four quad edges: the plane, the UV sphere, the cylinder, the torus, the terrain.
    static GeometryCounts quad_grid_counts(uint64_t columns, uint64_t rows);
    // The bytes of the CPU arrays the counts take in this mesh's vertex layout: each vertex's
    // standard attributes, generic arrays and particle; each face's indices, normal and
    // material id (each index's, for a flat list); the quad edges. UINT64_MAX for counts past
    // MAX_VERTICES, MAX_INDICES or a quad edge for every index of those.
    uint64_t planned_bytes(const GeometryCounts& counts);
    // Whether the counts are within MAX_VERTICES and MAX_INDICES, and their arrays within
    // MAX_GEOMETRY_BYTES.
    bool geometry_fits(const GeometryCounts& counts);
    void free_vertex_attrib_array(VertexAttribArray& array);
    // Replaces this mesh's vertices and faces by copies of the source's. False, with this mesh
    // unchanged, for a null source or one without vertices or faces or whose faces are a flat
    // index list (not copied).
    bool copy_geometry(Mesh* source);

    // ---- Faces and drawing state ----
    // Unchecked: count = end - start.
    void set_draw_start_end_vertex(unsigned long start, unsigned long end);
    bool set_face_material(int material_id, unsigned long face);
    void set_material_to_all_faces(int material_id);
    void set_render_wireframe_quad_state(bool on);
    bool get_render_wireframe_quad_state();
    // 0 before upload.
    unsigned int get_vertex_buffer_opengl_id();
    unsigned int get_index_buffer_opengl_id();

    // ---- Direct writes into the GPU vertex buffer ----
    // Null also for interleaved vertices.
    void* map_vertex_buffer_vec4(Renderer* renderer);
    void* map_vertex_buffer(Renderer* renderer);
    bool unmap_vertex_buffer(Renderer* renderer);
    void* get_mapped_vertex_buffer_vec4();
    void* get_map_vertex_buffer();

    void render_prepare_vertex_attribs(Renderer* renderer);

    // ---- User geometry (mesh_user_geometry.cpp): vertices and triangles added one at a
    // time; every change sets the build state, so the next build makes them the mesh's data ----
    // Colour (1, 1, 1, 1), normal and texture coordinate (0, 0, 0, 1). The new vertex's index.
    unsigned long user_geometry_add_vertex(const vec4& position);
    // False without user geometry or for i past its vertices.
    bool user_geometry_set_vertex_position(unsigned long i, const vec4& position);
    bool user_geometry_set_vertex_color(unsigned long i, const vec4& color);
    bool user_geometry_set_vertex_normal(unsigned long i, const vec4& normal);
    bool user_geometry_set_vertex_uv0(unsigned long i, const vec4& uv);
    // Checked at the build, when the vertices are all there. Always true.
    bool user_geometry_add_face32(unsigned long a, unsigned long b, unsigned long c);
    // False without user geometry, for a face naming a missing vertex (the mesh unchanged),
    // without vertices or faces (the mesh then has no CPU data) or when allocation fails; the
    // lists survive each failure. Success replaces the mesh's data and ends the user geometry.
    bool _user_geometry_build();
    // False without user geometry.
    bool user_geometry_cleanup();
    bool has_user_geometry() const { return user_geometry_ != nullptr; }

    // ---- Material subsets (mesh_subsets.cpp): each material's faces drawn with that
    // material. A mesh with a subset table draws only its subsets; face materials changed
    // afterwards need a new init_subsets ----
    // One subset per material of the object, in the object's order.
    void init_subsets();
    // Names the material at that index in the subset and gives it the faces from the first to
    // the last that use it, those of other materials between them included. False (range unchanged) for a
    // null subset, a missing material or a material that no face uses.
    bool _init_material_subset(unsigned long material_index, MaterialSubset* subset);
    unsigned long get_num_subsets();
    // Subset i made current around _render, render_geometry or render_geometry_draw. Nothing
    // for i past the table or a subset whose material no face uses.
    void render_subset(Renderer* renderer, unsigned long i);
    void render_subset_geometry(Renderer* renderer, unsigned long i);
    void render_subset_geometry_draw(Renderer* renderer, unsigned long i);

    // ---- Vertices (mesh_vertex.cpp) ----
    Vertex* get_vertex(unsigned long index) override;
    Vertex get_vertex_v2(unsigned long index) override;
    bool set_vertex_position(unsigned long index, const vec4& position);
    // w is always 1.
    vec4 get_vertex_position(unsigned long index);
    bool set_vertex_position_w(unsigned long index, float w);
    // False for a null output or an index past the vertices.
    bool get_vertex_absolute_position(unsigned long index, vec4* out);
    // w is stored and read as 0.
    bool set_vertex_normal(unsigned long index, const vec4& normal);
    vec4 get_vertex_normal(unsigned long index);
    bool set_vertex_tangent(unsigned long index, const vec4& tangent);
    vec4 get_vertex_tangent(unsigned long index);
    bool set_vertex_color(unsigned long index, const vec4& color);
    vec4 get_vertex_color(unsigned long index);
    // Set 0 or 1; any other set changes nothing.
    bool set_vertex_uv(unsigned long index, const vec4& uv, unsigned long set);
    // Set 1, else set 0.
    vec4 get_vertex_uv(unsigned long index, unsigned long set);
    bool set_vertex_attrib_element(unsigned long array, unsigned long index, const vec4& value);
    vec4 get_vertex_attrib_element(unsigned long array, unsigned long index);
    // Refused for a flat index list, a face past the faces or a vertex index past the vertices.
    bool set_face_indexes(unsigned long face, unsigned int a, unsigned int b, unsigned int c);
    // Writes the non-null outputs; false (nothing written) as set_face_indexes refuses.
    bool get_face_indexes(unsigned long face, unsigned int* a, unsigned int* b, unsigned int* c);
    // One vec4 per vertex (or `count` from `start`) into the attribute's array.
    bool update_vertex_attrib_buffer(VERTEX_ATTRIB_TYPE type, vec4* values);
    bool update_vertex_attrib_sub_buffer(VERTEX_ATTRIB_TYPE type, vec4* values, unsigned long start,
                                         unsigned long count);

    // ---- All vertices, then the object children ----
    void translate_vertices_position(const vec4& offset, Node* node) override;
    void translate_vertices_position(const vec3& offset, Node* node) override;
    void scale_vertices_position(const vec4& scale, Node* node) override;
    // Degrees.
    void rotate_vertices_position(float x, float y, float z, Node* node) override;
    void rotate_vertices_position(const quat& q, Node* node) override;
    // This mesh only.
    void set_vertices_color(const vec4& color, Node* node) override;
    void set_vertices_color(float r, float g, float b, float a, Node* node) override;
    // Reverses every triangle's winding; a flat index list is left alone.
    void flip_faces(Node* node) override;
    void flip_vertex_normals(Node* node) override;

    // ---- Normals and bounding volume ----
    // An unindexed list of a multiple of 3 vertices first becomes indexed.
    bool compute_faces_normal(Node* node) override;
    // From the stored face normals: compute those first.
    bool compute_vertices_normal(Node* node) override;
    // Vertices within epsilon of each other on x, y and z share their mean normal.
    bool average_vertices_normal(float epsilon, Node* node) override;
    bool _update_bounding_sphere() override;
    // In the mesh's own coordinates.
    bool _bounding_volume_compute() override;
    void dump_all_vertices() override;

    // ---- Vertex particles: w 0 pins a particle ----
    bool set_vertex_particle(unsigned long index, const vec4& value);
    bool set_vertex_particle_w(unsigned long index, float w);
    bool set_vertices_particle_w(float w);
    vec4* get_vertex_particles();
    bool update_vertex_particle_from_position();
    // Pins every particle on each chosen border.
    bool vertex_particle_attach_border(MESH_PLANE_BORDER_TYPE flags);
    // Pins the two corners of each chosen x or z side; the y flags are ignored.
    bool vertex_particle_attach_border_two_points(MESH_PLANE_BORDER_TYPE flags);

    // ---- Tweening, voxels and C-source export (mesh_tween.cpp, mesh_voxelize.cpp,
    // mesh_export.cpp) ----
    // Positions and normals (renormalised) blended from a (t = 0) to b (t = 1), t clamped to
    // [0, 1]; faces, colours and texture coordinates stay. A mesh whose vertex count differs
    // from a's first takes a copy of a's geometry. False, with this mesh unchanged, for a null
    // a or b, a and b of different vertex counts, or when that copy is refused (a without
    // faces, or with a flat index list).
    bool do_linear_tweening(Mesh* a, Mesh* b, float t);
    // Replaces the geometry by a box over each grid cell of the given size that a triangle meets
    // within `precision` (see kit::voxelize_surface): 24 vertices and 12 faces a box, each
    // vertex with its side's axis as normal. False, with the mesh unchanged and the reason
    // logged, without vertices or triangles, for a strip, a size that is not finite or not
    // above 0, a face naming a missing vertex or more than 2^26 cells; false after an
    // allocation that fails, like a build.
    bool voxelize(float voxel_size_x, float voxel_size_y, float voxel_size_z, float precision);
    // Appends the vertices (position, normal, texture coordinate 0) and the triangles as C
    // arrays to the file, which it creates when missing. False, with the reason logged and the
    // file untouched, for a strip or a file that cannot be opened; write errors go unreported.
    bool export_to_c(const char* filename);

    // ---- Instancing (mesh_instancing.cpp) ----
    // Appends the per-instance arrays. A later call may not ask for more instances than the
    // first set of arrays holds. In an interleaved mesh the arrays take attribute locations
    // from 4, after those its vertices feed. False, logged and with the mesh unchanged, for no
    // instances or arrays, more instances than a 32-bit array size holds as vec4s, more arrays
    // than the data has room for, or an array that cannot be made.
    bool instancing_init(unsigned long num_instances, InstancingInitParams& params);
    unsigned long get_num_instances();
    // Ignored above the instance count.
    void instancing_set_num_instances_to_render(unsigned long n);
    // -1 before instancing.
    int get_instance_pos_va_index();
    int get_instance_rot_va_index();
    int get_instance_scale_va_index();
    int get_instance_color_va_index();
    int get_instance_misc_va_index();

    // Element setters ignore an instance past the count; getters then answer (0, 0, 0, 1).
    // Whole-array updates copy one vec4 per instance.
    void set_instance_position(unsigned long i, const vec4& value);
    vec4 get_instance_position(unsigned long i);
    vec4* get_instance_positions_vec4_ptr();
    float* get_instance_positions_float_ptr();
    bool set_instance_positions(vec4* values);
    bool set_instance_positions_sub(vec4* values, unsigned long start, unsigned long count);

    // Quaternions (x, y, z, w).
    void set_instance_rotation(unsigned long i, const vec4& value);
    vec4 get_instance_rotation(unsigned long i);
    vec4* get_instance_rotations_vec4_ptr();
    float* get_instance_rotations_float_ptr();
    bool set_instance_rotations(vec4* values);
    bool set_instance_rotations_sub(vec4* values, unsigned long start, unsigned long count);

    void set_instance_scale(unsigned long i, const vec4& value);
    vec4 get_instance_scale(unsigned long i);
    vec4* get_instance_scales_vec4_ptr();
    float* get_instance_scales_float_ptr();
    bool set_instance_scales(vec4* values);
    bool set_instance_scales_sub(vec4* values, unsigned long start, unsigned long count);

    void set_instance_color(unsigned long i, const vec4& value);
    vec4 get_instance_color(unsigned long i);
    vec4* get_instance_colors_vec4_ptr();
    float* get_instance_colors_float_ptr();
    bool set_instance_colors(vec4* values);
    bool set_instance_colors_sub(vec4* values, unsigned long start, unsigned long count);

    void set_instance_misc(unsigned long i, const vec4& value);
    vec4 get_instance_misc(unsigned long i);
    vec4* get_instance_miscs_vec4_ptr();
    float* get_instance_miscs_float_ptr();
    bool set_instance_miscs(vec4* values);
    bool set_instance_miscs_sub(vec4* values, unsigned long start, unsigned long count);

    // Stream k is the k-th per-instance array: 0 to 4 are the named ones above.
    void set_instance_user_vertex_stream_value(unsigned long k, unsigned long i, const vec4& value);
    vec4 get_instance_user_vertex_stream_value(unsigned long k, unsigned long i);
    bool set_instance_user_vertex_stream(unsigned long k, vec4* values);
    bool set_instance_user_vertex_stream_sub(unsigned long k, vec4* values, unsigned long start,
                                             unsigned long count);
    vec4* get_instance_user_vertex_stream(unsigned long k);

    // The identity for an instance past the count, a missing array or an unknown order.
    mat4 get_instance_transform(unsigned long i, TRANSFORM_ORDER order);

protected:
    // True, logged with the limits and the mesh's name, for counts too large to build.
    bool refuse_geometry_counts(const GeometryCounts& counts);
    // Holds the counts' planned bytes from the budget of all generated meshes; false, logged
    // with what the meshes hold and the budget's limit, when it has no room for them.
    bool hold_planned_bytes(const GeometryCounts& counts);
    // alloc_geometry for planned counts of faces: their quad edges count towards the byte
    // limit, and are allocated by the generator afterwards.
    bool alloc_planned_geometry(const GeometryCounts& counts);

    // The generators' build: when the build state is marked, clear it and run `builder`,
    // failing at once when it fails; then the mesh's own build.
    template <class Builder>
    bool build_when_marked(Builder builder)
    {
        if (get_build_state()) {
            update_build_state(false);
            if (!builder())
                return false;
        }
        return Mesh::_build();
    }

private:

    // The generic array of per-instance stream k, or null.
    VertexAttribArray* instance_array(unsigned long k);
    int instance_va_index(int k);

    // The user geometry's vertex i, or null.
    Vertex* user_geometry_vertex(unsigned long i);

    // The vertex attributes of an OpenGL draw with `program` active (null for none).
    void prepare_vertex_attribs_for(GpuProgramData* program);
    // The geometry sent where it changed and bound, once its attributes are prepared.
    void send_and_bind_geometry(Renderer* renderer);

    MeshData* data_ = nullptr;
    std::unique_ptr<UserGeometry> user_geometry_;
};

}  // namespace vyk
