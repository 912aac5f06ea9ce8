/*
 * Turns a stored shape name and parameters into mesh geometry through one table that pairs each
 * name with a generator, a finishing step and a count forecast. The parameter setters only store
 * values. A marked build looks the name up, has the forecast checked, generates the shape,
 * finishes and validates it, and then copies it into the mesh. Only that last copy replaces the
 * mesh's data, so a failure in an earlier step leaves the old geometry in place. The forecast and
 * the build read the same table row, so a shape's count function must match what its generator
 * makes.
 */
#include "core/mesh/mesh_par_shape.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/base/log_mgr.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/kit/lsystem.h"
#include "core/mesh/kit/shape.h"
#include "core/mesh/kit/shape_kit.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

// The literals join into one string, and the blanks and line feeds at their ends keep the last
// token of one line apart from the first of the next. Every rule calls another or itself (rlimb
// leads to rlimb2 and back), so no rule ends the growth by itself.
const char* const g_lsystem_program =
    "  sx 2 sy 2 \n"
    "  ry 90 rx 90 \n"
    "  shape tube rx 15  call rlimb rx - 15 \n"
    "  shape tube rx - 15 call llimb rx 15 \n"
    "  shape tube ry 15  call rlimb ry - 15 \n"
    "  shape tube ry 15  call llimb ry - 15 \n"
    "  rule rlimb \n"
    "   sx 0.925 sy 0.925 tz 1 rx 1.2 \n"
    "   call rlimb2 \n"
    "  rule rlimb2.1 \n"
    "   shape connect \n"
    "   call rlimb \n"
    "  rule rlimb2.1 \n"
    "   rx 15  shape tube call rlimb rx - 15 \n"
    "   rx - 15 shape tube call llimb rx 15 \n"
    "  rule rlimb.1 \n"
    "   call llimb \n"
    "  rule llimb.1 \n"
    "   call rlimb \n"
    "  rule llimb.10 \n"
    "   sx 0.925 sy 0.925 \n"
    "   tz 1 \n"
    "   rx - 1.2 \n"
    "   shape connect \n"
    "   call llimb ";

namespace {

using Params = MeshParShape::Params;
// The layer's shape for the stored parameters, or null; only the L-system explains a null.
using MakeShape = kit::ShapePtr (*)(const Params& params, std::string* error);

// What the build does to the layer's shape before copying it.
enum class Finish {
    // Points stay shared between triangles, and the layer's own normals, if it gives them, are
    // kept.
    AsMade,
    // Every triangle gets its own corners and its flat normal.
    Faceted,
    // Moved from [0, 1] to [-0.5, 0.5] on each axis first.
    CentredFaceted,
};

// The points and triangles the layer's shape will have, for the shapes whose counts follow
// from their parameters; the others count 0: a solid is small, an L-system bounds itself.
using CountShape = kit::ShapeCounts (*)(const Params& params);

// One row of the table. The make and count functions get the same parameters, and count describes
// the shape before finishing; shape_mesh_counts then allows for the finish.
struct ShapeKind {
    const char* name;
    MakeShape make;
    Finish finish;
    CountShape count;
};

// Zeros stand for "no forecast", not for an empty shape: the real counts are read from the made
// shape in copy_shape.
kit::ShapeCounts shape_of_fixed_size(const Params&) { return {0, 0}; }

kit::ShapeCounts shape_of_sphere_size(const Params& p)
{
    return kit::subdivided_sphere_counts(p.subdivisions);
}

kit::ShapeCounts shape_of_grid_size(const Params& p)
{
    return kit::grid_counts(p.slices, p.stacks);
}

// The generators capture nothing, so they convert to plain function pointers, and each takes both
// arguments even where it ignores them. Only the lsystem row passes the error text on. Names must
// be unique, because the lookup stops at the first match.
const ShapeKind SHAPES[] = {
    {"dodecahedron", [](const Params&, std::string*) { return kit::create_dodecahedron(); },
     Finish::Faceted, shape_of_fixed_size},
    {"icosahedron", [](const Params&, std::string*) { return kit::create_icosahedron(); },
     Finish::Faceted, shape_of_fixed_size},
    // Kept: scripts know the eight-faced solid by this spelling.
    {"octohedron", [](const Params&, std::string*) { return kit::create_octahedron(); },
     Finish::Faceted, shape_of_fixed_size},
    {"tetrahedron", [](const Params&, std::string*) { return kit::create_tetrahedron(); },
     Finish::Faceted, shape_of_fixed_size},
    {"cube", [](const Params&, std::string*) { return kit::create_cube(); },
     Finish::CentredFaceted, shape_of_fixed_size},
    {"subdivided_sphere",
     [](const Params& p, std::string*) { return kit::create_subdivided_sphere(p.subdivisions); },
     Finish::Faceted, shape_of_sphere_size},
    {"trefoil_knot",
     [](const Params& p, std::string*) {
         return kit::create_trefoil_knot(p.slices, p.stacks, 1.0f);
     },
     Finish::AsMade, shape_of_grid_size},
    {"klein_bottle",
     [](const Params& p, std::string*) { return kit::create_klein_bottle(p.slices, p.stacks); },
     Finish::AsMade, shape_of_grid_size},
    {"sphere",
     [](const Params& p, std::string*) {
         return kit::create_parametric_sphere(p.slices, p.stacks);
     },
     Finish::AsMade, shape_of_grid_size},
    {"rock",
     [](const Params& p, std::string*) { return kit::create_rock(p.seed, p.subdivisions); },
     Finish::AsMade, shape_of_sphere_size},
    {"lsystem",
     [](const Params& p, std::string* error) {
         // The pointer borrows the text held by p, so it is good only while the parameters stay
         // unchanged, which covers this call.
         const char* program =
             p.lsystem_program.empty() ? g_lsystem_program : p.lsystem_program.c_str();
         return kit::create_lsystem(program, p.slices, p.max_depth, error);
     },
     Finish::AsMade, shape_of_fixed_size},
};

// The mesh's counts for the shape's: a faceted shape gives every triangle three vertices of
// its own. Saturated where three a triangle would not fit 64 bits.
Mesh::GeometryCounts shape_mesh_counts(const kit::ShapeCounts& shape, Finish finish)
{
    // Tested by division, because the product itself would wrap to a small number and look like a
    // modest mesh.
    if (shape.triangles > UINT64_MAX / 3)
        return {UINT64_MAX, UINT64_MAX};
    const uint64_t indices = 3 * shape.triangles;
    // With 12 points and 20 triangles, a faceted shape needs 60 vertices and 60 indices, while one
    // left as made needs 12 vertices and 60 indices.
    return {finish == Finish::AsMade ? shape.points : indices, indices};
}

// Matches the whole name, case included. The result points into the constant table, so it stays
// valid and is not to be freed; null means an unknown name.
const ShapeKind* find_shape(const std::string& name)
{
    for (const ShapeKind& kind : SHAPES)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// On false the shape may be partly changed, so the caller must drop it rather than use it.
bool finish(kit::Shape& shape, Finish how)
{
    // Moving comes before unwelding, while each point is still stored once for all its triangles.
    if (how == Finish::CentredFaceted && !kit::translate(shape, -0.5f, -0.5f, -0.5f))
        return false;
    // Unwelding has to come first: a normal on a shared point would serve several triangles, and
    // the faces would not come out flat.
    if (how != Finish::AsMade)
        return kit::unweld(shape) && kit::compute_normals(shape);
    return true;
}

// Arrays of matching lengths and triangles that name only points there are: anything else
// would write past the mesh's vertices.
bool well_formed(const kit::Shape& shape)
{
    const uint64_t n = shape.num_points();
    // Normals and texture coordinates may be missing altogether but not in part. Four points need
    // 12 position floats, 12 or 0 normal floats and 8 or 0 texture floats.
    if (shape.points.size() != 3 * n || shape.triangles.size() % 3 != 0 ||
        (!shape.normals.empty() && shape.normals.size() != 3 * n) ||
        (!shape.uvs.empty() && shape.uvs.size() != 2 * n))
        return false;
    // Indices count from 0, so with 4 points 3 is the last valid one and 4 is already refused.
    for (uint32_t index : shape.triangles)
        if (index >= n)
            return false;
    return true;
}

}  // namespace

MeshParShape::MeshParShape() : MeshParShape(VERTEX_FORMAT_STANDARD) {}

MeshParShape::MeshParShape(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_PAR_SHAPE);
}

MeshParShape::~MeshParShape() { Mesh::_cleanup(nullptr); }

// ---- Parameters ----

void MeshParShape::set_shape_type(const char* name)
{
    if (!name || name[0] == '\0')
        return;
    // The length search stops at the limit, so a longer text is not read beyond it. The name is
    // not checked against the table here; an unknown one fails at the build.
    shape_name_.assign(name, strnlen(name, MAX_SHAPE_NAME));
}

void MeshParShape::set_build_params_trefoil_knot(int slices, int stacks)
{
    params_.slices = slices;
    params_.stacks = stacks;
}

void MeshParShape::set_build_params_klein_bottle(int slices, int stacks)
{
    set_build_params_trefoil_knot(slices, stacks);
}

void MeshParShape::set_build_params_parametric_sphere(int slices, int stacks)
{
    set_build_params_trefoil_knot(slices, stacks);
}

void MeshParShape::set_build_params_subdivided_sphere(int subdivisions)
{
    params_.subdivisions = subdivisions;
}

void MeshParShape::set_build_params_rock(int seed, int subdivisions)
{
    // The seed is read by the rock alone, but the subdivisions are the same field the subdivided
    // sphere uses.
    params_.seed = seed;
    params_.subdivisions = subdivisions;
}

// A copy: scripts hand over texts that are gone by the time a later build reads them.
void MeshParShape::set_build_params_lsystem(int slices, int max_depth, const char* program)
{
    // This is the slices field the grids read too, so a value set for one kind carries over when
    // the shape name changes.
    params_.slices = slices;
    params_.max_depth = max_depth;
    // A null must not reach the string's assignment, which would read through it. The default
    // program is picked later, when the shape is made.
    params_.lsystem_program = program ? program : "";
}

// ---- Building ----

bool MeshParShape::build(Node*)
{
    return build_when_marked([this] { return build_shape(); });
}

// An unknown name plans zero geometry without a message; build_shape is the one that reports it.
Mesh::GeometryCounts MeshParShape::planned_geometry()
{
    const ShapeKind* kind = find_shape(shape_name_);
    return kind ? shape_mesh_counts(kind->count(params_), kind->finish) : GeometryCounts{};
}

bool MeshParShape::build_shape()
{
    const ShapeKind* kind = find_shape(shape_name_);
    // Checked before the planned counts, because those are simply zero for an unknown name and
    // would not reveal it.
    if (!kind) {
        LogMgr::get()->tracef_error("Mesh %s::%d - no shape is named \"%s\".", get_name(), getid(),
                                    shape_name_.c_str());
        return false;
    }
    // Refused before the layer makes a shape the mesh could not take.
    if (refuse_geometry_counts(planned_geometry()))
        return false;
    std::string error;
    kit::ShapePtr shape = kind->make(params_, &error);
    // The check runs on the finished arrays, since unwelding changes the points and indices that
    // copy_shape will read. A shape failing either step is dropped, so it is reported below like
    // one that was never made.
    if (shape && (!finish(*shape, kind->finish) || !well_formed(*shape)))
        shape.reset();
    if (!shape) {
        // Still empty for every kind but the L-system, and also when finishing or the check
        // failed.
        if (error.empty())
            error = "its parameters were refused or memory ran out";
        LogMgr::get()->tracef_error("Mesh %s::%d - shape \"%s\" not made: %s.", get_name(),
                                    getid(), shape_name_.c_str(), error.c_str());
        return false;
    }
    return copy_shape(*shape);
}

// Expects a shape that passed well_formed: the loops read the arrays and hand over the indices
// without testing them again.
bool MeshParShape::copy_shape(const kit::Shape& shape)
{
    const uint64_t num_points = shape.num_points();
    const uint64_t num_triangles = shape.num_triangles();
    // Sized from the finished shape, not from the forecast, which is zero for some kinds. The
    // previous geometry is gone from here on, even when this fails.
    if (!alloc_geometry(num_points, num_triangles))
        return false;
    MeshData* data = get_mesh_data();
    const float* p = shape.points.data();
    const float* n = shape.normals.empty() ? nullptr : shape.normals.data();
    const float* uv = shape.uvs.empty() ? nullptr : shape.uvs.data();
    for (unsigned long k = 0; k < num_points; ++k) {
        // A position carries w = 1 and a normal w = 0, the usual marks of a point and a direction.
        data->set_position(k, vec4(p[3 * k], p[3 * k + 1], p[3 * k + 2], 1.0f));
        if (n)
            data->set_normal(k, vec4(n[3 * k], n[3 * k + 1], n[3 * k + 2], 0.0f));
        if (uv)
            data->set_uv0(k, vec4(uv[2 * k], uv[2 * k + 1], 0.0f, 1.0f));
    }
    const uint32_t* t = shape.triangles.data();
    // Face f takes three consecutive indices: face 2 reads entries 6, 7 and 8.
    for (unsigned long f = 0; f < num_triangles; ++f)
        set_face_indexes(f, t[3 * f], t[3 * f + 1], t[3 * f + 2]);
    return true;
}

}  // namespace vyk
