// Mesh: single vertices and faces, whole-array updates, edits of all vertices, normals, vertex
// particles and the bounding volume. Everything goes through the data's accessors, so the
// interleaved and the separate layouts behave alike and changes are marked for upload.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/vec3.h"
#include "core/foundation/bounding_volume.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/face_u32.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_plane_border_type.h"
#include "core/mesh/vertex_attrib_type.h"

namespace vyk {

namespace {

// Faces of three indices in either width; a flat index list has none.
bool has_face_triples(MeshData* data)
{
    return data->get_faces_u16() != nullptr || data->get_faces_u32() != nullptr;
}

// The caller must have checked has_face_triples and the range of f: without 32-bit faces the
// 16-bit array is read with no null test. Both widths come out as 32-bit indices, so callers need
// no case of their own.
void read_face(MeshData* data, unsigned long f, uint32_t index[3])
{
    if (FaceU32* faces = data->get_faces_u32()) {
        index[0] = faces[f].a;
        index[1] = faces[f].b;
        index[2] = faces[f].c;
    } else {
        const FaceU16& face = data->get_faces_u16()[f];
        index[0] = face.a;
        index[1] = face.b;
        index[2] = face.c;
    }
}

vec4 point(const vec3& p) { return vec4(p.x, p.y, p.z, 1.0f); }

// The data's whole-array and range updates, in VERTEX_ATTRIB_TYPE order.
using BufferUpdate = bool (GeometryCore::*)(vec4*);
using SubBufferUpdate = bool (GeometryCore::*)(vec4*, unsigned long, unsigned long);
// Bounds both tables below. A further attribute type needs this count raised and an entry at the
// same place in each table, as the type's value is the index.
constexpr int NUM_ATTRIB_TYPES = 6;
const BufferUpdate BUFFER_UPDATES[NUM_ATTRIB_TYPES] = {
    &GeometryCore::update_position_buffer, &GeometryCore::update_uv0_buffer,
    &GeometryCore::update_normal_buffer,   &GeometryCore::update_color_buffer,
    &GeometryCore::update_uv1_buffer,      &GeometryCore::update_tangent_buffer,
};
const SubBufferUpdate SUB_BUFFER_UPDATES[NUM_ATTRIB_TYPES] = {
    &GeometryCore::update_position_subbuffer, &GeometryCore::update_uv0_subbuffer,
    &GeometryCore::update_normal_subbuffer,   &GeometryCore::update_color_subbuffer,
    &GeometryCore::update_uv1_subbuffer,      &GeometryCore::update_tangent_subbuffer,
};

// The type indexes a table of member pointers, so a value outside 0 to 5 would call through
// whatever lies beyond the table.
bool is_attrib_type(VERTEX_ATTRIB_TYPE type) { return type >= 0 && type < NUM_ATTRIB_TYPES; }

// One border of the particle box: the flag, the axis (0 x, 1 y, 2 z) and which end of it.
struct Border {
    int flag;
    int axis;
    bool at_max;
};
const Border BORDERS[] = {
    {MESH_PLANE_BORDER_MIN_X, 0, false}, {MESH_PLANE_BORDER_MAX_X, 0, true},
    {MESH_PLANE_BORDER_MIN_Z, 2, false}, {MESH_PLANE_BORDER_MAX_Z, 2, true},
    {MESH_PLANE_BORDER_MIN_Y, 1, false}, {MESH_PLANE_BORDER_MAX_Y, 1, true},
};

float axis_component(const vec4& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The box around all particles, starting from fixed extremes rather than the first particle.
struct ParticleBox {
    float min[3] = {100000000.0f, 100000000.0f, 100000000.0f};
    float max[3] = {-100000000.0f, -100000000.0f, -100000000.0f};

    ParticleBox(const vec4* particles, unsigned long n)
    {
        for (unsigned long k = 0; k < n; ++k)
            for (int axis = 0; axis < 3; ++axis) {
                const float c = axis_component(particles[k], axis);
                min[axis] = std::min(min[axis], c);
                max[axis] = std::max(max[axis], c);
            }
    }

    // The extremes are copies of particle coordinates, so the comparison needs no tolerance. With
    // x values -5, 0 and 5, only the particles at -5 are on the low end. A sheet flat in y has
    // equal extremes there, which puts every particle on both y borders.
    bool on(const vec4& p, int axis, bool at_max) const
    {
        const float c = axis_component(p, axis);
        return at_max ? c >= max[axis] : c <= min[axis];
    }
};

// Pins (w = 0) the particles that `pinned` picks on each border the flags name. The box is
// taken once, before any particle is pinned.
template <class Pinned>
void pin_borders(vec4* particles, unsigned long n, MESH_PLANE_BORDER_TYPE flags, Pinned pinned)
{
    const ParticleBox box(particles, n);
    // Writes nothing but w = 0, so particles on borders the flags leave out keep the w they had,
    // and a corner picked by two borders is simply pinned twice. Calls with different flags
    // therefore add up.
    for (const Border& border : BORDERS) {
        if (!(flags & border.flag))
            continue;
        for (unsigned long k = 0; k < n; ++k)
            if (pinned(box, border, particles[k]))
                particles[k].w = 0.0f;
    }
}

}  // namespace

// ---- Single vertices ----

Vertex* Mesh::get_vertex(unsigned long index) { return data_ ? data_->get_vertex(index) : nullptr; }

// Without data this gives a default Vertex, which a caller cannot tell from a stored one;
// get_vertex answers null in that case.
Vertex Mesh::get_vertex_v2(unsigned long index)
{
    return data_ ? data_->get_vertex_v2(index) : Vertex();
}

bool Mesh::set_vertex_position(unsigned long index, const vec4& position)
{
    return data_ ? data_->set_position(index, position) : false;
}

vec4 Mesh::get_vertex_position(unsigned long index)
{
    if (!data_)
        return vec4();
    // The stored w is replaced by 1, so a value given to set_vertex_position_w cannot be read back
    // here.
    vec4 p = data_->get_position_4f(index);
    p.w = 1.0f;
    return p;
}

bool Mesh::set_vertex_position_w(unsigned long index, float w)
{
    if (!data_)
        return false;
    // The data takes a position as a whole, so x, y and z are read first and written back
    // unchanged beside the new w.
    vec4 p = data_->get_position_4f(index);
    p.w = w;
    return data_->set_position(index, p);
}

// The position enters the transform with w = 1, so the object's translation applies as well as its
// rotation and scale. On failure `out` is left untouched.
bool Mesh::get_vertex_absolute_position(unsigned long index, vec4* out)
{
    if (!out || !data_ || index >= data_->get_num_vertices())
        return false;
    *out = get_absolute_transform() * point(data_->get_position(index));
    return true;
}

bool Mesh::set_vertex_normal(unsigned long index, const vec4& normal)
{
    // A normal is a direction: w is stored as 0 whatever the caller passes, so that a matrix
    // product would not add a translation to it.
    return data_ ? data_->set_normal(index, vec4(normal.x, normal.y, normal.z, 0.0f)) : false;
}

vec4 Mesh::get_vertex_normal(unsigned long index)
{
    if (!data_)
        return vec4();
    vec4 n = data_->get_normal(index);
    n.w = 0.0f;
    return n;
}

bool Mesh::set_vertex_tangent(unsigned long index, const vec4& tangent)
{
    return data_ ? data_->set_tangent(index, tangent) : false;
}

vec4 Mesh::get_vertex_tangent(unsigned long index)
{
    return data_ ? data_->get_tangent(index) : vec4();
}

bool Mesh::set_vertex_color(unsigned long index, const vec4& color)
{
    return data_ ? data_->set_color(index, color) : false;
}

vec4 Mesh::get_vertex_color(unsigned long index) { return data_ ? data_->get_color(index) : vec4(); }

bool Mesh::set_vertex_uv(unsigned long index, const vec4& uv, unsigned long set)
{
    if (!data_ || set > 1)
        return false;
    return set == 0 ? data_->set_uv0(index, uv) : data_->set_uv1(index, uv);
}

vec4 Mesh::get_vertex_uv(unsigned long index, unsigned long set)
{
    if (!data_)
        return vec4();
    // Set 1 reads the second coordinates and every other number reads the first, whereas
    // set_vertex_uv refuses a set above 1.
    return set == 1 ? data_->get_uv1(index) : data_->get_uv0(index);
}

bool Mesh::set_vertex_attrib_element(unsigned long array, unsigned long index, const vec4& value)
{
    return data_ ? data_->set_vertex_attrib_element(array, index, value) : false;
}

vec4 Mesh::get_vertex_attrib_element(unsigned long array, unsigned long index)
{
    return data_ ? data_->get_vertex_attrib_element(array, index) : vec4();
}

// ---- Faces ----

// Scripts reach this with any numbers: an index past the vertices would make the GPU read
// outside the vertex buffer, so it is refused rather than stored.
bool Mesh::set_face_indexes(unsigned long face, unsigned int a, unsigned int b, unsigned int c)
{
    if (!data_ || !has_face_triples(data_) || face >= data_->get_num_faces())
        return false;
    const unsigned long n = data_->get_num_vertices();
    if (a >= n || b >= n || c >= n) {
        LogMgr::get()->tracef_error(
            "Mesh %s::%d - face %lu not set - vertex index beyond the %lu vertices.", get_name(),
            getid(), face, n);
        return false;
    }
    data_->set_face_indices(face, a, b, c);
    data_->ib_update_faces_list_set_state(true);
    return true;
}

bool Mesh::get_face_indexes(unsigned long face, unsigned int* a, unsigned int* b, unsigned int* c)
{
    if (!data_ || !has_face_triples(data_) || face >= data_->get_num_faces())
        return false;
    uint32_t index[3];
    read_face(data_, face, index);
    // Null outputs are skipped, so a caller can ask for a single corner. On failure none of them
    // is written.
    unsigned int* outputs[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
        if (outputs[k])
            *outputs[k] = index[k];
    return true;
}

// The flat index list of a strip or list has no triples to swap: it stays as it is.
void Mesh::flip_faces(Node* node)
{
    if (data_ && has_face_triples(data_)) {
        const unsigned long n = data_->get_num_faces();
        if (FaceU32* faces = data_->get_faces_u32()) {
            // Exchanging the first and third index reverses the winding and keeps the middle
            // vertex: (0, 1, 2) becomes (2, 1, 0). The normals are not changed by this loop;
            // compute_faces_normal run afterwards gives the opposite direction.
            for (unsigned long f = 0; f < n; ++f)
                std::swap(faces[f].a, faces[f].c);
        } else {
            FaceU16* faces16 = data_->get_faces_u16();
            for (unsigned long f = 0; f < n; ++f)
                std::swap(faces16[f].a, faces16[f].c);
        }
        data_->ib_update_faces_list_set_state(true);
    }
    Object::flip_faces(node);
}

// ---- Whole arrays ----

bool Mesh::update_vertex_attrib_buffer(VERTEX_ATTRIB_TYPE type, vec4* values)
{
    if (!data_ || !is_attrib_type(type))
        return false;
    return (data_->*BUFFER_UPDATES[type])(values);
}

bool Mesh::update_vertex_attrib_sub_buffer(VERTEX_ATTRIB_TYPE type, vec4* values,
                                           unsigned long start, unsigned long count)
{
    if (!data_ || !is_attrib_type(type))
        return false;
    return (data_->*SUB_BUFFER_UPDATES[type])(values, start, count);
}

// ---- All vertices ----

void Mesh::translate_vertices_position(const vec4& offset, Node*)
{
    // The loop uses data_ without a null test and relies on this count being 0 when there is no
    // data. Returning here also skips the Object step. The node passed in is ignored: Object
    // receives this mesh instead.
    if (get_num_vertices(nullptr) == 0)
        return;
    for (unsigned long k = 0; k < data_->get_num_vertices(); ++k) {
        const vec3 p = data_->get_position(k);
        data_->set_position(k, vec4(p.x + offset.x, p.y + offset.y, p.z + offset.z, 1.0f));
    }
    Object::translate_vertices_position(offset, this);
}

void Mesh::translate_vertices_position(const vec3& offset, Node* node)
{
    translate_vertices_position(point(offset), node);
}

void Mesh::scale_vertices_position(const vec4& scale, Node*)
{
    if (get_num_vertices(nullptr) == 0)
        return;
    // Scales about the mesh's own origin, so a shape lying off it moves too: with a scale of 2, x
    // from 2 to 4 becomes 4 to 8. A negative component mirrors the positions while the face order
    // stays as it was.
    for (unsigned long k = 0; k < data_->get_num_vertices(); ++k) {
        const vec3 p = data_->get_position(k);
        data_->set_position(k, vec4(p.x * scale.x, p.y * scale.y, p.z * scale.z, 1.0f));
    }
    Object::scale_vertices_position(scale, this);
}

void Mesh::rotate_vertices_position(float x, float y, float z, Node* node)
{
    quat q;
    q.from_euler(x, y, z);
    rotate_vertices_position(q, node);
}

void Mesh::rotate_vertices_position(const quat& q, Node*)
{
    if (get_num_vertices(nullptr) == 0)
        return;
    // Turns about the mesh's own origin and changes positions only: this loop leaves normals and
    // tangents in their old directions.
    for (unsigned long k = 0; k < data_->get_num_vertices(); ++k)
        data_->set_position(k, q * point(data_->get_position(k)));
    Object::rotate_vertices_position(q, this);
}

void Mesh::set_vertices_color(const vec4& color, Node*)
{
    // Unlike the position edits above, this ends without a call to Object, and a count of 0 simply
    // leaves the loop unentered.
    for (unsigned long k = 0; k < get_num_vertices(nullptr); ++k)
        data_->set_color(k, color);
}

void Mesh::set_vertices_color(float r, float g, float b, float a, Node* node)
{
    set_vertices_color(vec4(r, g, b, a), node);
}

void Mesh::flip_vertex_normals(Node*)
{
    if (get_num_vertices(nullptr) == 0)
        return;
    for (unsigned long k = 0; k < data_->get_num_vertices(); ++k) {
        const vec3 n = data_->get_normal_vec3(k);
        data_->set_normal(k, vec4(-n.x, -n.y, -n.z, 0.0f));
    }
    Object::flip_vertex_normals(this);
}

// ---- Normals ----

bool Mesh::compute_faces_normal(Node*)
{
    if (!data_ || data_->get_primitive_indices())
        return false;
    if (data_->get_num_faces() == 0) {
        // An unindexed triangle list: every three vertices make a face.
        const unsigned long n = data_->get_num_vertices();
        // A leftover vertex or two could not form a face, so the count must divide by 3. Six
        // vertices give the faces (0, 1, 2) and (3, 4, 5). The faces stay with the mesh, so a
        // later call finds them and skips this step.
        if (n % 3 != 0)
            return false;
        if (!alloc_face_data(n / 3, false))
            return false;
        for (unsigned long f = 0; f < n / 3; ++f)
            data_->set_face_indices(f, 3 * f, 3 * f + 1, 3 * f + 2);
        data_->ib_update_faces_list_set_state(true);
    }
    vec4* face_normals = data_->get_face_normals();
    for (unsigned long f = 0; f < data_->get_num_faces(); ++f) {
        uint32_t index[3];
        read_face(data_, f, index);
        const vec3 pa = data_->get_position(index[0]);
        const vec3 pb = data_->get_position(index[1]);
        const vec3 pc = data_->get_position(index[2]);
        // Counter-clockwise corners give a normal towards the viewer: for a (0, 0, 0), b (1, 0, 0)
        // and c (0, 1, 0) the product of (-1, 1, 0) and (-1, 0, 0) is (0, 0, 1).
        vec3 n = (pc - pb).cross(pa - pb);
        n.normalize();
        face_normals[f] = vec4(n.x, n.y, n.z, 0.0f);
        // A vertex shared by several faces ends up with the normal of the last one in the list,
        // until compute_vertices_normal replaces it by the average.
        for (uint32_t k : index)
            data_->set_normal(k, n);
    }
    return Object::compute_faces_normal(this);
}

bool Mesh::compute_vertices_normal(Node*)
{
    if (!data_ || data_->get_primitive_indices() || data_->get_num_vertices() == 0 ||
        data_->get_num_faces() == 0)
        return false;
    const unsigned long n = data_->get_num_vertices();
    std::vector<vec3> sums(n);
    std::vector<int> counts(n, 0);
    const vec4* face_normals = data_->get_face_normals();
    for (unsigned long f = 0; f < data_->get_num_faces(); ++f) {
        uint32_t index[3];
        read_face(data_, f, index);
        for (uint32_t k : index) {
            // An index past the vertices is counted towards the last one, which keeps the writes
            // inside both arrays; n is at least 1 here.
            const unsigned long v = k < n ? k : n - 1;
            sums[v] += face_normals[f].get_vec3();
            ++counts[v];
        }
    }
    for (unsigned long v = 0; v < n; ++v) {
        // A vertex that no face uses keeps its normal, and the division by its count of 0 is
        // avoided.
        if (counts[v] == 0)
            continue;
        // Face normals computed by compute_faces_normal have unit length, so a small face weighs
        // as much as a large one.
        vec3 normal = sums[v] * (1.0f / static_cast<float>(counts[v]));
        normal.normalize();
        data_->set_normal(v, normal);
    }
    return Object::compute_vertices_normal(this);
}

// Smooths the seams where vertices share a place but not an index, by giving each group of
// near-equal positions one averaged normal. Every open vertex is compared with those after it, so
// the time grows with the square of the vertex count.
bool Mesh::average_vertices_normal(float epsilon, Node*)
{
    if (get_num_faces(nullptr) == 0 || get_num_vertices(nullptr) == 0)
        return false;
    const unsigned long n = data_->get_num_vertices();
    std::vector<bool> done(n, false);
    std::vector<unsigned long> group;
    for (unsigned long i = 0; i < n; ++i) {
        if (done[i])
            continue;
        const vec3 pi = data_->get_position(i);
        vec3 sum = data_->get_normal_vec3(i);
        group.assign(1, i);
        for (unsigned long j = i + 1; j < n; ++j) {
            // Positions are compared with the group's first vertex, not with each other. For x
            // values 0, 0.9 and 1.8 and an epsilon of 1, the first two form a group and the third
            // stays out, although it is near the second. A vertex already averaged is never taken
            // into a second group.
            if (done[j] || !data_->get_position(j).is_equal(pi, epsilon))
                continue;
            group.push_back(j);
            sum += data_->get_normal_vec3(j);
        }
        // A vertex without a partner keeps its normal as stored. It needs no mark in `done`,
        // because later searches start beyond it.
        if (group.size() < 2)
            continue;
        vec3 normal = sum * (1.0f / static_cast<float>(group.size()));
        normal.normalize();
        for (unsigned long k : group) {
            data_->set_normal(k, normal);
            done[k] = true;
        }
    }
    return Object::average_vertices_normal(epsilon, this);
}

// ---- Bounding volume ----

bool Mesh::_update_bounding_sphere() { return _bounding_volume_compute(); }

// Works on the vertex positions as stored, without the object's transform. Without vertices it
// fails before touching the volume, which keeps its former values.
bool Mesh::_bounding_volume_compute()
{
    const unsigned long n = get_num_vertices(nullptr);
    if (n == 0)
        return false;
    vec3 lo = data_->get_position(0);
    vec3 hi = lo;
    for (unsigned long k = 1; k < n; ++k) {
        const vec3 p = data_->get_position(k);
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const vec3 center = lo + (hi - lo) * 0.5f;
    float radius = 0.0f;
    // The farthest vertex sets the radius, which can be less than half the box's diagonal. For (0,
    // 1, 0), (4, 1, 0), (2, 0, 0) and (2, 2, 0) the centre is (2, 1, 0) and the radius 2, where
    // the half diagonal is about 2.24.
    for (unsigned long k = 0; k < n; ++k)
        radius = std::max(radius, (data_->get_position(k) - center).length());
    BoundingVolume* volume = bounding_volume_get_ptr();
    volume->set_sphere_radius(radius);
    volume->set_aabb_min(point(lo));
    volume->set_aabb_max(point(hi));
    return true;
}

void Mesh::dump_all_vertices()
{
    LogMgr* log = LogMgr::get();
    const unsigned long n = get_num_vertices(nullptr);
    log->tracef("Dump vertices - object: %s (id: %d)", get_name(), getid());
    log->tracef("# of vertices: %d", static_cast<int>(n));
    for (unsigned long k = 0; k < n; ++k) {
        const vec3 p = data_->get_position(k);
        log->tracef("vertex %d: <%.3f ; %.3f ; %.3f>", static_cast<int>(k), p.x, p.y, p.z);
    }
}

// ---- Vertex particles ----

bool Mesh::set_vertex_particle(unsigned long index, const vec4& value)
{
    vec4* particles = get_vertex_particles();
    // get_vertex_particles answers null without data, so the first test also guards the use of
    // data_ in the second.
    if (!particles || index >= data_->get_num_vertices())
        return false;
    particles[index] = value;
    return true;
}

bool Mesh::set_vertex_particle_w(unsigned long index, float w)
{
    vec4* particles = get_vertex_particles();
    if (!particles || index >= data_->get_num_vertices())
        return false;
    particles[index].w = w;
    return true;
}

bool Mesh::set_vertices_particle_w(float w)
{
    vec4* particles = get_vertex_particles();
    if (!particles)
        return false;
    for (unsigned long k = 0; k < data_->get_num_vertices(); ++k)
        particles[k].w = w;
    return true;
}

vec4* Mesh::get_vertex_particles() { return data_ ? data_->get_vertex_particles() : nullptr; }

// Overwrites whole particles, w included, so pins set earlier are lost. Call it before the attach
// functions, which also need the particles filled: they take their box from them.
bool Mesh::update_vertex_particle_from_position()
{
    vec4* particles = get_vertex_particles();
    if (!particles)
        return false;
    const unsigned long n = data_->get_num_vertices();
    const float* positions = data_->get_position_ptr();
    // Separate vec4 positions are laid out exactly as the particles: one block copy.
    if (positions && data_->get_position_elt_size() == static_cast<int>(sizeof(vec4))) {
        std::memcpy(static_cast<void*>(particles), positions, n * sizeof(vec4));
        return true;
    }
    // Other layouts go through the accessor one vertex at a time, because their positions are not
    // spaced like the particles.
    for (unsigned long k = 0; k < n; ++k)
        particles[k] = data_->get_position_4f(k);
    return true;
}

// Pins whole sides. For a grid of 11 x 11 particles from -5 to 5 in x and z, the low x flag pins
// the 11 particles at x = -5.
bool Mesh::vertex_particle_attach_border(MESH_PLANE_BORDER_TYPE flags)
{
    vec4* particles = get_vertex_particles();
    if (!particles)
        return false;
    pin_borders(particles, data_->get_num_vertices(), flags,
                [](const ParticleBox& box, const Border& border, const vec4& p) {
                    return box.on(p, border.axis, border.at_max);
                });
    return true;
}

// A side of x pins its corners at both ends of z, and a side of z its corners at both ends of x.
bool Mesh::vertex_particle_attach_border_two_points(MESH_PLANE_BORDER_TYPE flags)
{
    vec4* particles = get_vertex_particles();
    if (!particles)
        return false;
    pin_borders(particles, data_->get_num_vertices(), flags,
                [](const ParticleBox& box, const Border& border, const vec4& p) {
                    // The y borders have no corners defined here, so their flags pin nothing.
                    if (border.axis == 1)
                        return false;
                    // The other horizontal axis, along which the side runs. On the 11 x 11 grid
                    // from -5 to 5, the low x flag picks only (-5, -5) and (-5, 5) in x and z. A
                    // side whose particles never reach either end of the box on that axis gets no
                    // pin.
                    const int across = border.axis == 0 ? 2 : 0;
                    return box.on(p, border.axis, border.at_max) &&
                           (box.on(p, across, false) || box.on(p, across, true));
                });
    return true;
}

}  // namespace vyk
