// The mesh functions of the script API: creation, resizing, ribbons, vertices, faces and user
// geometry.
#include "host/capi/capi_mesh.h"

#include <cstddef>

#include "core/base/log_mgr.h"
#include "core/base/vec2.h"
#include "core/base/vec4.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_box.h"
#include "core/mesh/mesh_cylinder.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_disc.h"
#include "core/mesh/mesh_ellipse.h"
#include "core/mesh/mesh_gear.h"
#include "core/mesh/mesh_ico_sphere.h"
#include "core/mesh/mesh_par_shape.h"
#include "core/mesh/mesh_plane.h"
#include "core/mesh/mesh_plane_border_type.h"
#include "core/mesh/mesh_pq_torus.h"
#include "core/mesh/mesh_quad.h"
#include "core/mesh/mesh_ribbon.h"
#include "core/mesh/mesh_sphere.h"
#include "core/mesh/mesh_terrain.h"
#include "core/mesh/mesh_torus.h"
#include "core/mesh/mesh_triangle.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using capi::put;
using capi::put_all;
using vyk::vec4;

// ---- Lookups ----

vyk::Mesh* current_mesh(int mesh_id)
{
    // The mesh kind also accepts derived classes, so functions that start here work on generator
    // meshes such as boxes and ribbons as well as on empty ones.
    return capi::node_as<vyk::Mesh>(0, mesh_id, vyk::NODE_TYPE_MESH);
}

// Pointer counterpart of current_mesh: it takes no window, and a freed or foreign address gives
// null, which the callers turn into 0.
vyk::Mesh* live_mesh(void* pointer)
{
    return capi::live_node_as<vyk::Mesh>(pointer, vyk::NODE_TYPE_MESH);
}

// The box functions work in the current window, the ribbon's in the one they are given.
vyk::MeshBox* current_box(int mesh_id)
{
    // The box kind matches its exact code, so the id of a plane or a plain mesh gives null here
    // although current_mesh would accept it.
    return capi::node_as<vyk::MeshBox>(0, mesh_id, vyk::NODE_TYPE_MESH_BOX);
}

// Takes the window from the caller, so points can be added to a ribbon of a window other than the
// current one.
vyk::MeshRibbon* ribbon_in(int window_id, int mesh_id)
{
    return capi::node_as<vyk::MeshRibbon>(window_id, mesh_id, vyk::NODE_TYPE_MESH_RIBBON);
}

// Bounds the face index a script may give (0 to 5) and sizes both arrays handed to the box, so the
// three must change together.
const unsigned long BOX_FACES = 6;

// Scripts index vertices they may not have: reads past the vertices answer 0 instead of a
// made-up value.
vyk::Mesh* with_vertex(vyk::Mesh* mesh, unsigned long vertex)
{
    // Returns the mesh itself, so that callers need one null test for both a missing mesh and a
    // bad index. With 4 vertices, indices 0 to 3 pass and 4 gives null; a mesh without vertices
    // passes none.
    return mesh && vertex < mesh->get_num_vertices(nullptr) ? mesh : nullptr;
}

// ---- Creation ----

void log_mesh_error(const char* what, int mesh_id)
{
    vyk::LogMgr::get()->tracef_error("*** mesh (id=%d): %s", mesh_id, what);
}

// Where a generator mesh was filed, for taking it out again.
struct Filed {
    // The scene node that wraps the mesh. discard_node takes this one, not the engine mesh, when
    // the creation has to be undone.
    qoz::SceneNodeMesh* node = nullptr;
    // Not null whenever file_generator returned a mesh, which is why create_generator dereferences
    // it without a test.
    qoz::Window3D* window = nullptr;
    // The scene's list of nodes, to which the new node is added before it is added to the window.
    qoz::SceneData* store = nullptr;
};

// A new generator mesh with the core's vertex-allocation parameters, filed in the window and
// the scene and given its parameters; null without a core, the window or a scene.
template <class Generator, class Configure>
Generator* file_generator(int window_id, Configure configure, Filed* filed)
{
    // All three lookups come before the first allocation, so a miss leaves nothing to free. Unlike
    // create_empty, a generator needs its window, because the scene node is given the window's
    // renderer.
    qoz::Core3D* core = capi::core();
    filed->window = capi::window(window_id);
    filed->store = capi::scene_data();
    if (!core || !filed->window || !filed->store)
        return nullptr;
    // The constructor takes the vertex format alone; the whole set, with the array layout and
    // alignment, follows through the setter. Both come before the build, which is what makes the
    // vertices.
    const vyk::MeshDataVertexAttribsAllocParams params = core->get_mesh_vertex_alloc_params();
    auto* mesh = new Generator(params.vertex_format);
    mesh->set_vertex_alloc_params(params);
    mesh->init(nullptr, nullptr);
    // The scene node wraps the engine mesh and is then listed in the store and in the window. From
    // there on a failed creation must go through discard_node, which takes it out of both;
    // deleting the mesh alone would leave them listing a dead node.
    filed->node = new qoz::SceneNodeMesh;
    filed->node->set_VYK_node(filed->window->get_renderer(), mesh);
    filed->store->add_node(filed->node);
    filed->window->add_scene_node(filed->node);
    // The parameters are set after filing and before the caller asks for planned_geometry or
    // builds, since both work from them. The callback runs inside this call, so the creators'
    // lambdas may capture their arguments by reference.
    configure(*mesh);
    return mesh;
}

// The last step of a creation, reached with a valid mesh. The id is the engine mesh's own, and a
// caller that passes no pointer still gets 1 and a mesh filed in the scene.
int hand_out(vyk::Mesh* mesh, int* mesh_id)
{
    if (mesh_id)
        *mesh_id = mesh->getid();
    return 1;
}

// Whether the counts the generator's parameters give are within a mesh's limits; one line,
// naming the creator, when not.
bool planned_geometry_fits(const char* function, vyk::Mesh& mesh)
{
    // Works from the parameters alone, so it must run after they are set and can run before
    // anything is built. The && stops at the first count over its limit, so a shape with too many
    // vertices and too many indices logs one line, about the vertices.
    const vyk::Mesh::GeometryCounts counts = mesh.planned_geometry();
    return capi::count_fits(function, counts.vertices, "vertices", vyk::Mesh::MAX_VERTICES,
                            "a mesh") &&
           capi::count_fits(function, counts.indices, "indices", vyk::Mesh::MAX_INDICES,
                            "a mesh");
}

// The generator is filed before its build, so that the build runs on a mesh the window knows;
// counts past a mesh's limits take it out again before the build takes any memory.
template <class Generator, class Configure>
int create_generator(const char* function, int window_id, int* mesh_id, Configure configure)
{
    // The path of a creation is filing, setting parameters, checking the planned counts, building,
    // and handing out the id. A failure after filing undoes the filing, so the script either gets
    // an id with 1, or 0 with its variable untouched.
    Filed filed;
    Generator* mesh = file_generator<Generator>(window_id, configure, &filed);
    if (!mesh)
        return 0;
    // The refusal has already been logged by count_fits under the exported function's name, so
    // nothing more is logged here.
    if (!planned_geometry_fits(function, *mesh)) {
        capi::discard_node(*filed.window, filed.node);
        return 0;
    }
    if (!mesh->build(nullptr)) {
        // The log line must come before the discard: it reads the id from the mesh, and
        // discard_node kills that mesh.
        log_mesh_error("build failed (probably due to a bad_alloc error: the number of vertices "
                       "or faces is too large)",
                       mesh->getid());
        capi::discard_node(*filed.window, filed.node);
        return 0;
    }
    return hand_out(mesh, mesh_id);
}

// A parametric shape of the given name, then given its parameters.
template <class Configure>
int create_par_shape(const char* function, int window_id, int* mesh_id, const char* shape_name,
                     Configure configure)
{
    // Wraps the caller's configure in one that names the shape first. Both steps run inside
    // file_generator, so the planned counts already reflect the type and its parameters.
    return create_generator<vyk::MeshParShape>(function, window_id, mesh_id,
                                               [&](vyk::MeshParShape& shape) {
                                                   // The type goes in before the parameters, so the
                                                   // callback always works on a shape whose type is
                                                   // set.
                                                   shape.set_shape_type(shape_name);
                                                   configure(shape);
                                               });
}

// For a generator that gets what it is built from later (the ribbon's points): filed unbuilt.
template <class Generator, class Configure>
int create_generator_unbuilt(int window_id, int* mesh_id, Configure configure)
{
    // Neither the count check nor the build runs, as there is nothing to count yet. No later step
    // can fail, so what was recorded in filed is not needed again.
    Filed filed;
    Generator* mesh = file_generator<Generator>(window_id, configure, &filed);
    return mesh ? hand_out(mesh, mesh_id) : 0;
}

// A window that does not exist is no failure: the mesh then lives in the scene only.
int create_empty(int window_id, int* mesh_id, const vyk::MeshDataVertexAttribsAllocParams& params)
{
    // The core makes the mesh and its scene node together, so no scene node is created here. A
    // missing core and a failed creation both end as a null mesh and the answer 0.
    qoz::Core3D* core = capi::core();
    qoz::SceneNodeMesh* node =
        core ? core->_scene_graph_create_default_node_mesh(params.vertex_format, nullptr)
             : nullptr;
    auto* mesh = node ? static_cast<vyk::Mesh*>(node->get_VYK_node()) : nullptr;
    if (!mesh)
        return 0;
    // The window is optional here. When it exists the node is also added to it, which is what lets
    // the functions that look meshes up by window find it.
    if (qoz::Window3D* window = capi::window(window_id))
        window->add_scene_node(node);
    // The creation above received just the vertex format. The choice of separate arrays and the
    // alignment reach the mesh through this call, so it must come before the script allocates
    // vertices.
    mesh->set_vertex_alloc_params(params);
    return hand_out(mesh, mesh_id);
}

// ---- Whole-array copies ----

bool same_generic_arrays(vyk::MeshData& dst, vyk::MeshData& src)
{
    // Arrays are compared by position, so the same arrays in another order do not match. Two
    // meshes without generic arrays pass, as the loop has nothing to compare.
    if (dst.get_num_vertex_attrib_arrays() != src.get_num_vertex_attrib_arrays())
        return false;
    for (unsigned long i = 0; i < src.get_num_vertex_attrib_arrays(); ++i) {
        vyk::VertexAttribArray* to = dst.get_vertex_attrib_array(i);
        vyk::VertexAttribArray* from = src.get_vertex_attrib_array(i);
        // An array missing on either side counts as a difference. The element counts must be equal
        // too: 100 elements against 100 pass, 100 against 99 do not, even if the larger array is
        // the destination's.
        if (!to || !from || to->get_element_dim() != from->get_element_dim() ||
            to->get_element_size() != from->get_element_size() ||
            to->get_num_elements() != from->get_num_elements())
            return false;
    }
    return true;
}

// Whether dst takes src's vertices where they are: the same layout with room for all of them.
// Generic arrays copy only whole, so with any the counts must agree.
bool takes_vertices_in_place(vyk::MeshData& dst, vyk::MeshData& src)
{
    // The pointer line compares presence and not addresses: both meshes have a vertex block or
    // both lack one. All four tests must hold before the vertex counts are looked at.
    const bool same_layout =
        dst.has_separate_vertex_arrays() == src.has_separate_vertex_arrays() &&
        dst.has_std_vertex_attribs() == src.has_std_vertex_attribs() &&
        (dst.get_vertex_ptr() != nullptr) == (src.get_vertex_ptr() != nullptr) &&
        same_generic_arrays(dst, src);
    if (!same_layout)
        return false;
    // With generic arrays 100 vertices go into 100 and nothing else. Without them the test below
    // lets a destination of 100 take 80, but not 120.
    if (src.get_num_vertex_attrib_arrays() != 0)
        return dst.get_num_vertices() == src.get_num_vertices();
    return dst.get_num_vertices() >= src.get_num_vertices();
}

// Both meshes in the current window, each with data.
bool copy_pair(int src_mesh_id, int dst_mesh_id, vyk::MeshData** src, vyk::MeshData** dst)
{
    // Both out-pointers are written even when the answer is false, and one of them may then be
    // null, so callers use them only after true. The same id given twice yields the same data for
    // both.
    vyk::Mesh* from = current_mesh(src_mesh_id);
    vyk::Mesh* to = current_mesh(dst_mesh_id);
    *src = from ? from->get_mesh_data() : nullptr;
    *dst = to ? to->get_mesh_data() : nullptr;
    return *src && *dst;
}

// ---- Vertex attribute forms that differ only in the engine operation ----

using VertexSetter = bool (vyk::Mesh::*)(unsigned long, const vec4&);
using VertexGetter = vec4 (vyk::Mesh::*)(unsigned long);

// The index is not checked here, unlike in get_vertex: it goes to the engine's setter as given,
// and the setter's own answer becomes 1 or 0.
int set_vertex(int mesh_id, unsigned long vertex, VertexSetter setter, const vec4& value)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    return mesh && (mesh->*setter)(vertex, value);
}

int get_vertex(vyk::Mesh* mesh, unsigned long vertex, VertexGetter getter, float* x, float* y,
               float* z, float* w)
{
    // An index past the vertices turns the mesh into null, so the getter below is not called and
    // the caller's floats stay untouched. On success put_all supplies the 1 and skips out-pointers
    // that are null.
    mesh = with_vertex(mesh, vertex);
    return mesh ? put_all((mesh->*getter)(vertex), x, y, z, w) : 0;
}

// Takes a mesh already looked up, so the id and the pointer forms share it; set_vertex looks its
// mesh up by id itself.
int user_geometry_set(vyk::Mesh* mesh, unsigned long vertex, VertexSetter setter,
                      const vec4& value)
{
    return mesh && (mesh->*setter)(vertex, value);
}

int user_geometry_add_vertex(vyk::Mesh* mesh, unsigned long* index, float x, float y, float z)
{
    if (!mesh)
        return 0;
    // The position gets w = 1, as a point has in homogeneous coordinates. The returned index is
    // what the setters and add_face take to name this vertex.
    const unsigned long added = mesh->user_geometry_add_vertex(vec4(x, y, z, 1.0f));
    if (index)
        *index = added;
    return 1;
}

// The three values are vertex indices, as handed back by user_geometry_add_vertex. They are passed
// on unchecked, and the engine's answer decides between 1 and 0.
int user_geometry_add_face(vyk::Mesh* mesh, unsigned long a, unsigned long b, unsigned long c)
{
    return mesh && mesh->user_geometry_add_face32(a, b, c);
}

int absolute_position(vyk::Mesh* mesh, unsigned long vertex, float* x, float* y, float* z)
{
    // The engine reports whether the vertex has a position, so with_vertex is not needed. On
    // failure nothing is written to the caller; on success w is dropped through the null pointer.
    vec4 position;
    if (!mesh || !mesh->get_vertex_absolute_position(vertex, &position))
        return 0;
    return put_all(position, x, y, z, nullptr);
}

}  // namespace

extern "C" {

// ---- Creation ----

QOZ_API int QOZ_C_Mesh_Create_Plane(int window_id, int* mesh_id, float width, float height,
                                    int width_segments, int height_segments, float pitch,
                                    float yaw, float roll)
{
    // __func__ is evaluated here, in the exported function, so a refusal is logged under the name
    // the script called. Written inside the lambda or a helper it would name that instead. The
    // other creators that build at once do the same.
    return create_generator<vyk::MeshPlane>(
        __func__, window_id, mesh_id, [&](vyk::MeshPlane& plane) {
            plane.set_build_params_v2(width, height, width_segments, height_segments, pitch, yaw,
                                      roll);
        });
}

QOZ_API int QOZ_C_Mesh_Create_Quad(int window_id, int* mesh_id, float width, float height)
{
    return create_generator<vyk::MeshQuad>(__func__, window_id, mesh_id, [&](vyk::MeshQuad& quad) {
        quad.set_build_params(width, height);
    });
}

QOZ_API int QOZ_C_Mesh_Create_Triangle(int window_id, int* mesh_id)
{
    // A triangle has no parameters, so the callback is empty, but the mesh still passes the count
    // check and the build like the other generators.
    return create_generator<vyk::MeshTriangle>(__func__, window_id, mesh_id,
                                               [](vyk::MeshTriangle&) {});
}

QOZ_API int QOZ_C_Mesh_Create_Torus(int window_id, int* mesh_id, float radius, float tube_radius,
                                    int slices)
{
    return create_generator<vyk::MeshTorus>(
        __func__, window_id, mesh_id,
        [&](vyk::MeshTorus& torus) { torus.set_build_params(radius, tube_radius, slices); });
}

QOZ_API int QOZ_C_Mesh_Create_PQTorus(int window_id, int* mesh_id, int steps, int facets,
                                      float scale, float thickness, float clumps,
                                      float clump_offset, float clump_scale, float u_scale,
                                      float v_scale, float p, float q)
{
    return create_generator<vyk::MeshPQTorus>(
        __func__, window_id, mesh_id, [&](vyk::MeshPQTorus& knot) {
            // The order of these arguments is what matters: steps and facets are both ints and the
            // rest are floats, so swapping two of one type compiles without a word.
            knot.set_build_params(steps, facets, scale, thickness, clumps, clump_offset,
                                  clump_scale, u_scale, v_scale, p, q);
        });
}

QOZ_API int qoz_mesh_create_platonic_solid(int window_id, int* mesh_id, const char* shape_name)
{
    // The one parametric shape whose type name comes from the script; the creators below pass a
    // fixed name. The name is also all that is set, so the callback does nothing.
    return create_par_shape(__func__, window_id, mesh_id, shape_name, [](vyk::MeshParShape&) {});
}

QOZ_API int qoz_mesh_create_trefoil_knot(int window_id, int* mesh_id, int slices, int stacks)
{
    // The fixed name and the parameter setter belong together: the name chooses the shape, and the
    // setter fills in the values for that shape. A new creator of this sort needs a matching pair.
    return create_par_shape(
        __func__, window_id, mesh_id, "trefoil_knot",
        [&](vyk::MeshParShape& shape) { shape.set_build_params_trefoil_knot(slices, stacks); });
}

QOZ_API int qoz_mesh_create_klein_bottle(int window_id, int* mesh_id, int slices, int stacks)
{
    return create_par_shape(
        __func__, window_id, mesh_id, "klein_bottle",
        [&](vyk::MeshParShape& shape) { shape.set_build_params_klein_bottle(slices, stacks); });
}

QOZ_API int qoz_mesh_create_parametric_sphere(int window_id, int* mesh_id, int slices,
                                              int stacks)
{
    // Takes no radius, unlike QOZ_C_Mesh_Create_Sphere, which uses a different generator class.
    // Both results pass as meshes, but their exact kinds differ.
    return create_par_shape(__func__, window_id, mesh_id, "sphere", [&](vyk::MeshParShape& shape) {
        shape.set_build_params_parametric_sphere(slices, stacks);
    });
}

QOZ_API int qoz_mesh_create_subdivided_sphere(int window_id, int* mesh_id, int subdivisions)
{
    // Has a subdivision level in place of slices and stacks. The planned counts are held to the
    // mesh limits before the build, so a level that asks for too much is refused with a log line.
    return create_par_shape(
        __func__, window_id, mesh_id, "subdivided_sphere",
        [&](vyk::MeshParShape& shape) { shape.set_build_params_subdivided_sphere(subdivisions); });
}

QOZ_API int qoz_mesh_create_rock(int window_id, int* mesh_id, int seed, int subdivisions)
{
    // The seed goes first and the subdivision level second; both are ints, so the compiler would
    // not notice a swap.
    return create_par_shape(__func__, window_id, mesh_id, "rock", [&](vyk::MeshParShape& shape) {
        shape.set_build_params_rock(seed, subdivisions);
    });
}

QOZ_API int qoz_mesh_create_lsystem(int window_id, int* mesh_id, int slices, int max_depth,
                                    const char* program)
{
    // The program text is handed to the shape during this call, before the build runs, and like
    // the shape name it comes straight from the script.
    return create_par_shape(__func__, window_id, mesh_id, "lsystem", [&](vyk::MeshParShape& shape) {
        shape.set_build_params_lsystem(slices, max_depth, program);
    });
}

QOZ_API int qoz_mesh_create_icosphere(int window_id, int* mesh_id, float radius,
                                      int recursion_level)
{
    return create_generator<vyk::MeshIcoSphere>(
        __func__, window_id, mesh_id,
        [&](vyk::MeshIcoSphere& sphere) { sphere.set_build_params(radius, recursion_level); });
}

QOZ_API int QOZ_C_Mesh_Create_Sphere(int window_id, int* mesh_id, float radius, int slices,
                                     int stacks)
{
    // Slices come before stacks here, while the cylinder below takes stacks first. Each creator
    // keeps the order of its own generator, and as both are ints a mix-up would compile.
    return create_generator<vyk::MeshSphere>(
        __func__, window_id, mesh_id,
        [&](vyk::MeshSphere& sphere) { sphere.set_build_params(radius, slices, stacks); });
}

QOZ_API int QOZ_C_Mesh_Create_Cylinder(int window_id, int* mesh_id, float radius, float height,
                                       int stacks, int slices)
{
    return create_generator<vyk::MeshCylinder>(
        __func__, window_id, mesh_id, [&](vyk::MeshCylinder& cylinder) {
            // Stacks before slices, matching this function's own parameter list and the reverse of
            // the sphere's.
            cylinder.set_build_params(radius, height, stacks, slices);
        });
}

QOZ_API int QOZ_C_Mesh_Create_Ellipse(int window_id, int* mesh_id, float major_radius,
                                      float minor_radius, int slices, int radius_segments,
                                      float opening_angle)
{
    return create_generator<vyk::MeshEllipse>(
        __func__, window_id, mesh_id, [&](vyk::MeshEllipse& ellipse) {
            ellipse.set_build_params(major_radius, minor_radius, slices, radius_segments,
                                     opening_angle);
        });
}

QOZ_API int QOZ_C_Mesh_Create_Disc(int window_id, int* mesh_id, float radius, float thickness,
                                   int slices)
{
    return create_generator<vyk::MeshDisc>(__func__, window_id, mesh_id, [&](vyk::MeshDisc& disc) {
        disc.set_build_params(radius, thickness, slices);
    });
}

QOZ_API int QOZ_C_Mesh_Create_Box(int window_id, int* mesh_id, float width, float height,
                                  float depth, int x_segments, int y_segments, int z_segments)
{
    // The box made here has the exact kind that current_box looks for, so its id is what the
    // resize and the face tiling functions need.
    return create_generator<vyk::MeshBox>(__func__, window_id, mesh_id, [&](vyk::MeshBox& box) {
        box.set_build_params(width, height, depth, x_segments, y_segments, z_segments);
    });
}

// The height texture is looked for first: without it nothing is created.
QOZ_API int qoz_mesh_create_terrain(int window_id, int* mesh_id, int texture_id, int resolution,
                                    float height_scale, float half_size, float min_height)
{
    // The texture is looked up in the window the terrain goes into, not in the current one. A
    // missing window and an unknown texture both answer 0 before a mesh exists that would have to
    // be discarded.
    qoz::Window3D* window = capi::window(window_id);
    vyk::Texture* texture = window ? window->fetch_VYK_texture(texture_id) : nullptr;
    if (!texture)
        return 0;
    return create_generator<vyk::MeshTerrain>(
        __func__, window_id, mesh_id, [&](vyk::MeshTerrain& terrain) {
            terrain.set_build_params(texture, resolution, height_scale, half_size, min_height);
        });
}

QOZ_API int qoz_mesh_create_gear(int window_id, int* mesh_id, float inner_radius,
                                 float outer_radius, float tooth_depth, int teeth, float width)
{
    return create_generator<vyk::MeshGear>(__func__, window_id, mesh_id, [&](vyk::MeshGear& gear) {
        gear.set_build_params(inner_radius, outer_radius, tooth_depth, teeth, width);
    });
}

QOZ_API int qoz_mesh_create_ribbon(int window_id, int* mesh_id, float thickness)
{
    // The mesh has a thickness but no geometry yet. The script adds its points, may set the cross
    // vector, and then builds it. The ribbon functions take a window id, while qoz_mesh_build
    // works in the current window.
    return create_generator_unbuilt<vyk::MeshRibbon>(
        window_id, mesh_id, [&](vyk::MeshRibbon& ribbon) { ribbon.set_thickness(thickness); });
}

// The last parameter has no name because it is not used: it keeps its place in the signature and
// its value has no effect.
QOZ_API int QOZ_C_Mesh_Create(int window_id, int* mesh_id, int separate_vertex_arrays,
                              int vertex_alignment, int)
{
    // Starts from the default parameters and not from the core's, so the vertex format is the
    // struct's default. A script that wants the core's settings calls qoz_mesh_create_v2.
    vyk::MeshDataVertexAttribsAllocParams params;
    params.use_separate_arrays = separate_vertex_arrays != 0;
    params.vertex_alignment = vertex_alignment;
    return create_empty(window_id, mesh_id, params);
}

QOZ_API int qoz_mesh_create_v2(int window_id, int* mesh_id)
{
    // The core is tested here because the parameters are read from it before create_empty makes
    // its own test.
    qoz::Core3D* core = capi::core();
    return core ? create_empty(window_id, mesh_id, core->get_mesh_vertex_alloc_params()) : 0;
}

// ---- Resizing generator meshes in place ----

QOZ_API int qoz_mesh_update_plane_size(int mesh_id, float width, float height)
{
    // The exact kind is required, so another generator's id answers 0. The mesh keeps its id, so
    // what a script stored stays valid after the resize.
    auto* plane = capi::node_as<vyk::MeshPlane>(0, mesh_id, vyk::NODE_TYPE_MESH_PLANE);
    return plane && plane->update_size(width, height);
}

QOZ_API int QOZ_C_Mesh_Update_Quad_Size(int mesh_id, float width, float height)
{
    auto* quad = capi::node_as<vyk::MeshQuad>(0, mesh_id, vyk::NODE_TYPE_MESH_QUAD);
    return quad && quad->update_params(width, height);
}

QOZ_API int QOZ_C_Mesh_Update_Quad_Size_ptr(void* mesh, float width, float height)
{
    // Besides being alive, the address must belong to a quad: the pointer of a box or a plane
    // gives null here and the answer 0.
    auto* quad = capi::live_node_as<vyk::MeshQuad>(mesh, vyk::NODE_TYPE_MESH_QUAD);
    return quad && quad->update_params(width, height);
}

QOZ_API int qoz_mesh_update_box_size(int mesh_id, float width, float height, float depth)
{
    vyk::MeshBox* box = current_box(mesh_id);
    return box && box->update_size(width, height, depth);
}

// Only the given face is retiled: the others take the flag 0 and the factors (1, 1).
QOZ_API int qoz_mesh_update_box_face_uv_tiling(int mesh_id, unsigned long face, float u_tiling,
                                               float v_tiling)
{
    vyk::MeshBox* box = current_box(mesh_id);
    // Faces are numbered from 0, so 5 is the last one accepted. The test must come before the
    // arrays below are indexed with the script's value.
    if (!box || face >= BOX_FACES)
        return 0;
    // The braces set all six flags to 0. For face 2 with factors (4, 2) the flags end as 0, 0, 1,
    // 0, 0, 0, and the tiling holds (4, 2) at index 2 and (1, 1) elsewhere.
    int flags[BOX_FACES] = {};
    vyk::vec2 tiling[BOX_FACES];
    for (vyk::vec2& factors : tiling)
        factors = vyk::vec2(1.0f, 1.0f);
    flags[face] = 1;
    tiling[face] = vyk::vec2(u_tiling, v_tiling);
    return box->update_vertices_uv_tiling(flags, tiling);
}

// ---- Ribbons ----

QOZ_API int qoz_mesh_ribbon_add_point(int window_id, int mesh_id, float x, float y, float z,
                                      float w)
{
    vyk::MeshRibbon* ribbon = ribbon_in(window_id, mesh_id);
    if (!ribbon)
        return 0;
    // The w of the point is the script's own, not a fixed 1 as for user geometry. The answer 1
    // says that the ribbon was found; its mesh data changes with the next build.
    ribbon->add_point(vec4(x, y, z, w));
    return 1;
}

QOZ_API int qoz_mesh_ribbon_set_cross_vector(int window_id, int mesh_id, float x, float y,
                                             float z)
{
    vyk::MeshRibbon* ribbon = ribbon_in(window_id, mesh_id);
    if (!ribbon)
        return 0;
    // The cross vector is a direction, so w is 0 and the script is not asked for it.
    ribbon->set_cross_vector(vec4(x, y, z, 0.0f));
    return 1;
}

// ---- Allocation and building ----

QOZ_API int qoz_mesh_alloc_mesh_data(int mesh_id, unsigned long num_vertices,
                                     unsigned long num_faces)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    // Both counts are checked before anything changes, so a refused call leaves the mesh as it
    // was. A face takes three indices, hence the division: a limit of 300 indices would allow 100
    // faces.
    if (!mesh ||
        !capi::count_fits(__func__, num_vertices, "vertices", vyk::Mesh::MAX_VERTICES, "a mesh") ||
        !capi::count_fits(__func__, num_faces, "faces", vyk::Mesh::MAX_INDICES / 3, "a mesh"))
        return 0;
    // alloc_vertex_data takes no count and works from the allocation parameters, so the number
    // must be stored first. The layout and alignment are those set when the mesh was created.
    mesh->set_vertex_alloc_params_num_vertices(num_vertices);
    if (!mesh->alloc_vertex_data()) {
        // The cast matches %zu: unsigned long has 4 bytes on 64-bit Windows, where size_t has 8.
        vyk::LogMgr::get()->tracef_error(
            "*** mesh (id=%d): vertex memory allocation failed - # vertices=%zu", mesh_id,
            static_cast<size_t>(num_vertices));
        return 0;
    }
    // Faces come after vertices and get their count directly as an argument. Nothing here undoes
    // the vertex allocation when this step fails, so an answer of 0 can leave the mesh with
    // vertices.
    if (!mesh->alloc_face_data(num_faces, false)) {
        vyk::LogMgr::get()->tracef_error(
            "*** mesh (id=%d): face memory allocation failed - # faces=%zu", mesh_id,
            static_cast<size_t>(num_faces));
        return 0;
    }
    return 1;
}

QOZ_API int qoz_mesh_build(int mesh_id)
{
    // Needed after the points of a ribbon were added, since its creator does not build. A failed
    // build answers 0 without the log line that create_generator writes.
    vyk::Mesh* mesh = current_mesh(mesh_id);
    return mesh && mesh->build(nullptr);
}

QOZ_API int qoz_mesh_build_ptr(void* mesh)
{
    vyk::Mesh* live = live_mesh(mesh);
    return live && live->build(nullptr);
}

// ---- Vertex attributes ----

QOZ_API int qoz_mesh_get_vertex_position(int mesh_id, unsigned long vertex, float* x, float* y,
                                         float* z, float* w)
{
    return get_vertex(current_mesh(mesh_id), vertex, &vyk::Mesh::get_vertex_position, x, y, z,
                      w);
}

QOZ_API int qoz_mesh_get_vertex_position_ptr(void* mesh, unsigned long vertex, float* x,
                                             float* y, float* z, float* w)
{
    return get_vertex(live_mesh(mesh), vertex, &vyk::Mesh::get_vertex_position, x, y, z, w);
}

QOZ_API int qoz_mesh_set_vertex_position(int mesh_id, unsigned long vertex, float x, float y,
                                         float z, float w)
{
    // All four components come from the script, w included, and an index the engine refuses
    // answers 0.
    return set_vertex(mesh_id, vertex, &vyk::Mesh::set_vertex_position, vec4(x, y, z, w));
}

QOZ_API int qoz_mesh_set_vertex_position_w(int mesh_id, unsigned long vertex, float w)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    // The engine operation takes one float, so it does not fit the VertexSetter type and is called
    // directly and not through set_vertex.
    return mesh && mesh->set_vertex_position_w(vertex, w);
}

QOZ_API int qoz_mesh_get_vertex_absolute_position(int mesh_id, unsigned long vertex, float* x,
                                                  float* y, float* z)
{
    return absolute_position(current_mesh(mesh_id), vertex, x, y, z);
}

QOZ_API int qoz_mesh_get_vertex_absolute_position_ptr(void* mesh, unsigned long vertex, float* x,
                                                      float* y, float* z)
{
    return absolute_position(live_mesh(mesh), vertex, x, y, z);
}

QOZ_API int qoz_mesh_set_vertices_color(int mesh_id, float r, float g, float b, float a)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    if (!mesh)
        return 0;
    // The engine call gives no answer that is used here, so 1 means that the mesh was found.
    mesh->set_vertices_color(vec4(r, g, b, a), nullptr);
    return 1;
}

QOZ_API int qoz_mesh_set_vertex_color(int mesh_id, unsigned long vertex, float r, float g,
                                      float b, float a)
{
    // Colours travel in the same four-component vector as positions: r, g, b, a take the places of
    // x, y, z, w, in both this setter and the getter below.
    return set_vertex(mesh_id, vertex, &vyk::Mesh::set_vertex_color, vec4(r, g, b, a));
}

QOZ_API int qoz_mesh_get_vertex_color(int mesh_id, unsigned long vertex, float* r, float* g,
                                      float* b, float* a)
{
    return get_vertex(current_mesh(mesh_id), vertex, &vyk::Mesh::get_vertex_color, r, g, b, a);
}

QOZ_API int qoz_mesh_get_vertex_normal(int mesh_id, unsigned long vertex, float* x, float* y,
                                       float* z)
{
    // A normal has three components for scripts, so the null pointer makes put_all leave out w.
    return get_vertex(current_mesh(mesh_id), vertex, &vyk::Mesh::get_vertex_normal, x, y, z,
                      nullptr);
}

QOZ_API int qoz_mesh_set_vertex_normal(int mesh_id, unsigned long vertex, float x, float y,
                                       float z)
{
    // A normal is a direction and gets w = 0, whereas a tangent keeps the w the script gives.
    return set_vertex(mesh_id, vertex, &vyk::Mesh::set_vertex_normal, vec4(x, y, z, 0.0f));
}

QOZ_API int qoz_mesh_get_vertex_tangent(int mesh_id, unsigned long vertex, float* x, float* y,
                                        float* z, float* w)
{
    return get_vertex(current_mesh(mesh_id), vertex, &vyk::Mesh::get_vertex_tangent, x, y, z,
                      w);
}

QOZ_API int qoz_mesh_set_vertex_tangent(int mesh_id, unsigned long vertex, float x, float y,
                                        float z, float w)
{
    return set_vertex(mesh_id, vertex, &vyk::Mesh::set_vertex_tangent, vec4(x, y, z, w));
}

QOZ_API int qoz_mesh_get_vertex_uv(int mesh_id, unsigned long vertex, unsigned long uv_set,
                                   float* x, float* y, float* z, float* w)
{
    // The getter takes a uv set as well, so it does not fit get_vertex and the range check is
    // repeated here. The check covers the vertex index; the uv set goes to the engine as given.
    vyk::Mesh* mesh = with_vertex(current_mesh(mesh_id), vertex);
    return mesh ? put_all(mesh->get_vertex_uv(vertex, uv_set), x, y, z, w) : 0;
}

QOZ_API int qoz_mesh_set_vertex_uv(int mesh_id, unsigned long vertex, unsigned long uv_set,
                                   float x, float y, float z, float w)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    // The engine takes the value before the uv set, the reverse of this function's order.
    return mesh && mesh->set_vertex_uv(vertex, vec4(x, y, z, w), uv_set);
}

QOZ_API int qoz_mesh_set_vertex_attrib_element(int mesh_id, unsigned long attrib,
                                               unsigned long vertex, float x, float y, float z,
                                               float w)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    return mesh && mesh->set_vertex_attrib_element(attrib, vertex, vec4(x, y, z, w));
}

QOZ_API int qoz_mesh_get_vertex_attrib_element(int mesh_id, unsigned long attrib,
                                               unsigned long vertex, float* x, float* y,
                                               float* z, float* w)
{
    // Three steps lead to the array: a mesh that has the vertex, its data, and the generic array
    // at that position. A miss in one carries null through to the test below.
    vyk::Mesh* mesh = with_vertex(current_mesh(mesh_id), vertex);
    vyk::MeshData* data = mesh ? mesh->get_mesh_data() : nullptr;
    vyk::VertexAttribArray* array = data ? data->get_vertex_attrib_array(attrib) : nullptr;
    // The second range check is needed because a generic array has its own element count. With 100
    // vertices and an array of 50 elements, vertex 70 passes with_vertex and is stopped here.
    if (!array || vertex >= array->get_num_elements())
        return 0;
    return put_all(mesh->get_vertex_attrib_element(attrib, vertex), x, y, z, w);
}

QOZ_API int qoz_mesh_assign_vertex_attrib_name_and_location(int mesh_id, unsigned long attrib,
                                                            const char* name, int location)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    // Asks for mesh data but not for vertices. The attribute is named by its position among the
    // generic arrays, the same number that the element functions take.
    vyk::MeshData* data = mesh ? mesh->get_mesh_data() : nullptr;
    return data && data->assign_vertex_attrib_name_and_location(attrib, name, location);
}

// ---- Vertex particles ----

QOZ_API int qoz_mesh_set_vertex_particle(int mesh_id, unsigned long vertex, const float* values)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    // The caller must provide at least four floats. The null test stands before the reads, and &&
    // keeps them from running without it.
    return mesh && values &&
           mesh->set_vertex_particle(vertex, vec4(values[0], values[1], values[2], values[3]));
}

QOZ_API int qoz_mesh_set_vertex_particle_w(int mesh_id, unsigned long vertex, float w)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    return mesh && mesh->set_vertex_particle_w(vertex, w);
}

QOZ_API int qoz_mesh_set_vertices_particle_w(int mesh_id, float w)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    return mesh && mesh->set_vertices_particle_w(w);
}

QOZ_API int qoz_mesh_vertex_particle_attach_border(int mesh_id, int border, int two_points)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    if (!mesh)
        return 0;
    const auto flags = static_cast<vyk::MESH_PLANE_BORDER_TYPE>(border);
    // Any non-zero value of two_points chooses the two-point form. Both forms get the same border
    // value, and the engine's answer is returned.
    return two_points ? mesh->vertex_particle_attach_border_two_points(flags)
                      : mesh->vertex_particle_attach_border(flags);
}

QOZ_API int qoz_mesh_update_vertex_particle_from_position(int mesh_id)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    return mesh && mesh->update_vertex_particle_from_position();
}

// ---- Faces and whole arrays ----

QOZ_API int qoz_mesh_set_face_indexes(int mesh_id, unsigned long face, unsigned int a,
                                      unsigned int b, unsigned int c)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    // Indices are 32-bit here, against unsigned long in the user geometry functions. The face must
    // already have its place, as this sets an entry and does not append one.
    return mesh && mesh->set_face_indexes(face, a, b, c);
}

QOZ_API int qoz_mesh_get_face_indexes(int mesh_id, unsigned long face, unsigned int* a,
                                      unsigned int* b, unsigned int* c)
{
    vyk::Mesh* mesh = current_mesh(mesh_id);
    // The out-pointers go straight to the engine and not through put, unlike those of the vertex
    // getters.
    return mesh && mesh->get_face_indexes(face, a, b, c);
}

QOZ_API int qoz_mesh_copy_vertex_data(int src_mesh_id, int dst_mesh_id, bool reallocate)
{
    vyk::MeshData* src = nullptr;
    vyk::MeshData* dst = nullptr;
    if (!copy_pair(src_mesh_id, dst_mesh_id, &src, &dst))
        return 0;
    // Without reallocation the destination must already match, for example 100 vertices taking 80
    // in the same layout without generic arrays. With reallocation the test is skipped. It is also
    // skipped when both ids name one mesh, which matches itself.
    if (!reallocate && src != dst && !takes_vertices_in_place(*dst, *src))
        return 0;
    return dst->copy_vertex_data(src, reallocate);
}

QOZ_API int qoz_mesh_copy_face_data(int src_mesh_id, int dst_mesh_id, bool reallocate)
{
    vyk::MeshData* src = nullptr;
    vyk::MeshData* dst = nullptr;
    // The destination's data is dereferenced only after copy_pair has answered true, so the order
    // around && matters. Faces have no vertex layout, so the test used for vertex copies does not
    // apply.
    return copy_pair(src_mesh_id, dst_mesh_id, &src, &dst) &&
           dst->copy_face_data(src, reallocate);
}

// ---- User geometry ----

QOZ_API int qoz_mesh_user_geometry_add_vertex(int mesh_id, unsigned long* index, float x,
                                              float y, float z)
{
    // The first step of user geometry: the index written here is what a script then uses to set
    // the colour, normal and uv of the vertex and to join it into faces.
    return user_geometry_add_vertex(current_mesh(mesh_id), index, x, y, z);
}

QOZ_API int qoz_mesh_user_geometry_add_vertex_ptr(void* mesh, unsigned long* index, float x,
                                                  float y, float z)
{
    return user_geometry_add_vertex(live_mesh(mesh), index, x, y, z);
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_position(int mesh_id, unsigned long vertex,
                                                       float x, float y, float z)
{
    // Fixes w at 1, as user_geometry_add_vertex does, so a moved vertex has the same form as a
    // newly added one.
    return user_geometry_set(current_mesh(mesh_id), vertex,
                             &vyk::Mesh::user_geometry_set_vertex_position, vec4(x, y, z, 1.0f));
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_position_ptr(void* mesh, unsigned long vertex,
                                                           float x, float y, float z)
{
    return user_geometry_set(live_mesh(mesh), vertex,
                             &vyk::Mesh::user_geometry_set_vertex_position, vec4(x, y, z, 1.0f));
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_color(int mesh_id, unsigned long vertex, float r,
                                                    float g, float b, float a)
{
    // The index is not compared with the vertex count here; the engine's setter gets it as given
    // and its answer is returned.
    return user_geometry_set(current_mesh(mesh_id), vertex,
                             &vyk::Mesh::user_geometry_set_vertex_color, vec4(r, g, b, a));
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_color_ptr(void* mesh, unsigned long vertex,
                                                        float r, float g, float b, float a)
{
    return user_geometry_set(live_mesh(mesh), vertex, &vyk::Mesh::user_geometry_set_vertex_color,
                             vec4(r, g, b, a));
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_normal(int mesh_id, unsigned long vertex, float x,
                                                     float y, float z)
{
    // A direction, so w is 0, as in qoz_mesh_set_vertex_normal.
    return user_geometry_set(current_mesh(mesh_id), vertex,
                             &vyk::Mesh::user_geometry_set_vertex_normal, vec4(x, y, z, 0.0f));
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_normal_ptr(void* mesh, unsigned long vertex,
                                                         float x, float y, float z)
{
    return user_geometry_set(live_mesh(mesh), vertex,
                             &vyk::Mesh::user_geometry_set_vertex_normal, vec4(x, y, z, 0.0f));
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_uv0(int mesh_id, unsigned long vertex, float x,
                                                  float y, float z, float w)
{
    // Works on uv set 0 and so takes no set number, which lets it fit the VertexSetter type;
    // qoz_mesh_set_vertex_uv takes the set as an argument.
    return user_geometry_set(current_mesh(mesh_id), vertex,
                             &vyk::Mesh::user_geometry_set_vertex_uv0, vec4(x, y, z, w));
}

QOZ_API int qoz_mesh_user_geometry_set_vertex_uv0_ptr(void* mesh, unsigned long vertex, float x,
                                                      float y, float z, float w)
{
    return user_geometry_set(live_mesh(mesh), vertex, &vyk::Mesh::user_geometry_set_vertex_uv0,
                             vec4(x, y, z, w));
}

QOZ_API int qoz_mesh_user_geometry_add_face32(int mesh_id, unsigned long a, unsigned long b,
                                              unsigned long c)
{
    // The vertices should be added first, since a, b and c are the indices those calls returned.
    // Three fresh vertices with indices 0, 1 and 2 make one face from (0, 1, 2).
    return user_geometry_add_face(current_mesh(mesh_id), a, b, c);
}

QOZ_API int qoz_mesh_user_geometry_add_face32_ptr(void* mesh, unsigned long a, unsigned long b,
                                                  unsigned long c)
{
    return user_geometry_add_face(live_mesh(mesh), a, b, c);
}

}  // extern "C"
