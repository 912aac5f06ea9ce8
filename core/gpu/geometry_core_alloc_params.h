// How the next vertex allocation of a geometry core lays out its vertices.
#pragma once

#include <cstdint>

namespace vyk {

struct GeometryCoreAllocParams {
    static constexpr unsigned long MAX_VERTEX_ATTRIBS = 16;
    // The most vertices and indices a geometry core holds: a vertex takes 64 bytes of the
    // vertex buffer and an index 4 bytes of the index buffer, whose bytes the renderer counts
    // in 32 bits. Vertex pools, polylines and particle systems hold as many vertices.
    static constexpr uint64_t MAX_VERTICES = 0xFFFFFFFFu / 64;
    static constexpr uint64_t MAX_INDICES = 0xFFFFFFFFu / 4;

    // The four standard attributes: position, texture coordinate 0, normal, colour.
    bool use_std_attribs;
    // Standard attributes in generic arrays 0 to 3 instead of one interleaved array.
    bool use_separate_arrays;
    bool force_face_u32;
    // Byte alignment of the interleaved array and of every generic array; 0 or less: none.
    int32_t vertex_alignment;
    // Float components (1 to 4) of generic array k when it is created.
    int32_t vertex_attrib_dim[MAX_VERTEX_ATTRIBS];
    uint64_t num_vertices;
    // Generic arrays appended after the standard ones.
    uint64_t num_user_attribs;
    bool use_vertex_particles;

    GeometryCoreAllocParams() { reset(); }

    void reset()
    {
        use_std_attribs = true;
        use_separate_arrays = false;
        force_face_u32 = false;
        vertex_alignment = 0;
        for (int32_t& dim : vertex_attrib_dim)
            dim = 4;
        num_vertices = 0;
        num_user_attribs = 0;
        use_vertex_particles = true;
    }

    unsigned long get_num_vertices() const { return num_vertices; }
    void set_num_vertices(unsigned long n) { num_vertices = n; }
    unsigned long get_num_user_attribs() const { return num_user_attribs; }
    void set_num_user_attribs(unsigned long n) { num_user_attribs = n; }

    // Indices of 16 and above change nothing.
    void set_vertex_attrib_dim(unsigned long index, int dim)
    {
        if (index < MAX_VERTEX_ATTRIBS)
            vertex_attrib_dim[index] = dim;
    }
};

}  // namespace vyk
