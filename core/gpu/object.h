// The node for everything placed in space or drawn: a local transform, the absolute transform
// through the chain of parent objects, the materials and GPU program it holds, the switches
// between the two ways of feeding the GPU, a bounding volume, a debug tripod and grid, and the
// geometry operations that drawables implement and a plain object only passes on.
//
// A trailing Node* argument: setters change this object and, only when the argument is given,
// every object below that node (each child object receiving itself as argument); the counting
// and normal operations visit the object children of the argument, or of this object when it
// is null. Children that are not objects are skipped together with their subtrees.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec4.h"
#include "core/foundation/node.h"

namespace vyk {

class BoundingVolume;
class GeometryCore;
class GpuProgram;
class GpuProgramData;
class Material;
class MatrixProducts;
class Renderer;
class Tripod;
struct Vertex;
enum PIXEL_FORMAT : int;

// The matrices last written by _update_automatic_uniforms_gpu_buffer, laid out for a caller
// that uploads them as one uniform block.
struct ObjectMatrixBlock {
    mat4 model_view_projection;
    mat4 model;
    mat4 model_view;
    mat4 view;
    mat4 projection;
    mat4 view_projection;
};

class Object : public Node {
public:
    Object();
    // Frees the tripod and the private data; gives nothing back: _cleanup and _kill do.
    ~Object() override;

    // ---- Node hooks ----
    bool _init(Renderer* renderer) override;
    // Gives the materials and the GPU program back, then the node's clean-up.
    bool _cleanup(Renderer* renderer) override;
    // Recomputes the bounding volume, then the node's build.
    bool _build() override;
    // Draws the grid and the tripod when they are on; a plain object draws no geometry.
    void _render(Renderer* renderer) override;
    // Gives the materials and the GPU program back, then frees the object.
    bool _kill(Renderer* renderer) override;

    // ---- Geometry steps that drawables implement ----
    virtual void render_geometry(Renderer* renderer);
    virtual void render_geometry_prepare(Renderer* renderer);
    virtual void render_geometry_draw(Renderer* renderer);
    virtual void render_geometry_finish(Renderer* renderer);
    // The draw step of the drawables: draws `core`, which render_geometry_prepare bound. The
    // renderer refuses a core that is not the one bound (never prepared, finished since, or
    // replaced by another geometry's bind), which would draw another geometry's buffers or
    // none at all; the refusal is logged here, under the object's name.
    void draw_bound_geometry(Renderer* renderer, GeometryCore* core);

    // ---- State switches (GL 3: generic vertex attributes; GL 2: fixed MVP matrices) ----
    virtual void set_use_generic_vertex_attribs_state(bool on, Node* node);
    virtual void set_opengl_2_3_rendering_states(bool gl2, Node* node);
    virtual void set_use_gl2_vertex_array_state(bool on, Node* node);
    virtual void set_use_fixed_mvp_matrices_state(bool on, Node* node);
    // A plain object keeps no tessellation state; it only passes the call on.
    virtual void set_tessellation_state(bool on, Node* node);

    // ---- Rendering of matrices, tripod and grid ----
    // Publishes the automatic uniforms into the program data and has the renderer send them.
    virtual void bind_gpu_program_uniforms(Renderer* renderer, GpuProgramData* data, bool fixed);
    virtual void _update_automatic_uniforms(Renderer* renderer, GpuProgramData* data, bool fixed);
    virtual void _update_automatic_uniforms_gpu_buffer(Renderer* renderer, GpuProgramData* data);
    virtual void display_tripod(Renderer* renderer, Node* node);
    virtual void render_tripod(Renderer* renderer, const vec4& size);

    // ---- GPU program: the object holds one reference on it ----
    virtual void set_gpu_program(GpuProgram* program, Node* node);

    // ---- Geometry ----
    virtual uint64_t get_num_vertices(Node* node);
    virtual uint64_t get_num_faces(Node* node);
    // This object's count plus the counts of the object subtrees below.
    virtual uint64_t get_num_vertices_v2(Node* node);
    virtual uint64_t get_num_faces_v2(Node* node);
    virtual Vertex* get_vertex(unsigned long index);
    virtual Vertex get_vertex_v2(unsigned long index);
    virtual bool compute_faces_normal(Node* node);
    virtual bool compute_vertices_normal(Node* node);
    virtual bool average_vertices_normal(float threshold, Node* node);

    // ---- Materials: the object holds one reference on each ----
    virtual bool add_material(Material* material, Node* node);
    virtual bool remove_material(Material* material, Node* node);

    // ---- Vertex edits ----
    virtual void translate_vertices_position(const vec4& offset, Node* node);
    virtual void translate_vertices_position(const vec3& offset, Node* node);
    virtual void scale_vertices_position(const vec4& scale, Node* node);
    virtual void rotate_vertices_position(float x, float y, float z, Node* node);
    virtual void rotate_vertices_position(const quat& q, Node* node);
    virtual void set_vertices_color(const vec4& color, Node* node);
    virtual void set_vertices_color(float r, float g, float b, float a, Node* node);
    virtual void flip_faces(Node* node);
    virtual void flip_vertex_normals(Node* node);

    // ---- Bounding volume ----
    // This object's own volume, then each object child's merged into it.
    virtual bool bounding_volume_compute(Node* node);
    virtual bool _update_bounding_sphere();
    virtual bool _bounding_volume_compute();

    virtual void dump_all_vertices();

    // ---- Local transform (the tripod) ----
    // The setters of position and orientation are virtual: a subclass that keeps its own copy
    // of either (a camera builds its view from them) must see every move, whichever library
    // made it.
    Tripod* get_tripod();
    // The vec4 form with w 1.
    void set_position(float x, float y, float z);
    virtual void set_position(const vec4& position);
    const vec4& get_position() const;
    // Degrees.
    virtual void set_orientation_euler_xyz(float x, float y, float z);
    virtual void set_orientation(const quat& q);
    const quat& get_orientation();
    // Radians; a null output is skipped.
    void get_orientation_euler_angles(float* x, float* y, float* z);
    void get_orientation_vectors(vec4* x, vec4* y, vec4* z);
    void get_orientation_vectors_v2(float* x, float* y, float* z);
    void set_scale(float x, float y, float z);
    void set_scale(const vec4& scale);
    const vec4& get_scale() const;
    void set_transform(const mat4& m);
    void set_transform(const float* m);
    // Sets the position and the orientation too.
    virtual void set_transform_v2(const mat4& m, const vec4& position, const quat& orientation);
    mat4 get_transform() const;
    mat4* get_transform_mat4_ptr();
    float* get_transform_float_ptr();

    // ---- Absolute transform ----
    void absolute_transform_set_update_mode(int32_t mode);
    int32_t absolute_transform_get_update_mode() const;
    mat4 get_absolute_transform();
    mat4* get_absolute_transform_mat4_ptr();
    float* get_absolute_transform_float_ptr();
    vec4& get_absolute_position();
    void get_absolute_orientation(quat& q);
    void get_absolute_orientation_euler_angles(float* x, float* y, float* z);
    void get_absolute_orientation_vectors(vec4* x, vec4* y, vec4* z);
    void get_absolute_orientation_vectors_v2(float* x, float* y, float* z);
    // The plane through the absolute position whose normal is the absolute y axis.
    void get_plane_equation(float* a, float* b, float* c, float* d);
    void get_plane_equation(float* p);

    // ---- Matrices kept for the caller ----
    void set_projection_matrix(const mat4& m, Node* node);
    void set_view_matrix(const mat4& m, Node* node);
    mat4* get_projection_matrix();
    mat4* get_view_matrix();

    // ---- Build state: geometry subclasses rebuild while it is set ----
    void update_build_state(bool state);
    bool get_build_state() const;

    // ---- State switches ----
    bool get_use_generic_vertex_attribs_state() const;
    bool get_use_gl2_vertex_array_state() const;
    bool get_use_fixed_mvp_matrices_state() const;
    void set_display_tripod_state(bool state, Node* node);
    bool get_display_tripod_state() const;
    void set_tripod_size(float x, float y, float z, Node* node);
    vec4& get_tripod_size();
    void automatic_uniform_send_camera_matrices(bool state);

    // ---- Grid ----
    void set_display_grid_state(bool state, Node* node);
    bool get_display_grid_state() const;
    bool set_grid_params(float size_x, float size_z, int subdiv_x, int subdiv_z, bool lines, bool border);
    void display_grid(Renderer* renderer, Node* node);
    void render_grid(Renderer* renderer, float size_x, float size_z, int subdiv_x, int subdiv_z, bool lines,
                     bool border);

    // ---- GPU program and materials ----
    GpuProgram* get_gpu_program();
    // Each material is given back through the material manager, which destroys it when it
    // then holds it alone.
    void remove_all_materials(Renderer* renderer, Node* node);
    // Each material is destroyed whoever else holds it.
    void kill_all_materials(Renderer* renderer, Node* node);
    uint64_t get_num_materials() const;
    Material* get_material_by_index(unsigned long index) const;
    Material* get_material(int32_t id) const;
    // Names agree when their first 127 characters do.
    Material* get_material_by_name(const char* name) const;
    uint64_t async_texture_loading_process_all_materials(Renderer* renderer, const char* directory,
                                                         PIXEL_FORMAT format, bool flag, Node* node);
    void set_all_materials_texture_unit_offset(unsigned long offset, Node* node);

    // ---- Bounding volume ----
    // With compute, the volume is rebuilt from this object's subtree first; in every case the
    // absolute box follows the current absolute transform.
    void bounding_volume_update(bool compute);
    BoundingVolume& bounding_volume_get();
    BoundingVolume* bounding_volume_get_ptr();
    void bounding_volume_set_sphere_radius(float radius);
    void bounding_volume_set_aabb_min(const vec4& v);
    void bounding_volume_set_aabb_max(const vec4& v);
    vec4 get_bounding_box_size() const;
    vec4 get_bounding_box_min() const;
    vec4 get_bounding_box_max() const;
    vec4 get_bounding_volume_center() const;
    float get_bounding_sphere_radius() const;
    vec4 get_absolute_bounding_box_size() const;
    vec4 get_absolute_bounding_box_min() const;
    vec4 get_absolute_bounding_box_max() const;
    vec4 get_absolute_bounding_volume_center() const;
    float get_absolute_bounding_sphere_radius() const;

    // ---- Fields that drawables and the host read and write ----
    ObjectMatrixBlock matrix_block;
    // The slab of a mega geometry that holds this object's geometry, −1 for none; while set,
    // a mesh leaves uploading and drawing to the mega geometry.
    int32_t mega_geometry_slab_id = -1;

private:
    struct Data;
    std::unique_ptr<Data> data_;
    bool use_generic_vertex_attribs_ = true;
    float grid_size_x_ = 10.0f;
    float grid_size_z_ = 10.0f;
    int32_t grid_subdiv_x_ = 10;
    int32_t grid_subdiv_z_ = 10;
    bool grid_lines_ = true;
    bool grid_border_ = true;
    bool display_grid_ = false;
    bool send_camera_matrices_ = true;

    // Runs visit on each direct child of node that is an object; nothing for a null node.
    template <typename Visit>
    static void for_each_object_child(Node* node, Visit visit)
    {
        if (!node)
            return;
        for (uint64_t i = 0; i < node->get_num_children(); ++i) {
            Node* child = node->get_child(i);
            if (child && child->is_type_of(NODE_TYPE_OBJECT))
                visit(static_cast<Object*>(child));
        }
    }
    // The same as set_gpu_program(null) on this object alone, whatever a subclass makes of it.
    void release_gpu_program();
    // The products for the current renderer state: its factors are the absolute transform, then
    // the renderer's projection and view, asked for in that order.
    MatrixProducts& automatic_matrices(Renderer* renderer);
    // Whether the absolute transform composed last still holds: no local transform on the way to
    // the root, no object on that way and not the update mode changed since.
    bool absolute_transform_holds() const;
    // Notes what the absolute transform `a` was composed from, for absolute_transform_holds.
    void keep_absolute_transform(const mat4& a);
    // The two baking update modes rewrite the local transform at every composition.
    bool bakes_absolute_transform() const;
};

}  // namespace vyk
