// Object: data, transforms, state switches, GPU program, materials, geometry and bounding
// volume. The rendering side is in object_render.cpp.
#include "core/gpu/object.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/matrix_products.h"
#include "core/base/tripod.h"
#include "core/foundation/bounding_volume.h"
#include "core/foundation/held_node.h"
#include "core/foundation/held_nodes.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/vertex.h"

namespace vyk {

namespace {

// How get_absolute_transform combines each ancestor's local matrix P with the running
// absolute matrix A.
enum AbsoluteTransformUpdateMode : int32_t {
    PARENT_BEFORE = 0,  // A = P × A: the usual world matrix
    PARENT_AFTER = 1,   // A = A × P
    PARENT_ONLY = 2,    // A = P
    // The two baking modes also rewrite the local transform, once per ancestor and at every
    // call: scripts drive them to bake a transform, so a second call applies the ancestors again.
    BAKE_INVERSE = 3,   // A = P⁻¹ × A
    BAKE = 4,           // A = P × A
};

// The strncmp length used by get_material_by_name: two names that agree in their first 127
// characters count as the same name, whatever follows.
constexpr size_t MATERIAL_NAME_COMPARED = 127;

// Copies three floats and leaves w out. A null output is skipped, so the callers below can be
// asked for some of the axes only.
void write_xyz(const vec4& v, float* out)
{
    if (!out)
        return;
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

// One local transform that an absolute transform was composed from: whose tripod, and how many
// changes it had seen. Node ids are never given twice, so an object that takes the place of
// another one in the chain never passes for it.
struct ComposedFrom {
    int32_t node_id;
    uint64_t changes;
};

// Chains up to this many objects long are kept; a deeper one is composed at every call. A fixed
// array: keeping never allocates.
constexpr size_t MAX_KEPT_CHAIN = 16;

struct Object::Data {
    // Made together with the object and never replaced here, which is why the methods below use it
    // without a null test.
    std::unique_ptr<Tripod> tripod = std::make_unique<Tripod>();
    bool build_state = true;
    mat4 projection_matrix;
    mat4 view_matrix;
    vec4 absolute_position;
    // Rewritten by every get_absolute_transform call: what a caller writes through the pointer
    // getters lasts only until the next one.
    mat4 absolute_transform;
    int32_t absolute_transform_update_mode = PARENT_BEFORE;
    HeldNode<GpuProgram> gpu_program;  // holds one reference
    vec4 tripod_size{2.0f, 2.0f, 2.0f, 1.0f};
    bool display_tripod = false;
    bool use_fixed_mvp_matrices = false;
    HeldNodes<Material> materials;  // each holds one reference; none listed twice
    BoundingVolume bounding_volume;
    // The absolute transform composed last and what it came from: this object's tripod first,
    // then each object ancestor's from the parent up; a length of 0 while nothing is kept.
    mat4 composed_absolute_transform;
    ComposedFrom composed_from[MAX_KEPT_CHAIN];
    size_t composed_from_length = 0;
    // The update mode in force when the matrix was kept. Changing the mode does not clear the kept
    // matrix; the comparison with this field is what makes it stale.
    int32_t composed_in_mode = PARENT_BEFORE;
    MatrixProducts automatic_matrices;
};

// The ancestor walks below cast a Node to an Object only after is_type_of(NODE_TYPE_OBJECT), so
// the type set here has to be right for every object.
Object::Object() : data_(std::make_unique<Data>()) { set_type(NODE_TYPE_OBJECT); }

Object::~Object() = default;

// ---- Node hooks ----

bool Object::_init(Renderer* renderer)
{
    Node::_init(renderer);
    return true;
}

bool Object::_cleanup(Renderer* renderer)
{
    // Materials and program go back before the base cleans up. Both holders are emptied on the
    // way, so a _kill that follows finds nothing left and gives no reference back twice.
    remove_all_materials(renderer, nullptr);
    release_gpu_program();
    return Node::_cleanup(renderer);
}

bool Object::_build()
{
    // Computes the volume from scratch and places it with the absolute transform, before the base
    // marks its own part of the build.
    bounding_volume_update(true);
    return Node::_build();
}

// Materials go back through the manager rather than being killed: another object may share
// them, and the manager destroys only those that nobody else holds.
bool Object::_kill(Renderer* renderer)
{
    remove_all_materials(renderer, nullptr);
    release_gpu_program();
    return Node::_kill(renderer);
}

// ---- Local transform ----

Tripod* Object::get_tripod() { return data_->tripod.get(); }

void Object::set_position(float x, float y, float z) { set_position(vec4(x, y, z, 1.0f)); }

// The setters of this section change the tripod alone and push nothing to the children. An object
// below notices at its next absolute getter, when it compares the change counts of its chain.
void Object::set_position(const vec4& position) { data_->tripod->set_position(position); }

const vec4& Object::get_position() const { return data_->tripod->get_position(); }

void Object::set_orientation_euler_xyz(float x, float y, float z)
{
    data_->tripod->set_orientation_euler_angles(x, y, z);
}

void Object::set_orientation(const quat& q) { data_->tripod->set_orientation(q); }

const quat& Object::get_orientation() { return data_->tripod->get_orientation(); }

void Object::get_orientation_euler_angles(float* x, float* y, float* z)
{
    quat q = data_->tripod->get_orientation();
    q.to_euler(x, y, z);
}

void Object::get_orientation_vectors(vec4* x, vec4* y, vec4* z)
{
    data_->tripod->get_orientation_vectors(x, y, z);
}

void Object::get_orientation_vectors_v2(float* x, float* y, float* z)
{
    // The tripod gets three real vectors to fill, whichever outputs the caller left null;
    // write_xyz then sorts out the null ones.
    vec4 axes[3];
    data_->tripod->get_orientation_vectors(&axes[0], &axes[1], &axes[2]);
    write_xyz(axes[0], x);
    write_xyz(axes[1], y);
    write_xyz(axes[2], z);
}

void Object::set_scale(float x, float y, float z) { data_->tripod->set_scale(x, y, z); }

void Object::set_scale(const vec4& scale) { data_->tripod->set_scale(scale); }

const vec4& Object::get_scale() const { return data_->tripod->get_scale(); }

void Object::set_transform(const mat4& m) { data_->tripod->set_transform(m); }

void Object::set_transform(const float* m) { data_->tripod->set_transform(m); }

void Object::set_transform_v2(const mat4& m, const vec4& position, const quat& orientation)
{
    data_->tripod->set_transform_v2(m, position, orientation);
}

mat4 Object::get_transform() const { return data_->tripod->get_transform(); }

mat4* Object::get_transform_mat4_ptr() { return data_->tripod->get_transform_mat4_ptr(); }

float* Object::get_transform_float_ptr() { return data_->tripod->get_transform_ptr(); }

// ---- Absolute transform ----

void Object::absolute_transform_set_update_mode(int32_t mode)
{
    // Any number is accepted. One outside 0 to 4 matches no case in get_absolute_transform, so the
    // ancestors add nothing and the absolute matrix equals the local one.
    data_->absolute_transform_update_mode = mode;
}

int32_t Object::absolute_transform_get_update_mode() const { return data_->absolute_transform_update_mode; }

bool Object::bakes_absolute_transform() const
{
    // A baking mode changes the local transform at each call, so its result must not be kept:
    // answering from a kept matrix would skip the rewriting that scripts count on.
    const int32_t mode = data_->absolute_transform_update_mode;
    return mode == BAKE_INVERSE || mode == BAKE;
}

bool Object::absolute_transform_holds() const
{
    // Walks the same chain as the composition and compares ids and change counts instead of
    // matrices. A moved object shows by its count, a new parent by its id, and neither needs a
    // multiplication to be found.
    const Data& d = *data_;
    const ComposedFrom* from = d.composed_from;
    const size_t length = d.composed_from_length;
    // The length is tested first because the entries may be left over from an earlier chain and
    // mean nothing while it is 0.
    if (length == 0 || d.composed_in_mode != d.absolute_transform_update_mode ||
        from[0].changes != d.tripod->get_change_count())
        return false;
    size_t next = 1;
    for (Node* ancestor = get_parent(); ancestor; ancestor = ancestor->get_parent()) {
        if (!ancestor->is_type_of(NODE_TYPE_OBJECT))
            continue;
        const Object* object = static_cast<const Object*>(ancestor);
        // Reaching the kept length here means that the chain has grown. That test must stay first:
        // with 16 entries kept, from[16] would lie outside the array.
        if (next == length || from[next].node_id != object->getid() ||
            from[next].changes != object->data_->tripod->get_change_count())
            return false;
        ++next;
    }
    // Catches a chain that became shorter. With object, parent and grandparent kept the length is
    // 3; once the object is detached, the walk ends with next at 1 and the matrix is composed
    // again.
    return next == length;
}

void Object::keep_absolute_transform(const mat4& a)
{
    Data& d = *data_;
    // Cleared before anything else and set again only at the end, so that each early return below
    // leaves nothing kept, even when some entries have already been overwritten.
    d.composed_from_length = 0;
    if (bakes_absolute_transform())
        return;
    size_t length = 0;
    d.composed_from[length++] = {getid(), d.tripod->get_change_count()};
    for (Node* ancestor = get_parent(); ancestor; ancestor = ancestor->get_parent()) {
        if (!ancestor->is_type_of(NODE_TYPE_OBJECT))
            continue;
        // The object itself takes one of the 16 entries, which leaves room for 15 object
        // ancestors. On meeting a 16th the method gives up, and the length is still 0.
        if (length == MAX_KEPT_CHAIN)
            return;
        const Object* object = static_cast<const Object*>(ancestor);
        d.composed_from[length++] = {object->getid(), object->data_->tripod->get_change_count()};
    }
    d.composed_in_mode = d.absolute_transform_update_mode;
    d.composed_absolute_transform = a;
    d.composed_from_length = length;
}

// Drawn objects ask at every draw: the chain is composed again only when something on it changed.
// The kept matrix stays apart from the one handed out by pointer, which a caller may write.
mat4 Object::get_absolute_transform()
{
    Data& d = *data_;
    mat4& a = d.absolute_transform;
    // A baking mode cannot pass this test: either the kept matrix was composed in another mode, or
    // keep_absolute_transform has left the length at 0.
    if (absolute_transform_holds()) {
        a = d.composed_absolute_transform;
        return a;
    }
    // The composition starts from the local matrix, so an object without object ancestors has an
    // absolute matrix equal to its local one.
    a = get_transform();
    // The local matrix becomes m, described by its translation and rotation with scale 1.
    auto bake = [this](const mat4& m) {
        quat q;
        m.to_quat(q);
        // Elements 12 to 14 hold the translation, here as in get_absolute_position and
        // rotation_of.
        set_transform_v2(m, vec4(m.m[12], m.m[13], m.m[14], 1.0f), q);
    };
    for (Node* ancestor = get_parent(); ancestor; ancestor = ancestor->get_parent()) {
        // An ancestor that is not an object has no transform: it adds nothing, and the chain
        // goes on above it.
        if (!ancestor->is_type_of(NODE_TYPE_OBJECT))
            continue;
        const mat4 p = static_cast<Object*>(ancestor)->get_transform();
        // The walk goes from the parent upwards. With a parent P1 and a grandparent P2,
        // PARENT_BEFORE ends with P2 × P1 × local and PARENT_AFTER with local × P1 × P2, while
        // PARENT_ONLY ends with P2 alone, the local matrix of the topmost object.
        switch (d.absolute_transform_update_mode) {
        case PARENT_BEFORE:
            a = p * a;
            break;
        case PARENT_AFTER:
            a = a * p;
            break;
        case PARENT_ONLY:
            a = p;
            break;
        case BAKE_INVERSE: {
            mat4 q = p;
            q.inverse();
            a = q * a;
            // The local transform is read again for each ancestor, so the inverses pile up in it
            // in step with a: with P1 and P2 above, it becomes P2⁻¹ × P1⁻¹ × local.
            bake(q * get_transform());
            break;
        }
        case BAKE:
            a = p * a;
            bake(p * get_transform());
            break;
        default:
            break;
        }
    }
    // Comes after the loop because the change counts are recorded at this moment and must belong
    // to the finished matrix.
    keep_absolute_transform(a);
    return a;
}

// The factors are asked in the order the matrix uniforms have always asked for them.
MatrixProducts& Object::automatic_matrices(Renderer* renderer)
{
    const mat4 m = get_absolute_transform();
    // The factors are the renderer's own matrices; those stored by set_projection_matrix and
    // set_view_matrix play no part here. The renderer must not be null.
    const mat4& p = renderer->get_projection_matrix();
    const mat4& v = renderer->get_view_matrix();
    // The products live in the object, so the returned reference stays usable after the call,
    // until the next call replaces the factors behind it.
    MatrixProducts& products = data_->automatic_matrices;
    products.set_factors(m, v, p);
    return products;
}

mat4* Object::get_absolute_transform_mat4_ptr()
{
    // Called for its side effect of refreshing the member. The address stays the same, but a
    // caller that keeps the pointer sees a later move only after another absolute getter has run.
    get_absolute_transform();
    return &data_->absolute_transform;
}

float* Object::get_absolute_transform_float_ptr() { return get_absolute_transform_mat4_ptr()->m; }

vec4& Object::get_absolute_position()
{
    const mat4 a = get_absolute_transform();
    // Stored in a member because a reference is returned; the next call overwrites it, so a caller
    // who wants to compare two positions in time has to copy the first.
    data_->absolute_position.set(a.m[12], a.m[13], a.m[14], 1.0f);
    return data_->absolute_position;
}

// The rotation of an absolute matrix, its translation left out.
static quat rotation_of(mat4 m)
{
    // m was passed by value: clearing its translation leaves the caller's matrix alone, which
    // matters to get_plane_equation, as it passes the member itself.
    m.m[12] = m.m[13] = m.m[14] = 0.0f;
    quat q;
    m.to_quat(q);
    return q;
}

void Object::get_absolute_orientation(quat& q) { q = rotation_of(get_absolute_transform()); }

void Object::get_absolute_orientation_euler_angles(float* x, float* y, float* z)
{
    quat q;
    get_absolute_orientation(q);
    q.to_euler(x, y, z);
}

void Object::get_absolute_orientation_vectors(vec4* x, vec4* y, vec4* z)
{
    quat q;
    // The axes are the three unit vectors turned by the absolute rotation, and a null output is
    // left out. The composition runs once for all three.
    get_absolute_orientation(q);
    if (x)
        *x = q * vec4::UNIT_X_AXIS;
    if (y)
        *y = q * vec4::UNIT_Y_AXIS;
    if (z)
        *z = q * vec4::UNIT_Z_AXIS;
}

void Object::get_absolute_orientation_vectors_v2(float* x, float* y, float* z)
{
    vec4 axes[3];
    get_absolute_orientation_vectors(&axes[0], &axes[1], &axes[2]);
    write_xyz(axes[0], x);
    write_xyz(axes[1], y);
    write_xyz(axes[2], z);
}

// One absolute transform serves both the point and the normal, so that the baking modes
// rewrite the local transform once per call, as every other absolute getter does.
void Object::get_plane_equation(float* a, float* b, float* c, float* d)
{
    // Must come first: it composes the absolute transform and leaves it in
    // data_->absolute_transform, which the next line reads directly. The other way round, the
    // normal would come from an earlier matrix.
    const vec4& position = get_absolute_position();
    const vec4 normal = rotation_of(data_->absolute_transform) * vec4::UNIT_Y_AXIS;
    // The normal is the object's own Y axis in absolute orientation, and the fourth value is the
    // negated dot product of that normal with the absolute position.
    const float values[4] = {normal.x, normal.y, normal.z, -normal.dot(position)};
    float* outputs[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = values[i];
}

void Object::get_plane_equation(float* p)
{
    // p must have room for four floats; a null p does nothing at all, not even the composition.
    if (p)
        get_plane_equation(&p[0], &p[1], &p[2], &p[3]);
}

// ---- Matrices kept for the caller ----

void Object::set_projection_matrix(const mat4& m, Node* node)
{
    data_->projection_matrix = m;
    // The pattern of the setters below: node names whose children are visited, and each child
    // receives itself as node, so the value goes on down to its own children.
    for_each_object_child(node, [&m](Object* child) { child->set_projection_matrix(m, child); });
}

void Object::set_view_matrix(const mat4& m, Node* node)
{
    data_->view_matrix = m;
    for_each_object_child(node, [&m](Object* child) { child->set_view_matrix(m, child); });
}

mat4* Object::get_projection_matrix() { return &data_->projection_matrix; }

mat4* Object::get_view_matrix() { return &data_->view_matrix; }

// ---- Build state ----

void Object::update_build_state(bool state) { data_->build_state = state; }

bool Object::get_build_state() const { return data_->build_state; }

// ---- State switches ----

void Object::set_use_generic_vertex_attribs_state(bool on, Node* node)
{
    use_generic_vertex_attribs_ = on;
    // The two switches are set as opposites. A separate choice made with
    // set_use_fixed_mvp_matrices_state is overwritten here, so it has to come after this call.
    data_->use_fixed_mvp_matrices = !on;
    for_each_object_child(node,
                          [on](Object* child) { child->set_use_generic_vertex_attribs_state(on, child); });
}

// Hot: every draw runs it (see Mesh::render for why functions are marked so).
[[gnu::hot]]
void Object::set_opengl_2_3_rendering_states(bool gl2, Node* node)
{
    // Has the reverse sense of set_use_generic_vertex_attribs_state: gl2 true turns generic
    // attributes off and fixed matrices on.
    use_generic_vertex_attribs_ = !gl2;
    data_->use_fixed_mvp_matrices = gl2;
    for_each_object_child(node, [gl2](Object* child) { child->set_opengl_2_3_rendering_states(gl2, child); });
}

void Object::set_use_gl2_vertex_array_state(bool on, Node* node)
{
    // Goes through the setter above with the value turned round, so on also switches the fixed
    // matrices on, for the children too.
    set_use_generic_vertex_attribs_state(!on, node);
}

void Object::set_use_fixed_mvp_matrices_state(bool on, Node* node)
{
    // Touches the matrix switch alone, which makes it the way to combine generic attributes with
    // fixed matrices.
    data_->use_fixed_mvp_matrices = on;
    for_each_object_child(node, [on](Object* child) { child->set_use_fixed_mvp_matrices_state(on, child); });
}

void Object::set_tessellation_state(bool on, Node* node)
{
    // A plain object keeps no tessellation state of its own; it only passes the value on.
    for_each_object_child(node, [on](Object* child) { child->set_tessellation_state(on, child); });
}

bool Object::get_use_generic_vertex_attribs_state() const { return use_generic_vertex_attribs_; }

bool Object::get_use_gl2_vertex_array_state() const { return !use_generic_vertex_attribs_; }

bool Object::get_use_fixed_mvp_matrices_state() const { return data_->use_fixed_mvp_matrices; }

void Object::set_display_tripod_state(bool state, Node* node)
{
    data_->display_tripod = state;
    for_each_object_child(node, [state](Object* child) { child->set_display_tripod_state(state, child); });
}

bool Object::get_display_tripod_state() const { return data_->display_tripod; }

void Object::set_tripod_size(float x, float y, float z, Node* node)
{
    data_->tripod_size.set(x, y, z, 1.0f);
    for_each_object_child(node, [x, y, z](Object* child) { child->set_tripod_size(x, y, z, child); });
}

vec4& Object::get_tripod_size() { return data_->tripod_size; }

// ---- GPU program ----

// Setting the program the object already has changes nothing: a second reference would never
// be given back.
void Object::set_gpu_program(GpuProgram* program, Node* node)
{
    if (program != data_->gpu_program.get()) {
        release_gpu_program();
        if (program)
            program->add_ref();
        data_->gpu_program.set(program);
    }
    // Runs even when this object already had the program, because the children may hold another
    // one. Each child takes its own reference.
    for_each_object_child(node, [program](Object* child) { child->set_gpu_program(program, child); });
}

GpuProgram* Object::get_gpu_program() { return data_->gpu_program.get(); }

void Object::release_gpu_program()
{
    // The holder is emptied before the reference is given back, so a second call finds null and
    // does nothing.
    GpuProgram* program = data_->gpu_program.take();
    if (program)
        program->release(nullptr, nullptr);
}

// ---- Materials ----

bool Object::add_material(Material* material, Node* node)
{
    if (!material)
        return false;
    // The id decides whether the material is already listed. Adding it again takes no second
    // reference, which keeps the list free of duplicates and lets one removal balance it; the
    // children are still visited.
    if (!get_material(material->getid())) {
        material->add_ref();
        data_->materials.push_back(material);
    }
    for_each_object_child(node, [material](Object* child) { child->add_material(material, child); });
    return true;
}

bool Object::remove_material(Material* material, Node*)
{
    // Only this object is concerned: unlike add_material, the node is ignored and the children
    // keep theirs. A material that is not listed answers false before any reference is touched.
    if (!material || !data_->materials.remove(material))
        return false;
    // This object's reference goes first; otherwise the manager would still count it as a holder
    // when it decides whether the material can be destroyed.
    material->remove_ref();
    MaterialMgr::get()->release_resource(nullptr, material, nullptr);
    return true;
}

// The list is taken out first: giving a material back may run hooks that look at this object.
void Object::remove_all_materials(Renderer* renderer, Node*)
{
    for (Material* material : data_->materials.take_all()) {
        material->remove_ref();
        MaterialMgr::get()->release_resource(renderer, material, nullptr);
    }
}

// Differs from remove_all_materials in asking the manager to kill each material instead of
// releasing it. For materials that other objects share, remove_all_materials is the one to use.
void Object::kill_all_materials(Renderer* renderer, Node*)
{
    for (Material* material : data_->materials.take_all()) {
        material->remove_ref();
        MaterialMgr::get()->kill_resource(renderer, material, nullptr);
    }
}

uint64_t Object::get_num_materials() const { return data_->materials.size(); }

[[gnu::hot]]
Material* Object::get_material_by_index(unsigned long index) const
{
    return data_->materials.at(index);
}

Material* Object::get_material(int32_t id) const
{
    for (Material* material : data_->materials)
        if (material->getid() == id)
            return material;
    return nullptr;
}

Material* Object::get_material_by_name(const char* name) const
{
    if (!name)
        return nullptr;
    // The search follows the order of adding, so among materials with the same name the first one
    // added is found.
    for (Material* material : data_->materials)
        if (std::strncmp(material->get_name(), name, MATERIAL_NAME_COMPARED) == 0)
            return material;
    return nullptr;
}

uint64_t Object::async_texture_loading_process_all_materials(Renderer* renderer, const char* directory,
                                                             PIXEL_FORMAT format, bool flag, Node* node)
{
    // Counts textures, not materials. Loading empties a material's queue, so a material shared by
    // several objects of the tree is loaded and counted once, at the first object that reaches it.
    uint64_t count = 0;
    for (Material* material : data_->materials)
        count += material->async_loading_process_all_texture_filenames(renderer, directory, format, flag);
    for_each_object_child(node, [&](Object* child) {
        count += child->async_texture_loading_process_all_materials(renderer, directory, format, flag, child);
    });
    return count;
}

void Object::set_all_materials_texture_unit_offset(unsigned long offset, Node* node)
{
    // The offset is stored in the material, so other objects that share it are affected as well.
    for (Material* material : data_->materials)
        material->set_texture_unit_offset(offset);
    for_each_object_child(node, [offset](Object* child) {
        child->set_all_materials_texture_unit_offset(offset, child);
    });
}

// ---- Geometry: a plain object has none and passes the calls on ----

uint64_t Object::get_num_vertices(Node*) { return 0; }

uint64_t Object::get_num_faces(Node*) { return 0; }

uint64_t Object::get_num_vertices_v2(Node* node)
{
    // Adds this object's own count to the totals of the children, each child counting its whole
    // subtree because a null node stands for the object itself. A plain object with two children
    // that answer 8 and 4 gives 0 + 8 + 4 = 12.
    uint64_t count = get_num_vertices(nullptr);
    for_each_object_child(node ? node : this,
                          [&count](Object* child) { count += child->get_num_vertices_v2(nullptr); });
    return count;
}

uint64_t Object::get_num_faces_v2(Node* node)
{
    uint64_t count = get_num_faces(nullptr);
    for_each_object_child(node ? node : this,
                          [&count](Object* child) { count += child->get_num_faces_v2(nullptr); });
    return count;
}

Vertex* Object::get_vertex(unsigned long) { return nullptr; }

Vertex Object::get_vertex_v2(unsigned long) { return Vertex(); }

bool Object::compute_faces_normal(Node* node)
{
    // A null node stands for this object, so the children are reached either way. Their answers
    // are dropped, and the result is true even when there was nothing to compute.
    for_each_object_child(node ? node : this, [](Object* child) { child->compute_faces_normal(child); });
    return true;
}

bool Object::compute_vertices_normal(Node* node)
{
    for_each_object_child(node ? node : this, [](Object* child) { child->compute_vertices_normal(child); });
    return true;
}

bool Object::average_vertices_normal(float threshold, Node* node)
{
    for_each_object_child(node ? node : this,
                          [threshold](Object* child) { child->average_vertices_normal(threshold, child); });
    return true;
}

void Object::translate_vertices_position(const vec4& offset, Node* node)
{
    // Unlike in compute_faces_normal, node is passed on as it came, null included; a caller who
    // wants this object's children changed names this object as node.
    for_each_object_child(node,
                          [&offset](Object* child) { child->translate_vertices_position(offset, child); });
}

void Object::translate_vertices_position(const vec3& offset, Node* node)
{
    for_each_object_child(node,
                          [&offset](Object* child) { child->translate_vertices_position(offset, child); });
}

void Object::scale_vertices_position(const vec4& scale, Node* node)
{
    for_each_object_child(node, [&scale](Object* child) { child->scale_vertices_position(scale, child); });
}

void Object::rotate_vertices_position(float x, float y, float z, Node* node)
{
    for_each_object_child(node, [=](Object* child) { child->rotate_vertices_position(x, y, z, child); });
}

void Object::rotate_vertices_position(const quat& q, Node* node)
{
    for_each_object_child(node, [&q](Object* child) { child->rotate_vertices_position(q, child); });
}

void Object::set_vertices_color(const vec4& color, Node* node)
{
    for_each_object_child(node, [&color](Object* child) { child->set_vertices_color(color, child); });
}

void Object::set_vertices_color(float r, float g, float b, float a, Node* node)
{
    // Leads to the vec4 overload, which does the visiting, so the children receive the colour in
    // that form only.
    set_vertices_color(vec4(r, g, b, a), node);
}

void Object::flip_faces(Node* node)
{
    for_each_object_child(node, [](Object* child) { child->flip_faces(child); });
}

void Object::flip_vertex_normals(Node* node)
{
    for_each_object_child(node, [](Object* child) { child->flip_vertex_normals(child); });
}

void Object::dump_all_vertices()
{
    LogMgr::get()->tracef("Dump vertices - object: %s (id: %d)", get_name(), getid());
    // With no vertices of its own to list, a plain object writes just its name, id and count. The
    // cast matches %d.
    LogMgr::get()->tracef("# of vertices: %d", static_cast<int>(get_num_vertices(nullptr)));
}

// ---- Bounding volume ----

void Object::bounding_volume_update(bool compute)
{
    // With compute, the local volume is emptied and built again from the geometry and the
    // children. Without it, the local volume stays and is only placed again, which is enough when
    // the object has moved but its shape has not changed.
    if (compute) {
        data_->bounding_volume.reset();
        bounding_volume_compute(nullptr);
    }
    // Comes last, as it derives the absolute volume from the local one just computed. In a baking
    // mode, asking for the absolute transform here also applies the ancestors to the local
    // transform once more.
    data_->bounding_volume.update(get_absolute_transform());
}

bool Object::bounding_volume_compute(Node* node)
{
    // The object's own geometry comes first, through the hook, then the children. Each child
    // finishes its subtree before it is merged, so a grandchild reaches this volume through its
    // parent.
    _bounding_volume_compute();
    for_each_object_child(node ? node : this, [this](Object* child) {
        child->bounding_volume_compute(nullptr);
        data_->bounding_volume.merge(child->bounding_volume_get());
    });
    return true;
}

bool Object::_update_bounding_sphere() { return true; }

// The hook for classes with geometry. A plain object adds nothing, so its volume comes from its
// children alone.
bool Object::_bounding_volume_compute() { return true; }

BoundingVolume& Object::bounding_volume_get() { return data_->bounding_volume; }

BoundingVolume* Object::bounding_volume_get_ptr() { return &data_->bounding_volume; }

void Object::bounding_volume_set_sphere_radius(float radius)
{
    // A value set by hand, here or through the box setters below, holds until
    // bounding_volume_update(true) resets the volume, which _build does too.
    data_->bounding_volume.set_sphere_radius(radius);
}

void Object::bounding_volume_set_aabb_min(const vec4& v) { data_->bounding_volume.set_aabb_min(v); }

void Object::bounding_volume_set_aabb_max(const vec4& v) { data_->bounding_volume.set_aabb_max(v); }

vec4 Object::get_bounding_box_size() const { return data_->bounding_volume.get_aabb_size(); }

vec4 Object::get_bounding_box_min() const { return data_->bounding_volume.get_aabb_min(); }

vec4 Object::get_bounding_box_max() const { return data_->bounding_volume.get_aabb_max(); }

vec4 Object::get_bounding_volume_center() const { return data_->bounding_volume.get_center(); }

float Object::get_bounding_sphere_radius() const { return data_->bounding_volume.get_sphere_radius(); }

vec4 Object::get_absolute_bounding_box_size() const
{
    // The absolute getters read what the last bounding_volume_update worked out and do not ask for
    // the absolute transform again. After this object or an ancestor has moved, that update has to
    // run before they are read.
    return data_->bounding_volume.get_absolute_aabb_size();
}

vec4 Object::get_absolute_bounding_box_min() const { return data_->bounding_volume.get_absolute_aabb_min(); }

vec4 Object::get_absolute_bounding_box_max() const { return data_->bounding_volume.get_absolute_aabb_max(); }

vec4 Object::get_absolute_bounding_volume_center() const
{
    return data_->bounding_volume.get_absolute_center();
}

float Object::get_absolute_bounding_sphere_radius() const
{
    return data_->bounding_volume.get_absolute_sphere_radius();
}

}  // namespace vyk
