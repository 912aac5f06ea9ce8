#include "core/mesh/mesh_terrain.h"

#include <algorithm>
#include <new>

#include "core/base/log_mgr.h"
#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

constexpr unsigned int BYTES_PER_TEXEL = 3;

// The pixels and the size come from the texture's first image, while a cube map answers its
// first face's format: the image's own texels must be three bytes too, or the rows would be
// read past its end.
bool gives_heights(Texture& texture)
{
    const uint64_t width = texture.get_width();
    const PIXEL_FORMAT format = texture.get_pixel_format();
    const TextureData* data = texture.get_data_ptr();
    return width > 0 && width == texture.get_height() &&
           (format == PIXEL_FORMAT_RGB_U8 || format == PIXEL_FORMAT_BGR_U8) && data &&
           data->get_pixel_format_size() == BYTES_PER_TEXEL && texture.get_pixmap_u8_ptr();
}

// Grid position 0 samples the first texel and position n the last; a position outside the
// grid, or none at all (n of 0 gives NaN), stays on the texture's edge.
uint64_t texel_of(int position, float n, uint64_t width)
{
    const float last = static_cast<float>(width - 1);
    const float at = static_cast<float>(position) / n * last;
    if (!(at > 0.0f))
        return 0;
    if (at >= last)
        return width - 1;
    return static_cast<uint64_t>(at);
}

}  // namespace

MeshTerrain::MeshTerrain() : MeshTerrain(VERTEX_FORMAT_STANDARD) {}

MeshTerrain::MeshTerrain(VERTEX_FORMAT format) : Mesh(format)
{
    set_type(NODE_TYPE_MESH_TERRAIN);
}

MeshTerrain::~MeshTerrain() { MeshTerrain::_cleanup(nullptr); }

bool MeshTerrain::build(Node*)
{
    return build_when_marked(
        [this] { return _build_terrain(n_, height_scale_, half_size_, min_height_); });
}

bool MeshTerrain::set_build_params(Texture* texture, int n, float height_scale, float half_size,
                                   float min_height)
{
    init_terrain_buffer(texture);
    n_ = n;
    height_scale_ = height_scale;
    half_size_ = half_size;
    min_height_ = min_height;
    update_build_state(true);
    return true;
}

bool MeshTerrain::_cleanup(Renderer* renderer)
{
    heights_ = std::vector<float>();
    heights_width_ = 0;
    return Mesh::_cleanup(renderer);
}

// ---- Heights ----

bool MeshTerrain::init_terrain_buffer(Texture* texture)
{
    // Heights of an earlier texture never outlive a new one.
    heights_ = std::vector<float>();
    heights_width_ = 0;
    if (!texture)
        return false;
    if (!gives_heights(*texture)) {
        LogMgr::get()->tracef_warning(
            "Mesh %s::%d - terrain heights are 0: texture %s is not a square 8-bit RGB or BGR "
            "image with pixels.",
            get_name(), getid(), texture->get_name());
        return false;
    }
    const uint64_t width = texture->get_width();
    try {
        heights_.resize(width * width);
    } catch (const std::bad_alloc&) {
        LogMgr::get()->tracef_error(
            "Mesh %s::%d - terrain heights memory allocation failed (%lu x %lu texels).",
            get_name(), getid(), static_cast<unsigned long>(width),
            static_cast<unsigned long>(width));
        return false;
    }
    // The weights go to the bytes in memory order, blue first for a BGR texture.
    const unsigned char* pixels = texture->get_pixmap_u8_ptr();
    for (uint64_t k = 0; k < width * width; ++k) {
        const unsigned char* p = pixels + k * BYTES_PER_TEXEL;
        heights_[k] = static_cast<float>(p[0]) / 255.0f * 0.3f +
                      static_cast<float>(p[1]) / 255.0f * 0.59f +
                      static_cast<float>(p[2]) / 255.0f * 0.11f;
    }
    heights_width_ = width;
    return true;
}

float MeshTerrain::elevation(int column, int row, float n, float scale) const
{
    if (heights_.empty())
        return 0.0f;
    const uint64_t x = texel_of(column, n, heights_width_);
    const uint64_t y = texel_of(row, n, heights_width_);
    return heights_[y * heights_width_ + x] * scale;
}

// ---- Builder ----

// A resolution below 1 is refused by the build.
Mesh::GeometryCounts MeshTerrain::planned_geometry()
{
    if (n_ < 1)
        return {};
    const auto cells = static_cast<uint64_t>(n_);
    return {(cells + 1) * (cells + 1), 6 * cells * cells};
}

bool MeshTerrain::_build_terrain(int n, float height_scale, float half_size, float min_height)
{
    if (n < 1) {
        free_mesh_data();
        LogMgr::get()->tracef_error(
            "Mesh %s::%d - terrain build failed - resolution %d is below 1.", get_name(), getid(),
            n);
        return false;
    }
    const auto cells = static_cast<unsigned long>(n);
    if (!alloc_geometry(uint64_t{cells + 1} * (cells + 1), uint64_t{2} * cells * cells))
        return false;

    MeshData* data = get_mesh_data();
    const float nf = static_cast<float>(n);
    const float step = 2.0f * half_size / nf;
    // No normal of its own: the value a fresh allocation holds, written because aligned
    // vertex storage is left as allocated.
    const vec4 no_normal(0.0f, 0.0f, 0.0f, 1.0f);
    for (unsigned long i = 0; i <= cells; ++i) {
        for (unsigned long j = 0; j <= cells; ++j) {
            const unsigned long k = i * (cells + 1) + j;
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            const float height = std::max(
                elevation(static_cast<int>(j), static_cast<int>(i), nf, height_scale), min_height);
            data->set_position(k, vec3(-half_size + fj * step, height, -half_size + fi * step));
            data->set_normal(k, no_normal);
            data->set_uv0(k, vec4(fj / nf, fi / nf, 1.0f, 1.0f));
            data->set_color(k, vec4(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }

    unsigned long face = 0;
    for (unsigned long i = 0; i < cells; ++i) {
        for (unsigned long j = 0; j < cells; ++j) {
            // a at (j, i), b one column on, c one row on, d opposite a.
            const auto a = static_cast<unsigned int>(i * (cells + 1) + j);
            const unsigned int b = a + 1;
            const auto c = static_cast<unsigned int>(a + cells + 1);
            const unsigned int d = c + 1;
            set_face_indexes(face++, a, d, b);
            set_face_indexes(face++, a, c, d);
        }
    }
    return write_quad_edges(cells);
}

bool MeshTerrain::write_quad_edges(unsigned long cells)
{
    MeshData* data = get_mesh_data();
    if (!data->alloc_quad_edge_data(8 * cells * cells)) {
        LogMgr::get()->tracef_error("Mesh %s - quad edges memory allocation failed.", get_name());
        return false;
    }
    uint32_t* edge = data->get_quad_edges();
    for (unsigned long i = 0; i < cells; ++i) {
        for (unsigned long j = 0; j < cells; ++j) {
            const auto a = static_cast<uint32_t>(i * (cells + 1) + j);
            const uint32_t b = a + 1;
            const auto c = static_cast<uint32_t>(a + cells + 1);
            const uint32_t d = c + 1;
            const uint32_t border[8] = {a, c, c, d, d, b, b, a};
            for (uint32_t index : border)
                *edge++ = index;
        }
    }
    return true;
}

}  // namespace vyk
