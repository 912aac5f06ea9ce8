// The triangles of a geometry core, however it keeps their indices: faces of 16 or 32 bits, or
// one flat list of 32-bit indices read as consecutive triples. Whatever walks a mesh's
// triangles (picking, voxelisation, the C-source export) reads them through this one class.
#pragma once

#include <cstdint>

namespace vyk {

class GeometryCore;
struct FaceU16;
struct FaceU32;

// Reads the core's arrays in place: valid until the core's faces change.
class TriangleReader {
public:
    // False, with no triangles, for a flat index list that draws something other than separate
    // triangles: a strip shares its vertices between triangles, so its triples mean nothing.
    // Otherwise true, possibly with no triangles (no faces, or face arrays not allocated).
    bool read(GeometryCore& core);

    uint64_t count() const { return count_; }
    // The three vertex indices of triangle f (below count()).
    void indices(uint64_t f, uint32_t out[3]) const;

private:
    const uint32_t* flat_ = nullptr;
    const FaceU32* u32_ = nullptr;
    const FaceU16* u16_ = nullptr;
    uint64_t count_ = 0;
};

}  // namespace vyk
