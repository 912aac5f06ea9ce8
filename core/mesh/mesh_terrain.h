// A square height field of n x n cells centred on the mesh's origin in x and z: the grey value
// of a square 8-bit RGB or BGR texture, scaled, raises the grid vertex above each sampled
// texel, and a minimum height flattens everything below it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mesh/mesh.h"

namespace vyk {

class Texture;

class MeshTerrain : public Mesh {
public:
    // No heights and a resolution of 0: the first build fails until set_build_params is called.
    MeshTerrain();
    explicit MeshTerrain(VERTEX_FORMAT format);
    // Runs the clean-up without a renderer.
    ~MeshTerrain() override;

    // Builds the terrain when the build state asks for it; children are not built.
    bool build(Node* node) override;
    // A resolution below 1 fails (logged): the grid step and the sampling divide by it.
    bool _build_terrain(int n, float height_scale, float half_size, float min_height);

    // Copies the texture's heights at once and keeps no pointer to it, so that a texture
    // killed before the next build cannot be read, and that build gives the same heights. A
    // texture that gives no heights (see init_terrain_buffer) makes the terrain flat.
    // Unchecked otherwise; always true.
    bool set_build_params(Texture* texture, int n, float height_scale, float half_size,
                          float min_height);

    // The height of grid vertex (column, row) of a grid of n cells a side, before the minimum:
    // 0 without heights. A vertex outside the grid samples the nearest edge texel.
    float elevation(int column, int row, float n, float scale) const;
    // Replaces the heights by the texture's grey values. False, leaving no heights, for a null
    // texture and (logged) for one that is not square, not 8-bit RGB or BGR, or has no pixels.
    bool init_terrain_buffer(Texture* texture);

    // Also releases the heights.
    bool _cleanup(Renderer* renderer) override;

    // For the parameters stored (Mesh::planned_geometry).
    GeometryCounts planned_geometry() override;

private:
    bool write_quad_edges(unsigned long cells);

    int n_ = 0;
    float height_scale_ = 0.0f;
    float half_size_ = 0.0f;
    float min_height_ = 0.0f;
    // heights_width_ x heights_width_ grey values, row by row; empty without heights.
    std::vector<float> heights_;
    uint64_t heights_width_ = 0;
};

}  // namespace vyk
