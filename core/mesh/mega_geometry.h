// One large vertex store and one large 32-bit index store shared by many geometries, so that
// they are bound once and each is drawn from its own slab. Room is handed out from the front
// and never given back.
#pragma once

#include <vector>

#include "core/mesh/geometry_slab.h"

namespace vyk {

class GeometryCore;
class Renderer;

// Used on the render thread of the window that owns it: no locks.
class MegaGeometry {
public:
    MegaGeometry();
    // Forgets the slabs left and frees the CPU stores; GPU buffers go only through cleanup
    // with a renderer.
    virtual ~MegaGeometry();
    MegaGeometry(const MegaGeometry&) = delete;
    MegaGeometry& operator=(const MegaGeometry&) = delete;

    int getid() const { return id_; }

    // Each sizes its store once, with the GPU buffer at once when a renderer is given. The
    // room becomes available only when the CPU store was allocated.
    bool alloc_vb(Renderer* renderer, unsigned long num_vertices, bool separate_arrays);
    bool alloc_ib(Renderer* renderer, unsigned long num_faces);

    // Reserves room for a geometry of interleaved vertices and 32-bit faces (or none) and
    // copies its draw state. Null, with nothing reserved, for anything else or when it does
    // not fit.
    GeometrySlab* alloc_slab(GeometryCore* geometry);
    // Copies the slab's source into its room, faces moved by the vertex offset, then lets
    // go of the source. The CPU stores change only: upload sends them.
    void upload_slab(GeometrySlab* slab);
    GeometrySlab* get_slab(int id);
    // The room stays taken.
    bool kill_slab(GeometrySlab* slab);
    void killall_slabs();

    void upload(Renderer* renderer);
    void bind(Renderer* renderer);
    void unbind(Renderer* renderer);
    // Between bind and unbind.
    void draw_slab(Renderer* renderer, GeometrySlab* slab);
    // Sizes go to 0 but the next offsets stay: a cleaned-up mega geometry takes no more
    // slabs.
    bool cleanup(Renderer* renderer);

private:
    int id_;
    std::vector<GeometrySlab*> slabs_;
    GeometryCore* big_;
    unsigned long vertex_capacity_ = 0;
    unsigned long free_vertices_ = 0;
    unsigned long next_vertex_offset_ = 0;
    unsigned long face_capacity_ = 0;
    unsigned long free_faces_ = 0;
    unsigned long next_face_offset_ = 0;
};

}  // namespace vyk
