#include "core/mesh/mesh_ico_sphere.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "core/base/log_mgr.h"
#include "core/base/vec3.h"
#include "core/foundation/node_type.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// The icosahedron's twenty faces, counter-clockwise seen from outside.
const FaceU32 BASE_FACES[20] = {
    {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10},  {0, 10, 11},
    {1, 5, 9},   {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
    {3, 9, 4},   {3, 4, 2},  {3, 2, 6},  {3, 6, 8},   {3, 8, 9},
    {4, 9, 5},   {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};

void add_base_vertices(IcoSphereVertices& vertices)
{
    const float t = (std::sqrt(5.0f) + 1.0f) / 2.0f;
    const float corners[12][3] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                  {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                  {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (const auto& corner : corners)
        icosphere_add_vertex(vertices, corner[0], corner[1], corner[2]);
}

int passes_of(int level) { return level < 0 ? 0 : level; }

// 20 x 4^passes. Past 28 passes not even the vertex count fits 64 bits: those answer the
// largest count, which the allocation refuses as it refuses every count too large to build.
uint64_t face_count(int passes)
{
    constexpr int MOST_COUNTED_PASSES = 28;
    if (passes > MOST_COUNTED_PASSES)
        return std::numeric_limits<uint64_t>::max() / 3;
    return uint64_t{20} << (2 * passes);
}

// Dividing by the length, not multiplying by its inverse, leaves a pole at y exactly 1 or -1,
// which the pole mending looks for.
vec3 unit(const vec4& p)
{
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (length == 0.0f)
        return vec3();
    return vec3(p.x / length, p.y / length, p.z / length);
}

// Writes the vertex on the sphere with its smooth normal and the colour (0, 0, 0, 1); returns the
// direction, from which each builder derives its texture coordinates.
vec3 place_vertex(MeshData& data, unsigned long k, const vec4& point, float radius)
{
    const vec3 n = unit(point);
    data.set_position(k, n * radius);
    data.set_normal(k, n);
    data.set_color(k, vec4());
    return n;
}

void subdivide_face_v2(const FaceU32& face, IcoSphereVertices& source, IcoSphereVertices& target,
                       IcoSphereFaces& faces)
{
    const auto a = static_cast<int>(face.a);
    const auto b = static_cast<int>(face.b);
    const auto c = static_cast<int>(face.c);
    const auto ab = static_cast<unsigned long>(icosphere_get_middle_point(source, a, b));
    const auto bc = static_cast<unsigned long>(icosphere_get_middle_point(source, b, c));
    const auto ca = static_cast<unsigned long>(icosphere_get_middle_point(source, c, a));
    icosphere_add_face_v2(faces, source, target, face.a, ab, ca);
    icosphere_add_face_v2(faces, source, target, face.b, bc, ab);
    icosphere_add_face_v2(faces, source, target, face.c, ca, bc);
    icosphere_add_face_v2(faces, source, target, ab, bc, ca);
}

// Leaves in `target` three vertices of its own per face of `faces`. Throws std::bad_alloc when
// the lists outgrow the memory.
void subdivide_v2(int passes, IcoSphereVertices& source, IcoSphereVertices& target,
                  IcoSphereFaces& faces)
{
    add_base_vertices(source);
    for (const FaceU32& face : BASE_FACES)
        icosphere_add_face_v2(faces, source, target, face.a, face.b, face.c);
    IcoSphereFaces next;
    for (int pass = 0; pass < passes; ++pass) {
        source.swap(target);
        target.clear();
        // Each list grows once per pass instead of doubling its way up.
        source.reserve(source.size() + 3 * faces.size());
        target.reserve(12 * faces.size());
        next.reserve(4 * faces.size());
        for (const FaceU32& face : faces)
            subdivide_face_v2(face, source, target, next);
        faces.swap(next);
        next.clear();
    }
}

// Faces index `vertices` directly: the twelve corners are shared, midpoints are not.
void subdivide_v1(int passes, IcoSphereVertices& vertices, IcoSphereFaces& faces)
{
    add_base_vertices(vertices);
    for (const FaceU32& face : BASE_FACES)
        icosphere_add_face_v1(faces, face.a, face.b, face.c);
    IcoSphereFaces next;
    for (int pass = 0; pass < passes; ++pass) {
        vertices.reserve(vertices.size() + 3 * faces.size());
        next.reserve(4 * faces.size());
        for (const FaceU32& face : faces) {
            const auto a = static_cast<int>(face.a);
            const auto b = static_cast<int>(face.b);
            const auto c = static_cast<int>(face.c);
            const auto ab = static_cast<unsigned long>(icosphere_get_middle_point(vertices, a, b));
            const auto bc = static_cast<unsigned long>(icosphere_get_middle_point(vertices, b, c));
            const auto ca = static_cast<unsigned long>(icosphere_get_middle_point(vertices, c, a));
            icosphere_add_face_v1(next, face.a, ab, ca);
            icosphere_add_face_v1(next, face.b, bc, ab);
            icosphere_add_face_v1(next, face.c, ca, bc);
            icosphere_add_face_v1(next, ab, bc, ca);
        }
        faces.swap(next);
        next.clear();
    }
}

template <class T>
void give_back(std::vector<T>& list)
{
    std::vector<T>().swap(list);
}

// Each step sees the u already mended by the one before.
void mend_pole(float u[3], const float normal_y[3], float pole)
{
    if (normal_y[0] == pole)
        u[0] = (u[1] + u[2]) * 0.5f;
    if (normal_y[1] == pole)
        u[1] = (u[0] + u[2]) * 0.5f;
    if (normal_y[2] == pole)
        u[2] = (u[0] + u[1]) * 0.5f;
}

}  // namespace

// ---- Working lists ----

void icosphere_add_vertex(IcoSphereVertices& vertices, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    vertices.push_back(vec4(x / length, y / length, z / length, 1.0f));
}

int icosphere_get_middle_point(IcoSphereVertices& vertices, int i, int j)
{
    const vec4 p = vertices[static_cast<size_t>(i)];
    const vec4 q = vertices[static_cast<size_t>(j)];
    const float x = (p.x + q.x) / 2.0f;
    const float y = (p.y + q.y) / 2.0f;
    const float z = (p.z + q.z) / 2.0f;
    const float length = std::sqrt(x * x + y * y + z * z) + 0.000001f;
    vertices.push_back(vec4(x / length, y / length, z / length, 1.0f));
    return static_cast<int>(vertices.size() - 1);
}

void icosphere_add_face_v1(IcoSphereFaces& faces, unsigned long a, unsigned long b,
                           unsigned long c)
{
    faces.push_back(
        FaceU32{static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
}

void icosphere_add_face_v2(IcoSphereFaces& faces, const IcoSphereVertices& source,
                           IcoSphereVertices& target, unsigned long a, unsigned long b,
                           unsigned long c)
{
    const unsigned long first = target.size();
    target.push_back(source[a]);
    target.push_back(source[b]);
    target.push_back(source[c]);
    icosphere_add_face_v1(faces, first, first + 1, first + 2);
}

// ---- Seam and poles ----

void icosphere_correct_face_uv(GeometryCore& core, unsigned long a, unsigned long b,
                               unsigned long c)
{
    const unsigned long corners[3] = {a, b, c};
    float u[3];
    float v[3];
    float normal_y[3];
    for (int k = 0; k < 3; ++k) {
        const vec4 uv = core.get_uv0(corners[k]);
        u[k] = uv.x;
        v[k] = uv.y;
        normal_y[k] = core.get_normal(corners[k]).y;
    }
    const float s = (u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0]);
    if (s < 0.0f) {
        for (float& value : u)
            if (value < 0.25f)
                value += 1.0f;
    }
    mend_pole(u, normal_y, 1.0f);
    mend_pole(u, normal_y, -1.0f);
    for (int k = 0; k < 3; ++k)
        core.set_uv0(corners[k], vec4(u[k], v[k], 0.0f, 0.0f));
}

// ---- Generator ----

MeshIcoSphere::MeshIcoSphere() : MeshIcoSphere(VERTEX_FORMAT_STANDARD) {}

MeshIcoSphere::MeshIcoSphere(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_ICO_SPHERE);
    update_build_state(true);
}

MeshIcoSphere::~MeshIcoSphere() = default;

bool MeshIcoSphere::_build()
{
    return build_when_marked([this] { return _build_icosphere_v2(radius_, recursion_level_); });
}

bool MeshIcoSphere::set_build_params(float radius, int recursion_level)
{
    radius_ = radius;
    recursion_level_ = recursion_level;
    update_build_state(true);
    return true;
}

// Three vertices of their own a face, as _build_icosphere_v2 makes them; past 28 passes the
// counts saturate and are refused all the same.
Mesh::GeometryCounts MeshIcoSphere::planned_geometry()
{
    const uint64_t faces = face_count(passes_of(recursion_level_));
    return {3 * faces, 3 * faces};
}

bool MeshIcoSphere::_build_icosphere_v2(float radius, int)
{
    const int passes = passes_of(recursion_level_);
    const uint64_t num_faces = face_count(passes);
    // Allocated before the passes, so a level too deep to build is refused before the working
    // lists grow at all.
    if (!alloc_geometry(3 * num_faces, num_faces))
        return false;

    IcoSphereVertices vertices;
    IcoSphereFaces faces;
    try {
        IcoSphereVertices source;
        subdivide_v2(passes, source, vertices, faces);
    } catch (const std::bad_alloc&) {
        give_back(vertices);
        give_back(faces);
        return fail_on_working_memory();
    }

    MeshData& data = *get_mesh_data();
    for (unsigned long k = 0; k < vertices.size(); ++k) {
        const vec3 n = place_vertex(data, k, vertices[k], radius);
        // v is 0 at the +y pole and 1 at the -y pole.
        data.set_uv0(k, vec4(std::atan2(n.z, n.x) / 6.2831855f + 0.5f,
                             std::asin(n.y) / -3.1415927f + 0.5f, 0.0f, 1.0f));
    }
    write_faces(faces);
    // Every vertex belongs to one face only, so mending one face never moves another.
    for (const FaceU32& face : faces)
        icosphere_correct_face_uv(data, face.a, face.b, face.c);
    return true;
}

bool MeshIcoSphere::_build_icosphere_v1(float radius, int)
{
    const int passes = passes_of(recursion_level_);
    const uint64_t num_faces = face_count(passes);
    // The twelve corners, then three midpoints for every face each pass splits: 20 (4^L - 1).
    if (!alloc_geometry(12 + (num_faces - 20), num_faces))
        return false;

    IcoSphereVertices vertices;
    IcoSphereFaces faces;
    try {
        subdivide_v1(passes, vertices, faces);
    } catch (const std::bad_alloc&) {
        give_back(vertices);
        give_back(faces);
        return fail_on_working_memory();
    }

    MeshData& data = *get_mesh_data();
    for (unsigned long k = 0; k < vertices.size(); ++k) {
        const vec3 n = place_vertex(data, k, vertices[k], radius);
        data.set_uv0(k, vec4(n.x / 2.0f + 0.5f, n.y / 2.0f + 0.5f, 0.0f, 1.0f));
    }
    write_faces(faces);
    return true;
}

void MeshIcoSphere::write_faces(const IcoSphereFaces& faces)
{
    for (unsigned long k = 0; k < faces.size(); ++k)
        set_face_indexes(k, faces[k].a, faces[k].b, faces[k].c);
}

bool MeshIcoSphere::fail_on_working_memory()
{
    free_mesh_data();
    LogMgr::get()->tracef_error(
        "Mesh %s - ico-sphere working memory allocation failed (recursion level %d).", get_name(),
        recursion_level_);
    return false;
}

}  // namespace vyk
