// Mesh: voxelisation, the mesh replaced by boxes over the grid cells its triangles meet.
#include <new>

#include "core/base/log_mgr.h"
#include "core/base/vec3.h"
#include "core/gpu/triangle_reader.h"
#include "core/mesh/kit/voxel_kit.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// The mesh's triangles as the voxel layer reads them: positions and index triples. Null when
// memory runs out.
kit::ShapePtr surface_of(MeshData& data, const TriangleReader& triangles)
{
    // Catches allocation failures of the shape and of both its arrays, so that voxelize gets a
    // null it can report instead of an exception.
    try {
        kit::ShapePtr surface(new kit::Shape);
        // Three floats per vertex, reserved at once so that the inserts below need not reallocate.
        // The cast widens the count before the multiplication where unsigned long is narrower than
        // size_t.
        surface->points.reserve(3 * static_cast<size_t>(data.get_num_vertices()));
        for (unsigned long k = 0; k < data.get_num_vertices(); ++k) {
            const vec3 p = data.get_position(k);
            surface->points.insert(surface->points.end(), {p.x, p.y, p.z});
        }
        // Sized rather than just reserved, because indices() writes through a raw pointer:
        // triangle 2 fills elements 6, 7 and 8.
        surface->triangles.resize(3 * static_cast<size_t>(triangles.count()));
        for (uint64_t f = 0; f < triangles.count(); ++f)
            triangles.indices(f, &surface->triangles[3 * f]);
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The boxes become the mesh's vertices and faces; each face's normal is that of its first
// vertex, the normal of its side.
bool take_boxes(Mesh& mesh, const kit::Shape& boxes)
{
    if (!mesh.alloc_geometry(boxes.num_points(), boxes.num_triangles()))
        return false;
    // Taken after alloc_geometry has succeeded, so that the writes below go to the data that has
    // room for the boxes.
    MeshData& data = *mesh.get_mesh_data();
    for (unsigned long k = 0; k < boxes.num_points(); ++k) {
        const float* p = &boxes.points[3 * k];
        const float* n = &boxes.normals[3 * k];
        const float* uv = &boxes.uvs[2 * k];
        data.set_position(k, vec3(p[0], p[1], p[2]));
        data.set_normal(k, vec3(n[0], n[1], n[2]));
        data.set_uv0(k, vec4(uv[0], uv[1], 0.0f, 1.0f));
    }
    vec4* face_normals = data.get_face_normals();
    for (unsigned long f = 0; f < boxes.num_triangles(); ++f) {
        const uint32_t* t = &boxes.triangles[3 * f];
        data.set_face_indices(f, t[0], t[1], t[2]);
        if (face_normals) {
            // t[0] is a vertex number and normals holds three floats per vertex, so vertex 8
            // starts at float 24.
            const float* n = &boxes.normals[3 * static_cast<size_t>(t[0])];
            face_normals[f] = vec4(n[0], n[1], n[2], 0.0f);
        }
    }
    data.ib_update_faces_list_set_state(true);
    return true;
}

}  // namespace

// Works on a copy of the triangles and writes no geometry before take_boxes, so a refusal leaves
// the mesh's shape as it was. The tests form one chain: data_ must be checked first because the
// later branches dereference it, and read() must succeed before count() is asked.
bool Mesh::voxelize(float voxel_size_x, float voxel_size_y, float voxel_size_z, float precision)
{
    const char* refusal = nullptr;
    TriangleReader triangles;
    kit::ShapePtr boxes;
    if (!data_ || data_->get_num_vertices() == 0) {
        refusal = "the mesh has no vertices";
    } else if (!triangles.read(*data_)) {
        refusal = "its faces are a triangle strip";
    } else if (triangles.count() == 0) {
        refusal = "the mesh has no triangles";
    } else if (kit::ShapePtr surface = surface_of(*data_, triangles)) {
        // The address of refusal goes along so that the voxel layer can give its own reason; a
        // null result leads to the log line below.
        boxes = kit::voxelize_surface(
            *surface, kit::CellSize{voxel_size_x, voxel_size_y, voxel_size_z}, precision, &refusal);
    } else {
        refusal = "memory ran out";
    }
    if (!boxes) {
        LogMgr::get()->tracef_error("Mesh %s::%d - voxelize(%f, %f, %f, %f) failed: %s.", get_name(),
                                    getid(), voxel_size_x, voxel_size_y, voxel_size_z, precision,
                                    refusal);
        return false;
    }
    // A failed allocation in here also answers false, but without the log line above.
    return take_boxes(*this, *boxes);
}

}  // namespace vyk
