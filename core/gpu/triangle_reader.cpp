/*
 * Picks one of the index arrays a geometry core may keep and serves its triangles by number.
 * read() starts from an empty reader and sets at most one array pointer with its count; indices()
 * then tests the pointers to choose the layout, so it needs a read() that returned true.
 */
#include "core/gpu/triangle_reader.h"

#include "core/foundation/primitive_type.h"
#include "core/gpu/face_u16.h"
#include "core/gpu/face_u32.h"
#include "core/gpu/geometry_core.h"

namespace vyk {

bool TriangleReader::read(GeometryCore& core)
{
    *this = TriangleReader();
    if (uint32_t* flat = core.get_primitive_indices()) {
        if (core.get_primitive_type() != PRIMITIVE_TYPE_TRIANGLES)
            return false;
        flat_ = flat;
        // A flat list counts indices, not faces; a trailing partial triple draws nothing.
        count_ = core.get_num_faces() / 3;
    } else if (core.get_face_index_width() == 32) {
        u32_ = core.get_faces_u32();
        count_ = u32_ ? core.get_num_faces() : 0;
    } else {
        u16_ = core.get_faces_u16();
        count_ = u16_ ? core.get_num_faces() : 0;
    }
    return true;
}

void TriangleReader::indices(uint64_t f, uint32_t out[3]) const
{
    // Triangle 2 takes entries 6, 7 and 8 of the flat list.
    if (flat_) {
        out[0] = flat_[3 * f];
        out[1] = flat_[3 * f + 1];
        out[2] = flat_[3 * f + 2];
    } else if (u32_) {
        out[0] = u32_[f].a;
        out[1] = u32_[f].b;
        out[2] = u32_[f].c;
    } else {
        // Also reached when no array was set, but then the count is 0 and no f is valid.
        out[0] = u16_[f].a;
        out[1] = u16_[f].b;
        out[2] = u16_[f].c;
    }
}

}  // namespace vyk
