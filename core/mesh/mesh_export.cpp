// Mesh: export as C source, the vertices and triangles appended to a text file as two arrays.
#include <cstdio>

#include "core/base/append_file.h"
#include "core/base/log_mgr.h"
#include "core/gpu/triangle_reader.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// Kept byte for byte: files written before hold this text, and code compiles against it.
const char* const TYPES_TEXT =
    "\ntypedef struct MeshVertexStruct {"
    "\n\tfloat x, y, z; // Position"
    "\n\tfloat nx, ny, nz; // Normal"
    "\n\tfloat u, v; // UV Map"
    "\n} MeshVertex;"
    "\n\ntypedef struct MeshFaceStruct {"
    "\n\tlong a, b, c; // Vertices list indexes"
    "\n\tint material_index;"
    "\n} MeshFace;";

void write_vertices(Mesh& mesh, uint64_t count, FILE* file)
{
    std::fputs("\n\nstatic MeshVertex vertices_list[] = {", file);
    for (uint64_t i = 0; i < count; ++i) {
        const vec4 p = mesh.get_vertex_position(i);
        const vec4 n = mesh.get_vertex_normal(i);
        const vec4 uv = mesh.get_vertex_uv(i, 0);
        std::fprintf(file, "\n\t{%ff,%ff,%ff,%ff,%ff,%ff,%ff,%ff},", p.x, p.y, p.z, n.x, n.y, n.z,
                     uv.x, uv.y);
    }
    std::fputs("\n};", file);
}

// The material index is always 0: the arrays carry no materials.
void write_faces(const TriangleReader& triangles, FILE* file)
{
    std::fputs("\n\nstatic MeshFace faces_list[] = {", file);
    for (uint64_t f = 0; f < triangles.count(); ++f) {
        uint32_t index[3];
        triangles.indices(f, index);
        std::fprintf(file, "\n\t{%u,%u,%u,0},", index[0], index[1], index[2]);
    }
    std::fputs("\n};", file);
}

}  // namespace

bool Mesh::export_to_c(const char* filename)
{
    TriangleReader triangles;
    const char* refusal = nullptr;
    if (!data_)
        refusal = "the mesh has no vertex data";
    else if (!filename)
        refusal = "no file name";
    else if (!triangles.read(*data_))
        refusal = "its faces are a triangle strip";
    if (refusal) {
        LogMgr::get()->tracef_error("Mesh %s::%d - export to C failed: %s.", get_name(), getid(),
                                    refusal);
        return false;
    }
    // Added at the end of the file, as the export has always been; only to a regular file.
    FILE* file = utils::open_regular_file_to_append(filename, false, &refusal);
    if (!file) {
        LogMgr::get()->tracef_error("Mesh %s::%d - export to C failed: cannot open %s: %s.",
                                    get_name(), getid(), filename, refusal);
        return false;
    }
    std::fputs(TYPES_TEXT, file);
    write_vertices(*this, data_->get_num_vertices(), file);
    write_faces(triangles, file);
    std::fclose(file);
    return true;
}

}  // namespace vyk
