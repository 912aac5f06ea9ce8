// The mesh generators: what each builds from its parameters, in both index widths and both
// vertex layouts, the in-place edits, and builds that cannot allocate.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/vec3.h"
#include "core/gpu/texture.h"
#include "core/gpu/vertex_format.h"
#include "core/mesh/mesh_cylinder.h"
#include "core/mesh/mesh_disc.h"
#include "core/mesh/mesh_ellipse.h"
#include "core/mesh/mesh_gear.h"
#include "core/mesh/mesh_plane.h"
#include "core/mesh/mesh_quad.h"
#include "core/mesh/mesh_quad_hud.h"
#include "core/mesh/mesh_terrain.h"
#include "tests/core/foundation/log_capture.h"
#include "tests/core/mesh/mesh_test_util.h"

namespace {

using mesh_test::Face;
using mesh_test::face_of;
using mesh_test::make;
using mesh_test::Owned;
using mesh_test::vectors_near;
using vyk::Mesh;
using vyk::MeshCylinder;
using vyk::MeshData;
using vyk::MeshDataVertexAttribsAllocParams;
using vyk::MeshDisc;
using vyk::MeshEllipse;
using vyk::MeshGear;
using vyk::MeshPlane;
using vyk::MeshQuad;
using vyk::MeshQuadHud;
using vyk::MeshTerrain;
using vyk::Texture;
using vyk::vec4;

using Make = std::function<Owned<Mesh>(const MeshDataVertexAttribsAllocParams&)>;

// A generator made with the given allocation parameters, then driven by `steps`.
template <class G>
Make generator(std::function<void(G&)> steps)
{
    return [steps](const MeshDataVertexAttribsAllocParams& params) {
        Owned<G> mesh = make<G>();
        mesh->set_vertex_alloc_params(params);
        steps(*mesh);
        return Owned<Mesh>(mesh.release());
    };
}

template <class G>
Make built()
{
    return generator<G>([](G& g) { EXPECT_TRUE(g.build(nullptr)); });
}

// Texture coordinate 0 as most generators write it.
vec4 uv(float u, float v) { return vec4(u, v, 1, 1); }

struct ChosenVertex {
    unsigned long index;
    vec4 position;
    vec4 uv0;
    // Checked when given.
    std::optional<vec4> normal = std::nullopt;
};

enum class Winding {
    // Counter-clockwise seen from the side the first corner's normal points to.
    CounterClockwise,
    Clockwise,
};

struct Bounds {
    vec4 min;
    vec4 max;
};

struct Case {
    const char* name;
    Make make;
    unsigned long vertices;
    unsigned long faces;
    unsigned long quad_edges;
    // When given, every vertex has this normal.
    std::optional<vec4> normal;
    // Zero-area triangles are not checked; `degenerate` says how many there are.
    Winding winding;
    std::vector<ChosenVertex> chosen;
    std::vector<std::pair<unsigned long, Face>> chosen_faces;
    std::vector<uint32_t> first_quad_edges;
    // When given, the smallest box holding every position, which the mesh's bounding volume
    // also reports after the build.
    std::optional<Bounds> bounds = std::nullopt;
    unsigned long degenerate = 0;
    vec4 color = vec4(1, 1, 1, 1);
    // When given, windings are seen from this side instead of the first corner's normal (for
    // shapes that write no normals).
    std::optional<vec4> seen_from = std::nullopt;
};

// The unturned default plane's cells: 5 vertices per row, rows from -Z to +Z.
const std::vector<std::pair<unsigned long, Face>> DEFAULT_PLANE_FACES = {
    {0, {0, 5, 1}}, {1, {1, 5, 6}}, {2, {1, 6, 2}}, {31, {19, 23, 24}}};
const std::vector<uint32_t> DEFAULT_PLANE_FIRST_EDGES = {0, 1, 1, 6, 6, 5, 5, 0};
const std::vector<std::pair<unsigned long, Face>> QUAD_FACES = {{0, {0, 1, 2}}, {1, {2, 3, 0}}};

std::vector<ChosenVertex> quad_corners(float hw, float hh)
{
    return {{0, vec4(-hw, -hh, 0, 1), uv(0, 0)},
            {1, vec4(-hw, hh, 0, 1), uv(0, 1)},
            {2, vec4(hw, hh, 0, 1), uv(1, 1)},
            {3, vec4(hw, -hh, 0, 1), uv(1, 0)}};
}

const vec4 UP(0, 1, 0, 0);
const vec4 FRONT(0, 0, 1, 0);

std::vector<Case> plane_cases()
{
    const vec4 up = UP;
    const vec4 front = FRONT;
    return {
        {"default plane", built<MeshPlane>(), 25, 32, 128, up, Winding::CounterClockwise,
         {{0, vec4(-5, 0, -5, 1), uv(0, 1), up},
          {6, vec4(-2.5f, 0, -2.5f, 1), uv(0.25f, 0.75f)},
          {24, vec4(5, 0, 5, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES,
         Bounds{vec4(-5, 0, -5, 1), vec4(5, 0, 5, 1)}},
        {"plane of 3 x 1 cells", generator<MeshPlane>([](MeshPlane& p) {
             p.set_build_params(6, 2, 3, 1);
             EXPECT_TRUE(p.build(nullptr));
         }),
         8, 6, 24, up, Winding::CounterClockwise,
         {{0, vec4(-3, 0, -1, 1), uv(0, 1)},
          {3, vec4(3, 0, -1, 1), uv(1, 1)},
          {4, vec4(-3, 0, 1, 1), uv(0, 0)},
          {7, vec4(3, 0, 1, 1), uv(1, 0)}},
         {{0, {0, 4, 1}}, {1, {1, 4, 5}}, {4, {2, 6, 3}}, {5, {3, 6, 7}}},
         {0, 1, 1, 5, 5, 4, 4, 0}},
        {"plane with segments 0 and -3 builds one cell", generator<MeshPlane>([](MeshPlane& p) {
             p.set_build_params(2, 4, 0, -3);
             EXPECT_TRUE(p.build(nullptr));
         }),
         4, 2, 8, up, Winding::CounterClockwise,
         {{0, vec4(-1, 0, -2, 1), uv(0, 1)}, {3, vec4(1, 0, 2, 1), uv(1, 0)}},
         {{0, {0, 2, 1}}, {1, {1, 2, 3}}},
         {0, 1, 1, 3, 3, 2, 2, 0}},
        {"plane turned 90 degrees about X", generator<MeshPlane>([](MeshPlane& p) {
             p.set_build_params_v2(10, 10, 4, 4, 90, 0, 0);
             EXPECT_TRUE(p.build(nullptr));
         }),
         25, 32, 128, front, Winding::CounterClockwise,
         {{0, vec4(-5, 5, 0, 1), uv(0, 1)}, {24, vec4(5, -5, 0, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES},
        {"plane resized in place", generator<MeshPlane>([](MeshPlane& p) {
             EXPECT_TRUE(p.build(nullptr));
             EXPECT_TRUE(p.update_size(20, 4));
         }),
         25, 32, 128, up, Winding::CounterClockwise,
         {{0, vec4(-10, 0, -2, 1), uv(0, 1)}, {24, vec4(10, 0, 2, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES},
        {"turned plane resized in place", generator<MeshPlane>([](MeshPlane& p) {
             p.set_build_params_v2(10, 10, 4, 4, 90, 0, 0);
             EXPECT_TRUE(p.build(nullptr));
             EXPECT_TRUE(p.update_size(20, 4));
         }),
         25, 32, 128, front, Winding::CounterClockwise,
         {{0, vec4(-10, 2, 0, 1), uv(0, 1)}, {24, vec4(10, -2, 0, 1), uv(1, 0)}},
         DEFAULT_PLANE_FACES, DEFAULT_PLANE_FIRST_EDGES},
    };
}

std::vector<Case> quad_cases()
{
    const vec4 front = FRONT;
    return {
        {"default quad", built<MeshQuad>(), 4, 2, 8, front, Winding::Clockwise, quad_corners(5, 5),
         QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"quad of 4 x 2", generator<MeshQuad>([](MeshQuad& q) {
             q.set_build_params(4, 2);
             EXPECT_TRUE(q.build(nullptr));
         }),
         4, 2, 8, front, Winding::Clockwise, quad_corners(2, 1), QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"quad moved in place", generator<MeshQuad>([](MeshQuad& q) {
             EXPECT_TRUE(q.build(nullptr));
             EXPECT_TRUE(q.update_params(4, 2));
         }),
         4, 2, 8, front, Winding::Clockwise, quad_corners(2, 1), QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"quad moved in place, then rebuilt from its stored size",
         generator<MeshQuad>([](MeshQuad& q) {
             EXPECT_TRUE(q.build(nullptr));
             EXPECT_TRUE(q.update_params(4, 2));
             q.update_build_state(true);
             EXPECT_TRUE(q.build(nullptr));
         }),
         4, 2, 8, front, Winding::Clockwise, quad_corners(5, 5), QUAD_FACES,
         {0, 1, 1, 2, 2, 3, 3, 0}},
        {"HUD quad", built<MeshQuadHud>(), 4, 2, 0, front, Winding::Clockwise,
         {{0, vec4(0, 0, 0, 1), uv(0, 0)},
          {1, vec4(0, 1, 0, 1), uv(0, 1)},
          {2, vec4(1, 1, 0, 1), uv(1, 1)},
          {3, vec4(1, 0, 0, 1), uv(1, 0)}},
         QUAD_FACES, {}},
    };
}

// The point at `radius` and `degrees` from +X towards +Z, as the flat round shapes lay them.
vec4 flat_point(float radius, float degrees)
{
    const float radians = degrees * 0.017453292f;
    return vec4(radius * std::cos(radians), 0, radius * std::sin(radians), 1);
}

std::vector<Case> cylinder_cases()
{
    const vec4 y(0, 1, 0, 0);
    return {
        {"default cylinder", built<MeshCylinder>(), 441, 800, 3200, std::nullopt,
         Winding::CounterClockwise,
         {{0, vec4(0, 5, -5, 1), uv(0, 0), y},
          {5, vec4(5, 0, -5, 1), uv(0.25f, 0), vec4(1, 0, 0, 0)},
          // The seam column repeats column 0 with u = 1.
          {20, vec4(0, 5, -5, 1), uv(1, 0), y},
          {430, vec4(0, -5, 5, 1), uv(0.5f, 1), vec4(0, -1, 0, 0)},
          {440, vec4(0, 5, 5, 1), uv(1, 1), y}},
         {{0, {21, 1, 0}}, {1, {22, 1, 21}}, {799, {440, 419, 439}}},
         {0, 21, 21, 22, 22, 1, 1, 0},
         Bounds{vec4(-5, -5, -5, 1), vec4(5, 5, 5, 1)}},
        {"cylinder of 1 stack and 2 slices builds 3 of each",
         generator<MeshCylinder>([](MeshCylinder& c) {
             c.set_build_params(2, 4, 1, 2);
             EXPECT_TRUE(c.build(nullptr));
         }),
         16, 18, 72, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(0, 2, -2, 1), uv(0, 0), y},
          {1, vec4(1.7320508f, -1, -2, 1), uv(1.0f / 3, 0)},
          {3, vec4(0, 2, -2, 1), uv(1, 0), y},
          {15, vec4(0, 2, 2, 1), uv(1, 1)}},
         {{0, {4, 1, 0}}, {16, {14, 11, 10}}, {17, {15, 11, 14}}},
         {0, 4, 4, 5, 5, 1, 1, 0},
         Bounds{vec4(-1.7320508f, -1, -2, 1), vec4(1.7320508f, 2, 2, 1)}},
        // A negative radius falls back to 1, a negative height to 0: every quad is flat.
        {"cylinder of negative radius and height", generator<MeshCylinder>([](MeshCylinder& c) {
             c.set_build_params(-2, -4, 4, 4);
             EXPECT_TRUE(c.build(nullptr));
         }),
         25, 32, 128, std::nullopt, Winding::CounterClockwise,
         {{0, vec4(0, 1, 0, 1), uv(0, 0), y},
          {1, vec4(1, 0, 0, 1), uv(0.25f, 0)},
          {24, vec4(0, 1, 0, 1), uv(1, 1)}},
         {{0, {5, 1, 0}}},
         {0, 5, 5, 6, 6, 1, 1, 0},
         Bounds{vec4(-1, -1, 0, 1), vec4(1, 1, 0, 1)},
         32},
    };
}

// Kept: the disc's triangles wind clockwise seen from +Y, where its normals point.
std::vector<Case> disc_cases()
{
    const vec4 up = UP;
    return {
        {"default disc", built<MeshDisc>(), 120, 40, 0, up, Winding::Clockwise,
         {{0, vec4(5, 0, 0, 1), uv(0, 1)},
          {1, vec4(10, 0, 0, 1), uv(0, 0)},
          {2, flat_point(5, 18), uv(1, 1)},
          {3, vec4(10, 0, 0, 1), uv(0, 0)},
          {4, flat_point(10, 18), uv(1, 0)},
          {5, flat_point(5, 18), uv(1, 1)},
          {60, vec4(-5, 0, 0, 1), uv(0, 1)}},
         {{0, {0, 1, 2}}, {1, {3, 4, 5}}, {39, {117, 118, 119}}},
         {},
         Bounds{vec4(-10, 0, -10, 1), vec4(10, 0, 10, 1)}},
        // The start angle grows by sums: the last slice ends where the first starts.
        {"disc of 7 slices", generator<MeshDisc>([](MeshDisc& d) {
             d.set_build_params(10, 5, 7);
             EXPECT_TRUE(d.build(nullptr));
         }),
         42, 14, 0, up, Winding::Clockwise,
         {{36, flat_point(5, 6 * 360.0f / 7), uv(0, 1)},
          {40, vec4(10, 0, 0, 1), uv(1, 0)},
          {41, vec4(5, 0, 0, 1), uv(1, 1)}},
         {{13, {39, 40, 41}}},
         {}},
        // Slices below 4 build 4; an inner radius of 0 leaves each slice's first triangle flat.
        {"disc as thick as its radius, of 3 slices", generator<MeshDisc>([](MeshDisc& d) {
             d.set_build_params(2, 2, 3);
             EXPECT_TRUE(d.build(nullptr));
         }),
         24, 8, 0, up, Winding::Clockwise,
         {{0, vec4(0, 0, 0, 1), uv(0, 1)},
          {1, vec4(2, 0, 0, 1), uv(0, 0)},
          {4, vec4(0, 0, 2, 1), uv(1, 0)}},
         {{7, {21, 22, 23}}},
         {},
         Bounds{vec4(-2, 0, -2, 1), vec4(2, 0, 2, 1)},
         4},
    };
}

// Kept: a spoke's texture coordinate is (0.5 + cos, 0.5 + sin), from -0.5 to 1.5.
std::vector<Case> ellipse_cases()
{
    const vec4 up = UP;
    const float sin120 = std::sin(120 * 0.017453292f);
    return {
        {"default ellipse", built<MeshEllipse>(), 23, 30, 0, up, Winding::CounterClockwise,
         {{0, vec4(0, 0, 0, 1), uv(0.5f, 0.5f)},
          {1, vec4(2, 0, 0, 1), uv(1.5f, 0.5f)},
          {2, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)},
          {3, flat_point(2, 36), uv(0.5f + flat_point(1, 36).x, 0.5f + flat_point(1, 36).z)},
          {11, vec4(-2, 0, 0, 1), uv(-0.5f, 0.5f)},
          {12, vec4(-4, 0, 0, 1), uv(-0.5f, 0.5f)},
          {22, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)}},
         {{0, {0, 3, 1}}, {1, {1, 3, 4}}, {2, {1, 4, 2}}, {3, {0, 5, 3}}, {29, {19, 22, 20}}},
         {}},
        // One radius segment: centre triangles only.
        {"half ellipse of 4 slices and 1 radius segment",
         generator<MeshEllipse>([](MeshEllipse& e) {
             e.set_build_params(4, 2, 4, 1, 180);
             EXPECT_TRUE(e.build(nullptr));
         }),
         6, 4, 0, up, Winding::CounterClockwise,
         {{1, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)},
          {3, vec4(0, 0, 2, 1), uv(0.5f, 1.5f)},
          {5, vec4(-4, 0, 0, 1), uv(-0.5f, 0.5f)}},
         {{0, {0, 2, 1}}, {3, {0, 5, 4}}},
         {},
         Bounds{vec4(-4, 0, 0, 1), vec4(4, 0, 2, 1)}},
        {"ellipse of 2 slices and 0 radius segments builds 3 and 1",
         generator<MeshEllipse>([](MeshEllipse& e) {
             e.set_build_params(4, 4, 2, 0, 360);
             EXPECT_TRUE(e.build(nullptr));
         }),
         5, 3, 0, up, Winding::CounterClockwise,
         {{1, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)},
          {2, flat_point(4, 120), uv(0, 0.5f + sin120)},
          {4, vec4(4, 0, 0, 1), uv(1.5f, 0.5f)}},
         {{0, {0, 2, 1}}, {2, {0, 4, 3}}},
         {}},
        // Every ring still built, all on the Z axis: no triangle has area.
        {"ellipse of major radius 0", generator<MeshEllipse>([](MeshEllipse& e) {
             e.set_build_params(0, 4, 3, 3, 360);
             EXPECT_TRUE(e.build(nullptr));
         }),
         13, 15, 0, up, Winding::CounterClockwise,
         {{3, vec4(0, 0, 0, 1), uv(1.5f, 0.5f)},
          {4, vec4(0, 0, 4.0f / 3 * sin120, 1), uv(0, 0.5f + sin120)},
          {6, vec4(0, 0, 4 * sin120, 1), uv(0, 0.5f + sin120)}},
         {{0, {0, 4, 1}}, {1, {1, 4, 5}}, {14, {8, 12, 9}}},
         {},
         Bounds{vec4(0, 0, -4 * sin120, 1), vec4(0, 0, 4 * sin120, 1)},
         15},
    };
}

// Gear vertices: normals with w = 1 (kept) and the planar texture map of the tip square.
ChosenVertex gear_vertex(unsigned long index, const vec4& position, const vec4& normal,
                         float tip = 4.35f)
{
    return {index, position,
            vec4((position.x + tip) / 2 / tip, (position.y + tip) / 2 / tip, 0, 1), normal};
}

// Kept: two triangles of every tooth repeat a corner and have no area.
std::vector<Case> gear_cases()
{
    const vec4 front(0, 0, 1, 1);
    const vec4 back(0, 0, -1, 1);
    const float quarter = 6.2831855f / 20 / 4;
    const vec4 tip(4.35f * std::cos(quarter), 4.35f * std::sin(quarter), 0.5f, 1);
    const vec4 second_tooth_bore(std::cos(0.31415927f), std::sin(0.31415927f), 0.5f, 1);
    return {
        {"default gear", built<MeshGear>(), 800, 440, 0, std::nullopt,
         Winding::CounterClockwise,
         {gear_vertex(0, vec4(1, 0, 0.5f, 1), front),
          gear_vertex(1, vec4(3.65f, 0, 0.5f, 1), front),
          gear_vertex(10, vec4(3.65f, 0, -0.5f, 1), back),
          gear_vertex(24, tip, vec4(1, 0, 0, 1)),
          gear_vertex(36, vec4(1, 0, -0.5f, 1), vec4(-1, 0, 0, 1)),
          gear_vertex(40, second_tooth_bore, front),
          // The last tooth's bore ends where the first tooth's starts.
          gear_vertex(799, vec4(1, 0, 0.5f, 1), vec4(-1, 0, 0, 1))},
         {{0, {0, 1, 2}}, {1, {1, 3, 2}}, {5, {7, 9, 8}}, {21, {37, 39, 38}}, {22, {40, 41, 42}},
          {439, {797, 799, 798}}},
         {},
         // The tips nearest the axes lie a quarter pitch, 4.5 degrees, off them.
         Bounds{vec4(-tip.x, -tip.x, -0.5f, 1), vec4(tip.x, tip.x, 0.5f, 1)},
         40},
        // Other radii and width: r0 2, r1 5.5, r2 6.5, half width 2. The valley faces its
        // tooth's start angle (kept), which below 4 teeth turns it away from its own triangles.
        {"gear of 5 teeth", generator<MeshGear>([](MeshGear& g) {
             g.set_build_params(2, 6, 1, 5, 4);
             EXPECT_TRUE(g.build(nullptr));
         }),
         200, 110, 0, std::nullopt, Winding::CounterClockwise,
         {gear_vertex(1, vec4(5.5f, 0, 2, 1), front, 6.5f),
          gear_vertex(47, vec4(0, 6.5f, 2, 1), front, 6.5f),
          gear_vertex(76, vec4(0.618034f, 1.9021130f, -2, 1), vec4(-0.309017f, -0.9510565f, 0, 1),
                      6.5f)},
         {{22, {40, 41, 42}}, {109, {197, 199, 198}}},
         {},
         std::nullopt,
         10},
    };
}

// ---- Terrain ----

using Texel = std::array<unsigned char, 3>;
using TexelOf = std::function<Texel(unsigned long x, unsigned long y)>;
using MakeTexture = std::function<Owned<Texture>()>;

Texel grey(unsigned char g) { return {g, g, g}; }

// A width x height 8-bit texture whose texel (x, y) holds texel(x, y)'s bytes in memory order.
Owned<Texture> height_texture(unsigned long width, unsigned long height,
                              vyk::PIXEL_FORMAT format, const TexelOf& texel)
{
    Owned<Texture> texture = make<Texture>();
    EXPECT_TRUE(texture->create_2d(width, height, format, true));
    unsigned char* pixels = texture->get_pixmap_u8_ptr();
    for (unsigned long y = 0; y < height; ++y) {
        for (unsigned long x = 0; x < width; ++x) {
            const Texel t = texel(x, y);
            std::copy(t.begin(), t.end(), pixels + (y * width + x) * 3);
        }
    }
    return texture;
}

// Grey levels 0 to 5 (bytes 0 to 255 by 51) that differ between (x, y) and (y, x), so that a
// grid read across instead of along shows.
int level(unsigned long x, unsigned long y) { return static_cast<int>((x + 2 * y) % 6); }
Texel level_texel(unsigned long x, unsigned long y)
{
    return grey(static_cast<unsigned char>(51 * level(x, y)));
}

// A size x size 8-bit RGB texture of one grey byte.
MakeTexture uniform_texture(unsigned long size, unsigned char g)
{
    return [size, g] {
        return height_texture(size, size, vyk::PIXEL_FORMAT_RGB_U8,
                              [g](unsigned long, unsigned long) { return grey(g); });
    };
}

struct TerrainParams {
    int n;
    float height_scale;
    float half_size;
    float min_height;
};

// The texture is killed before the terrain's first build, which must not need it.
Make terrain(const MakeTexture& texture, TerrainParams p)
{
    return generator<MeshTerrain>([texture, p](MeshTerrain& t) {
        {
            Owned<Texture> heights = texture ? texture() : nullptr;
            EXPECT_TRUE(
                t.set_build_params(heights.get(), p.n, p.height_scale, p.half_size, p.min_height));
        }
        EXPECT_TRUE(t.build(nullptr));
    });
}

// Every grid vertex, at height(column, row).
std::vector<ChosenVertex> grid(TerrainParams p, const std::function<float(int, int)>& height)
{
    std::vector<ChosenVertex> vertices;
    const float step = 2 * p.half_size / static_cast<float>(p.n);
    const auto n = static_cast<float>(p.n);
    for (int i = 0; i <= p.n; ++i)
        for (int j = 0; j <= p.n; ++j)
            vertices.push_back({static_cast<unsigned long>(i * (p.n + 1) + j),
                                vec4(-p.half_size + static_cast<float>(j) * step, height(j, i),
                                     -p.half_size + static_cast<float>(i) * step, 1),
                                uv(static_cast<float>(j) / n, static_cast<float>(i) / n)});
    return vertices;
}

// Bytes of the four texels of a 2 x 2 texture: each channel alone, then all three.
Texel channel_texel(unsigned long x, unsigned long y)
{
    const Texel texels[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    return texels[y * 2 + x];
}

std::vector<Case> terrain_cases()
{
    // Terrains write no normal: the allocation's value stays.
    const vec4 no_normal(0, 0, 0, 1);
    const vec4 white(1, 1, 1, 1);
    const vec4 up = UP;
    const TerrainParams two{2, 3, 10, 0};
    const TerrainParams five{4, 5, 2, -1};
    const TerrainParams channels{1, 10, 1, 2};
    const TerrainParams black{3, 7, 1.5f, 1};
    const TerrainParams white_params{8, 5, 4, 0};
    const TerrainParams big{255, 1, 127.5f, 0};
    // Columns 0 to 4 of a 4-cell grid over 3 texels a side.
    const auto three_texel = [](int column) { return column / 2; };
    const auto one_cell = [](float h0, float h1, float h2, float h3) {
        return std::vector<ChosenVertex>{{0, vec4(-1, h0, -1, 1), uv(0, 0)},
                                         {1, vec4(1, h1, -1, 1), uv(1, 0)},
                                         {2, vec4(-1, h2, 1, 1), uv(0, 1)},
                                         {3, vec4(1, h3, 1, 1), uv(1, 1)}};
    };
    const std::vector<std::pair<unsigned long, Face>> one_cell_faces = {{0, {0, 3, 1}},
                                                                        {1, {0, 2, 3}}};
    const std::vector<uint32_t> one_cell_edges = {0, 2, 2, 3, 3, 1, 1, 0};
    return {
        {"terrain of 2 cells a side without a texture", terrain(nullptr, two), 9, 8, 32,
         no_normal, Winding::CounterClockwise,
         {{0, vec4(-10, 0, -10, 1), uv(0, 0)},
          {1, vec4(0, 0, -10, 1), uv(0.5f, 0)},
          {3, vec4(-10, 0, 0, 1), uv(0, 0.5f)},
          {4, vec4(0, 0, 0, 1), uv(0.5f, 0.5f)},
          {8, vec4(10, 0, 10, 1), uv(1, 1)}},
         {{0, {0, 4, 1}}, {1, {0, 3, 4}}, {2, {1, 5, 2}}, {6, {4, 8, 5}}, {7, {4, 7, 8}}},
         {0, 3, 3, 4, 4, 1, 1, 0, 1, 4, 4, 5, 5, 2, 2, 1},
         Bounds{vec4(-10, 0, -10, 1), vec4(10, 0, 10, 1)}, 0, white, up},
        {"terrain of 4 cells over a 5 x 5 texture: vertex (j, i) samples texel (j, i)",
         terrain([] { return height_texture(5, 5, vyk::PIXEL_FORMAT_RGB_U8, level_texel); },
                 five),
         25, 32, 128, no_normal, Winding::CounterClockwise,
         grid(five, [](int j, int i) { return static_cast<float>(level(j, i)); }),
         {{0, {0, 6, 1}}, {1, {0, 5, 6}}, {31, {18, 23, 24}}},
         {0, 5, 5, 6, 6, 1, 1, 0},
         Bounds{vec4(-2, 0, -2, 1), vec4(2, 5, 2, 1)}, 0, white, up},
        {"terrain of 4 cells over a 3 x 3 texture: columns 0 to 4 sample texels 0, 0, 1, 1, 2",
         terrain([] { return height_texture(3, 3, vyk::PIXEL_FORMAT_RGB_U8, level_texel); },
                 five),
         25, 32, 128, no_normal, Winding::CounterClockwise,
         grid(five,
              [three_texel](int j, int i) {
                  return static_cast<float>(level(three_texel(j), three_texel(i)));
              }),
         {}, {}, Bounds{vec4(-2, 0, -2, 1), vec4(2, 5, 2, 1)}, 0, white, up},
        // Grey = 0.3, 0.59 and 0.11 of the bytes in memory order, raised to the minimum 2.
        {"terrain over an 8-bit RGB texture weighs its bytes in memory order",
         terrain([] { return height_texture(2, 2, vyk::PIXEL_FORMAT_RGB_U8, channel_texel); },
                 channels),
         4, 2, 8, no_normal, Winding::CounterClockwise, one_cell(3, 5.9f, 2, 10), one_cell_faces,
         one_cell_edges, Bounds{vec4(-1, 2, -1, 1), vec4(1, 10, 1, 1)}, 0, white, up},
        {"terrain over an 8-bit BGR texture weighs its bytes in memory order",
         terrain([] { return height_texture(2, 2, vyk::PIXEL_FORMAT_BGR_U8, channel_texel); },
                 channels),
         4, 2, 8, no_normal, Winding::CounterClockwise, one_cell(3, 5.9f, 2, 10), one_cell_faces,
         one_cell_edges, Bounds{vec4(-1, 2, -1, 1), vec4(1, 10, 1, 1)}, 0, white, up},
        {"terrain over a black texture lies at its minimum height",
         terrain(uniform_texture(4, 0), black), 16, 18, 72, no_normal, Winding::CounterClockwise,
         grid(black, [](int, int) { return 1.0f; }), {}, {},
         Bounds{vec4(-1.5f, 1, -1.5f, 1), vec4(1.5f, 1, 1.5f, 1)}, 0, white, up},
        {"terrain over a white 256 x 256 texture lies at its height scale",
         terrain(uniform_texture(256, 255), white_params), 81, 128, 512, no_normal,
         Winding::CounterClockwise, grid(white_params, [](int, int) { return 5.0f; }), {}, {},
         Bounds{vec4(-4, 5, -4, 1), vec4(4, 5, 4, 1)}, 0, white, up},
        {"terrain of 65,536 vertices", terrain(nullptr, big), 65536, 130050, 520200, no_normal,
         Winding::CounterClockwise,
         {{0, vec4(-127.5f, 0, -127.5f, 1), uv(0, 0)},
          {65535, vec4(127.5f, 0, 127.5f, 1), uv(1, 1)}},
         {{130048, {65278, 65535, 65279}}, {130049, {65278, 65534, 65535}}}, {},
         Bounds{vec4(-127.5f, 0, -127.5f, 1), vec4(127.5f, 0, 127.5f, 1)}, 0, white, up},
    };
}

// Each generator's rows in a function of its own.
std::vector<Case> cases()
{
    std::vector<Case> all;
    using Rows = std::vector<Case> (*)();
    const Rows generators[] = {
        plane_cases,
        quad_cases,
        cylinder_cases,
        disc_cases,
        ellipse_cases,
        gear_cases,
        terrain_cases,
    };
    for (Rows rows : generators) {
        std::vector<Case> more = rows();
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

// The triangle's own normal, unnormalised: zero for a triangle without area.
vyk::vec3 face_normal(MeshData& data, const Face& f)
{
    const vyk::vec3 a = data.get_position(f[0]);
    const vyk::vec3 b = data.get_position(f[1]);
    const vyk::vec3 c = data.get_position(f[2]);
    return (b - a).cross(c - a);
}

bool has_no_area(const vyk::vec3& n) { return n.x * n.x + n.y * n.y + n.z * n.z < 1e-12f; }

Winding winding_of(MeshData& data, const Face& f, const vyk::vec3& n,
                   const std::optional<vec4>& seen_from)
{
    const vyk::vec3 normal = seen_from ? seen_from->get_vec3() : data.get_normal_vec3(f[0]);
    return n.x * normal.x + n.y * normal.y + n.z * normal.z > 0 ? Winding::CounterClockwise
                                                                 : Winding::Clockwise;
}

void expect_bounds(Mesh& mesh, unsigned long vertices, const Bounds& bounds)
{
    MeshData* data = mesh.get_mesh_data();
    vec4 low = data->get_position_4f(0);
    vec4 high = low;
    for (unsigned long k = 1; k < vertices; ++k) {
        const vec4 p = data->get_position_4f(k);
        low = vec4(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z), 1);
        high = vec4(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z), 1);
    }
    EXPECT_TRUE(vectors_near(low, bounds.min));
    EXPECT_TRUE(vectors_near(high, bounds.max));
    EXPECT_TRUE(vectors_near(mesh.get_bounding_box_min(), bounds.min));
    EXPECT_TRUE(vectors_near(mesh.get_bounding_box_max(), bounds.max));
}

void expect_vertices(const Case& c, MeshData& data)
{
    for (const ChosenVertex& v : c.chosen) {
        SCOPED_TRACE(testing::Message() << "vertex " << v.index);
        EXPECT_TRUE(vectors_near(data.get_position_4f(v.index), v.position));
        EXPECT_TRUE(vectors_near(data.get_uv0(v.index), v.uv0));
        if (v.normal) {
            EXPECT_TRUE(vectors_near(data.get_normal(v.index), *v.normal));
        }
    }
    for (unsigned long k = 0; k < c.vertices; ++k) {
        SCOPED_TRACE(testing::Message() << "vertex " << k);
        if (c.normal) {
            EXPECT_TRUE(vectors_near(data.get_normal(k), *c.normal));
        }
        EXPECT_TRUE(vectors_near(data.get_color(k), c.color));
        EXPECT_EQ(data.get_position_4f(k).w, 1.0f);
    }
}

void expect_faces(const Case& c, Mesh& mesh)
{
    MeshData& data = *mesh.get_mesh_data();
    for (const auto& f : c.chosen_faces)
        EXPECT_EQ(face_of(mesh, f.first), f.second) << "face " << f.first;
    unsigned long degenerate = 0;
    for (unsigned long f = 0; f < c.faces; ++f) {
        const Face face = face_of(mesh, f);
        for (unsigned int index : face)
            EXPECT_LT(index, c.vertices) << "face " << f;
        const vyk::vec3 n = face_normal(data, face);
        if (has_no_area(n))
            ++degenerate;
        else
            EXPECT_EQ(winding_of(data, face, n, c.seen_from), c.winding) << "face " << f;
    }
    EXPECT_EQ(degenerate, c.degenerate);
    for (unsigned long e = 0; e < data.get_num_quad_edge_indices(); ++e)
        EXPECT_LT(data.get_quad_edges()[e], c.vertices) << "quad edge entry " << e;
    for (size_t e = 0; e < c.first_quad_edges.size(); ++e)
        EXPECT_EQ(data.get_quad_edges()[e], c.first_quad_edges[e]) << "quad edge " << e;
}

TEST(MeshGeneratorsTest, EachGeneratorBuildsItsShapeFromItsParameters)
{
    struct Storage {
        const char* name;
        bool force_u32;
        bool separate;
        unsigned int width;
    };
    const Storage storages[] = {{"16-bit, interleaved", false, false, 16},
                                {"32-bit, interleaved", true, false, 32},
                                {"16-bit, separate arrays", false, true, 16}};
    for (const Case& c : cases()) {
        for (const Storage& s : storages) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << s.name);
            MeshDataVertexAttribsAllocParams params;
            params.force_face_u32 = s.force_u32;
            params.use_separate_arrays = s.separate;
            Owned<Mesh> mesh = c.make(params);
            MeshData* data = mesh->get_mesh_data();

            ASSERT_EQ(mesh->get_num_vertices(nullptr), c.vertices);
            ASSERT_EQ(mesh->get_num_faces(nullptr), c.faces);
            // More than 65,535 vertices need 32-bit indices whatever the parameters say.
            EXPECT_EQ(data->get_face_index_width(), c.vertices > 0xFFFF ? 32u : s.width);
            EXPECT_EQ(data->get_num_quad_edge_indices(), c.quad_edges);
            EXPECT_FALSE(mesh->get_build_state());
            expect_vertices(c, *data);
            expect_faces(c, *mesh);
            if (c.bounds)
                expect_bounds(*mesh, c.vertices, *c.bounds);
        }
    }
}

TEST(MeshGeneratorsTest, GeneratorsCarryTheirTypeAfterTheMeshType)
{
    const std::pair<Owned<Mesh>, vyk::NODE_TYPE> generators[] = {
        {make<MeshPlane>(), vyk::NODE_TYPE_MESH_PLANE},
        {make<MeshQuad>(), vyk::NODE_TYPE_MESH_QUAD},
        {make<MeshQuadHud>(), vyk::NODE_TYPE_MESH_QUAD_HUD},
        {make<MeshCylinder>(), vyk::NODE_TYPE_MESH_CYLINDER},
        {make<MeshDisc>(), vyk::NODE_TYPE_MESH_DISC},
        {make<MeshEllipse>(), vyk::NODE_TYPE_MESH_ELLIPSE},
        {make<MeshGear>(), vyk::NODE_TYPE_MESH_GEAR},
        {make<MeshTerrain>(), vyk::NODE_TYPE_MESH_TERRAIN},
    };
    for (const auto& g : generators) {
        EXPECT_EQ(g.first->get_type(), g.second);
        EXPECT_TRUE(g.first->is_type_of(vyk::NODE_TYPE_MESH));
        EXPECT_TRUE(g.first->is_type_of(vyk::NODE_TYPE_OBJECT));
        EXPECT_TRUE(g.first->get_build_state());
    }
}

TEST(MeshGeneratorsTest, StoredParametersKeepWhatTheCallerGaveAndWaitForTheNextBuild)
{
    Owned<MeshPlane> plane = make<MeshPlane>();
    ASSERT_TRUE(plane->build(nullptr));
    EXPECT_TRUE(plane->set_build_params(3, 7, 0, -3));
    EXPECT_EQ(plane->get_width(), 3.0f);
    EXPECT_EQ(plane->get_height(), 7.0f);
    EXPECT_EQ(plane->get_wsegs(), 0);
    EXPECT_EQ(plane->get_hsegs(), -3);
    EXPECT_TRUE(plane->get_build_state());
    // Nothing changes before the build.
    EXPECT_EQ(plane->get_num_vertices(nullptr), 25u);

    Owned<MeshQuad> quad = make<MeshQuad>();
    ASSERT_TRUE(quad->build(nullptr));
    EXPECT_TRUE(quad->update_params(4, 2));
    EXPECT_EQ(quad->get_width(), 10.0f);
    EXPECT_EQ(quad->get_height(), 10.0f);
    EXPECT_FALSE(quad->get_build_state());
}

// More segments than the built plane has: the vertices there are moved, nothing past them.
TEST(MeshGeneratorsTest, ResizingAPlaneWhoseSegmentsChangedSinceItsBuildStaysInsideItsVertices)
{
    Owned<MeshPlane> plane = make<MeshPlane>();
    plane->set_build_params(2, 2, 1, 1);
    ASSERT_TRUE(plane->build(nullptr));
    plane->set_build_params(2, 2, 100, 100);
    EXPECT_TRUE(plane->update_size(200, 200));
    EXPECT_EQ(plane->get_num_vertices(nullptr), 4u);
    EXPECT_TRUE(vectors_near(plane->get_mesh_data()->get_position_4f(0), vec4(-100, 0, -100, 1)));
}

TEST(MeshGeneratorsTest, AGeneratorWithoutDataFailsItsBuildOnceAndResizesNothing)
{
    const auto no_data = static_cast<vyk::VERTEX_FORMAT>(1);
    Owned<MeshPlane> plane = make<MeshPlane>(no_data);
    Owned<MeshQuad> quad = make<MeshQuad>(no_data);
    Owned<MeshQuadHud> hud = make<MeshQuadHud>(no_data);
    Mesh* meshes[] = {plane.get(), quad.get(), hud.get()};
    for (Mesh* mesh : meshes) {
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_FALSE(mesh->get_build_state());
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    }
    EXPECT_TRUE(plane->update_size(1, 1));
    EXPECT_TRUE(quad->update_params(1, 1));
}


// ---- Terrain: heights copied at once, and grids it cannot build ----

std::vector<vec4> positions(Mesh& mesh)
{
    std::vector<vec4> all;
    for (unsigned long k = 0; k < mesh.get_num_vertices(nullptr); ++k)
        all.push_back(mesh.get_mesh_data()->get_position_4f(k));
    return all;
}

void expect_same_positions(const std::vector<vec4>& actual, const std::vector<vec4>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k)
        EXPECT_TRUE(vectors_near(actual[k], expected[k])) << "vertex " << k;
}

void expect_flat(Mesh& mesh, float height)
{
    ASSERT_GT(mesh.get_num_vertices(nullptr), 0u);
    for (const vec4& p : positions(mesh))
        EXPECT_EQ(p.y, height);
}

TEST(MeshGeneratorsTest, ATerrainWhoseTextureWasKilledRebuildsToTheSameHeights)
{
    Owned<MeshTerrain> terrain = make<MeshTerrain>();
    Owned<Texture> texture = height_texture(5, 5, vyk::PIXEL_FORMAT_RGB_U8, level_texel);
    terrain->set_build_params(texture.get(), 4, 5, 2, -1);
    ASSERT_TRUE(terrain->build(nullptr));
    const std::vector<vec4> before = positions(*terrain);
    ASSERT_TRUE(vectors_near(before[1], vec4(-1, 1, -2, 1)));

    texture.reset();
    terrain->update_build_state(true);
    ASSERT_TRUE(terrain->build(nullptr));
    expect_same_positions(positions(*terrain), before);
}

TEST(MeshGeneratorsTest, ATerrainGivenAnotherTextureTakesItsHeightsAndNoneOfTheOldOnes)
{
    const MakeTexture white = uniform_texture(2, 255);
    const std::pair<const char*, MakeTexture> next[] = {
        {"a black texture", uniform_texture(2, 0)},
        {"no texture", nullptr},
        {"an 8-bit RGBA texture", [] {
             Owned<Texture> texture = make<Texture>();
             EXPECT_TRUE(texture->create_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true));
             return texture;
         }}};
    for (const auto& row : next) {
        SCOPED_TRACE(row.first);
        Owned<MeshTerrain> terrain = make<MeshTerrain>();
        terrain->set_build_params(white().get(), 1, 4, 1, -1);
        ASSERT_TRUE(terrain->build(nullptr));
        expect_flat(*terrain, 4.0f);

        Owned<Texture> texture = row.second ? row.second() : nullptr;
        terrain->set_build_params(texture.get(), 1, 4, 1, -1);
        ASSERT_TRUE(terrain->build(nullptr));
        expect_flat(*terrain, 0.0f);
    }
}

// A cube map answers its first face's format while its size and pixels are those of its plain
// image: reading three bytes a texel from a one-byte image would run past its end.
Owned<Texture> cube_map_over_one_channel_image()
{
    Owned<Texture> texture = make<Texture>();
    EXPECT_TRUE(texture->create_2d(4, 4, vyk::PIXEL_FORMAT_R_U8, true));
    EXPECT_TRUE(texture->create_cubemap(4, vyk::PIXEL_FORMAT_RGB_U8, true));
    EXPECT_EQ(texture->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_EQ(texture->get_width(), 4u);
    EXPECT_NE(texture->get_pixmap_u8_ptr(), nullptr);
    return texture;
}

TEST(MeshGeneratorsTest, ATextureThatGivesNoHeightsLeavesTheTerrainFlatWithAWarning)
{
    const auto white = [](unsigned long width, unsigned long height, vyk::PIXEL_FORMAT format) {
        Owned<Texture> texture = make<Texture>();
        EXPECT_TRUE(texture->create_2d(width, height, format, true));
        if (unsigned char* pixels = texture->get_pixmap_u8_ptr())
            std::fill(pixels, pixels + width * height * 3, 255);
        return texture;
    };
    const std::pair<const char*, MakeTexture> rows[] = {
        {"8-bit RGBA", [white] { return white(4, 4, vyk::PIXEL_FORMAT_RGBA_U8); }},
        {"not square", [white] { return white(4, 2, vyk::PIXEL_FORMAT_RGB_U8); }},
        {"float RGB", [white] { return white(4, 4, vyk::PIXEL_FORMAT_RGB_F32); }},
        {"without pixels",
         [] {
             Owned<Texture> texture = make<Texture>();
             EXPECT_TRUE(texture->create_2d(4, 4, vyk::PIXEL_FORMAT_RGB_U8, false));
             return texture;
         }},
        {"a cube map over a one-channel image", cube_map_over_one_channel_image},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        Owned<Texture> texture = row.second();
        texture->set_name("hills");
        Owned<MeshTerrain> terrain = make<MeshTerrain>();
        terrain->set_name("ground");
        LogCapture capture;
        EXPECT_FALSE(terrain->init_terrain_buffer(texture.get()));
        EXPECT_TRUE(terrain->set_build_params(texture.get(), 2, 5, 1, -2));
        ASSERT_TRUE(terrain->build(nullptr));
        expect_flat(*terrain, 0.0f);
        const std::string warning = "Mesh ground::" + std::to_string(terrain->getid()) +
                                    " - terrain heights are 0: texture hills is not a square "
                                    "8-bit RGB or BGR image with pixels.";
        EXPECT_EQ(capture.count(warning), 2u);
    }

    // Without a texture the terrain is flat as well, which is no fault.
    LogCapture capture;
    Owned<MeshTerrain> terrain = make<MeshTerrain>();
    EXPECT_FALSE(terrain->init_terrain_buffer(nullptr));
    terrain->set_build_params(nullptr, 2, 5, 1, 0.5f);
    ASSERT_TRUE(terrain->build(nullptr));
    expect_flat(*terrain, 0.5f);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(MeshGeneratorsTest, ATerrainSamplesTheNearestEdgeTexelOutsideItsGridAndNothingAfterCleanUp)
{
    Owned<MeshTerrain> terrain = make<MeshTerrain>();
    // Bytes 20 to 180: texel (x, y) at 20 x (1 + x + 3y).
    Owned<Texture> texture =
        height_texture(3, 3, vyk::PIXEL_FORMAT_RGB_U8, [](unsigned long x, unsigned long y) {
            return grey(static_cast<unsigned char>(20 * (1 + x + 3 * y)));
        });
    ASSERT_TRUE(terrain->init_terrain_buffer(texture.get()));
    struct Row {
        int column;
        int row;
        float n;
        float height;
    };
    const Row rows[] = {
        {0, 0, 4, 20},  {4, 4, 4, 180}, {3, 1, 4, 40},  {-3, 0, 4, 20},
        {9, 0, 4, 60},  {0, 9, 4, 140}, {-1, 9, 4, 140},
        // No grid at all: one over zero is past the last texel, zero over zero before the first.
        {1, 1, 0, 180}, {0, 0, 0, 20},  {-1, 0, 0, 20},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(terrain->elevation(r.column, r.row, r.n, 255), r.height, 1e-3f)
            << "column " << r.column << ", row " << r.row << ", n " << r.n;

    EXPECT_TRUE(terrain->_cleanup(nullptr));
    EXPECT_EQ(terrain->elevation(4, 4, 4, 255), 0.0f);
}

// The stored resolution below 1 is that of a terrain never given parameters, too.
TEST(MeshGeneratorsTest, ATerrainResolutionBelowOneFailsTheBuildWithAMessage)
{
    struct Row {
        const char* name;
        std::function<void(MeshTerrain&)> steps;
        int n;
    };
    const Row rows[] = {
        {"never given parameters", [](MeshTerrain&) {}, 0},
        {"0", [](MeshTerrain& t) { t.set_build_params(nullptr, 0, 1, 1, 0); }, 0},
        {"-1", [](MeshTerrain& t) { t.set_build_params(nullptr, -1, 1, 1, 0); }, -1},
        {"the smallest int", [](MeshTerrain& t) { t.set_build_params(nullptr, INT_MIN, 1, 1, 0); },
         INT_MIN},
        {"0 after a good build",
         [](MeshTerrain& t) {
             t.set_build_params(nullptr, 2, 1, 1, 0);
             EXPECT_TRUE(t.build(nullptr));
             t.set_build_params(nullptr, 0, 1, 1, 0);
         },
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<MeshTerrain> terrain = make<MeshTerrain>();
        terrain->set_name("ground");
        row.steps(*terrain);
        LogCapture capture;
        EXPECT_FALSE(terrain->build(nullptr));
        EXPECT_FALSE(terrain->get_build_state());
        EXPECT_EQ(terrain->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(terrain->get_num_faces(nullptr), 0u);
        const std::string message = "Mesh ground::" + std::to_string(terrain->getid()) +
                                    " - terrain build failed - resolution " +
                                    std::to_string(row.n) + " is below 1.";
        EXPECT_EQ(capture.count(message), 1u);
    }
}

// Counts formed in 32 bits would wrap to small ones here and the builder's loops would run far
// past what was allocated.
TEST(MeshGeneratorsTest, ATerrainGridTooLargeToBuildIsRefusedBeforeAnythingIsAllocated)
{
    struct Row {
        int n;
        const char* message;
    };
    const Row rows[] = {
        // (n + 1)^2 fits, 2n^2 is one past.
        {32768, "Mesh ground - faces memory allocation failed."},
        {46341, "vertices memory allocation failed (bad alloc - 2147580964 vertices required)."},
        {INT_MAX,
         "vertices memory allocation failed (bad alloc - 4611686018427387904 vertices "
         "required)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        Owned<MeshTerrain> terrain = make<MeshTerrain>();
        terrain->set_name("ground");
        Owned<Texture> texture = height_texture(2, 2, vyk::PIXEL_FORMAT_RGB_U8, channel_texel);
        terrain->set_build_params(texture.get(), row.n, 1, 1, 0);
        LogCapture capture;
        EXPECT_FALSE(terrain->build(nullptr));
        EXPECT_EQ(terrain->get_num_vertices(nullptr), 0u);
        bool logged = false;
        for (const std::string& line : capture.lines())
            logged = logged || line.find(row.message) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST(MeshGeneratorsTest, ATerrainWithoutDataFailsItsBuild)
{
    Owned<MeshTerrain> terrain = make<MeshTerrain>(static_cast<vyk::VERTEX_FORMAT>(1));
    terrain->set_build_params(nullptr, 2, 1, 1, 0);
    EXPECT_FALSE(terrain->build(nullptr));
    EXPECT_FALSE(terrain->get_build_state());
    EXPECT_EQ(terrain->get_num_vertices(nullptr), 0u);
}

}  // namespace

namespace {

// A generator named "round" that has built its default shape, then given `steps`.
template <class G>
std::function<Owned<Mesh>()> rebuilt(std::function<void(G&)> steps)
{
    return [steps]() {
        Owned<G> mesh = make<G>();
        mesh->set_name("round");
        EXPECT_TRUE(mesh->build(nullptr));
        steps(*mesh);
        return Owned<Mesh>(mesh.release());
    };
}

// Counts formed in 64 bits: what a signed 32-bit int cannot hold fails before anything is
// allocated, and the mesh keeps nothing of its earlier build.
TEST(MeshGeneratorsTest, RoundShapesTooLargeOrEmptyFailTheirBuildBeforeAllocating)
{
    struct Row {
        const char* name;
        std::function<Owned<Mesh>()> make;
        const char* message;
    };
    const char* no_vertices = "vertices memory allocation failed - number of vertices is 0.";
    const Row rows[] = {
        // 65,537² wraps to 131,073 in 32 bits.
        {"cylinder of 65,536 stacks and slices",
         rebuilt<MeshCylinder>([](MeshCylinder& c) { c.set_build_params(1, 1, 65536, 65536); }),
         "(bad alloc - 4295098369 vertices required)."},
        {"cylinder whose faces alone are too many",
         rebuilt<MeshCylinder>([](MeshCylinder& c) { c.set_build_params(1, 1, 40000, 40000); }),
         "Mesh round - faces memory allocation failed."},
        // 6 × 715,827,883 wraps to 2 in 32 bits.
        {"disc of 715,827,883 slices",
         rebuilt<MeshDisc>([](MeshDisc& d) { d.set_build_params(1, 1, 715827883); }),
         "(bad alloc - 4294967298 vertices required)."},
        {"ellipse of 50,000 slices and segments",
         rebuilt<MeshEllipse>([](MeshEllipse& e) { e.set_build_params(1, 1, 50000, 50000, 360); }),
         "(bad alloc - 2500050001 vertices required)."},
        {"ellipse whose faces alone are too many",
         rebuilt<MeshEllipse>([](MeshEllipse& e) { e.set_build_params(1, 1, 40000, 40000, 360); }),
         "Mesh round - faces memory allocation failed."},
        {"gear of 60,000,000 teeth",
         rebuilt<MeshGear>([](MeshGear& g) { g.set_build_params(1, 4, 0.7f, 60000000, 1); }),
         "(bad alloc - 2400000000 vertices required)."},
        {"gear of 0 teeth",
         rebuilt<MeshGear>([](MeshGear& g) { g.set_build_params(1, 4, 0.7f, 0, 1); }),
         no_vertices},
        {"gear of -3 teeth",
         rebuilt<MeshGear>([](MeshGear& g) { g.set_build_params(1, 4, 0.7f, -3, 1); }),
         no_vertices},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Owned<Mesh> mesh = row.make();
        LogCapture capture;
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_FALSE(mesh->get_build_state());
        MeshData* data = mesh->get_mesh_data();
        EXPECT_EQ(data->get_num_vertices(), 0u);
        EXPECT_EQ(data->get_num_faces(), 0u);
        EXPECT_EQ(data->get_num_quad_edge_indices(), 0u);
        const std::string start = "Mesh round";
        bool logged = false;
        for (const std::string& line : capture.lines())
            logged = logged || (line.rfind(start, 0) == 0 && line.find(row.message) != line.npos);
        EXPECT_TRUE(logged);
    }
}

TEST(MeshGeneratorsTest, EveryGearToothKeepsToItsOwnVerticesAndTheFrontRingCloses)
{
    for (int teeth : {1, 2, 7, 20}) {
        SCOPED_TRACE(testing::Message() << teeth << " teeth");
        Owned<MeshGear> gear = make<MeshGear>();
        // A second build starts from empty work lists.
        for (int pass = 0; pass < 2; ++pass) {
            gear->set_build_params(1, 4, 0.7f, teeth, 1);
            ASSERT_TRUE(gear->build(nullptr));
            ASSERT_EQ(gear->get_num_vertices(nullptr), 40ul * teeth);
            ASSERT_EQ(gear->get_num_faces(nullptr), 22ul * teeth);
        }
        for (unsigned long f = 0; f < 22ul * teeth; ++f) {
            const unsigned long first = 40 * (f / 22);
            for (unsigned int index : face_of(*gear, f)) {
                EXPECT_GE(index, first) << "face " << f;
                EXPECT_LE(index, first + 39) << "face " << f;
            }
        }
        MeshData& data = *gear->get_mesh_data();
        EXPECT_TRUE(vectors_near(data.get_position_4f(40ul * (teeth - 1) + 4),
                                 data.get_position_4f(0)));
    }
}

float length_xyz(const vec4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Kept: the falling flank's normal is as long as the flank's edge in the XY plane; the rising
// flank's is of unit length. Both stand square to their flank.
TEST(MeshGeneratorsTest, GearFlankNormalsAreSquareToTheirFlanksAndOnlyTheRisingOneIsUnit)
{
    Owned<MeshGear> gear = make<MeshGear>();
    ASSERT_TRUE(gear->build(nullptr));
    MeshData& data = *gear->get_mesh_data();
    for (unsigned long tooth = 0; tooth < 20; ++tooth) {
        SCOPED_TRACE(testing::Message() << "tooth " << tooth);
        const unsigned long base = 40 * tooth;
        const vec4 rising = data.get_normal(base + 20);
        const vec4 rising_edge = data.get_position_4f(base + 22) - data.get_position_4f(base + 20);
        EXPECT_NEAR(length_xyz(rising), 1.0f, 1e-5f);
        EXPECT_NEAR(rising.x * rising_edge.x + rising.y * rising_edge.y, 0.0f, 1e-5f);

        const vec4 falling = data.get_normal(base + 28);
        const vec4 falling_edge = data.get_position_4f(base + 30) - data.get_position_4f(base + 28);
        EXPECT_NEAR(length_xyz(falling), std::hypot(falling_edge.x, falling_edge.y), 1e-5f);
        EXPECT_NEAR(length_xyz(falling), 0.767f, 0.001f);
        EXPECT_NEAR(falling.x * falling_edge.x + falling.y * falling_edge.y, 0.0f, 1e-5f);
        for (unsigned long j = 0; j < 40; ++j)
            EXPECT_EQ(data.get_normal(base + j).w, 1.0f) << "vertex " << base + j;
    }
}

// The address space this process holds, in bytes.
rlim_t address_space_in_use()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Run in a child process. The address space is capped so that the gear's mesh arrays fit but
// its work lists do not; then the cap is lifted and the gear builds again.
void build_a_gear_without_room_for_its_work_lists()
{
    const unsigned long teeth = 20000;
    LogCapture capture;
    Owned<MeshGear> gear = make<MeshGear>();
    gear->set_name("tight");
    gear->set_build_params(1, 4, 0.7f, static_cast<int>(teeth), 1);
    // The build frees these arrays and takes the same again, inside the cap.
    if (!gear->alloc_geometry(40 * teeth, 22 * teeth))
        std::_Exit(2);
    const rlim_t cap = address_space_in_use() + 40 * teeth * sizeof(vyk::Vertex) / 2;
    rlimit limit = {cap, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    const bool built = gear->build(nullptr);
    const bool emptied = gear->get_num_vertices(nullptr) == 0 && gear->get_num_faces(nullptr) == 0;
    const bool logged = capture.has_line_starting("Mesh tight::" + std::to_string(gear->getid()) +
                                                  " - gear work lists memory allocation failed");
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_AS, &limit);

    // Nothing of the failed build is left in the work lists.
    gear->set_build_params(1, 4, 0.7f, 20, 1);
    const bool rebuilt = gear->build(nullptr) && gear->get_num_vertices(nullptr) == 800 &&
                         vectors_near(gear->get_mesh_data()->get_position_4f(40),
                                      vec4(std::cos(0.31415927f), std::sin(0.31415927f), 0.5f, 1));
    if (built || !emptied || !logged || !rebuilt) {
        std::fprintf(stderr, "built %d, emptied %d, logged %d, rebuilt %d\n", built, emptied,
                     logged, rebuilt);
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(MeshGeneratorsTest, AGearWhoseWorkListsCannotBeAllocatedFailsItsBuildWithoutThrowing)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators end the process instead of failing an allocation";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(build_a_gear_without_room_for_its_work_lists(), testing::ExitedWithCode(0), "");
}

TEST(MeshGeneratorsTest, RoundShapesWithoutDataFailTheirBuildOnce)
{
    const auto no_data = static_cast<vyk::VERTEX_FORMAT>(1);
    Owned<Mesh> meshes[] = {make<MeshCylinder>(no_data), make<MeshDisc>(no_data),
                            make<MeshEllipse>(no_data), make<MeshGear>(no_data)};
    for (Owned<Mesh>& mesh : meshes) {
        SCOPED_TRACE(mesh->get_type());
        EXPECT_FALSE(mesh->build(nullptr));
        EXPECT_FALSE(mesh->get_build_state());
        EXPECT_EQ(mesh->get_num_vertices(nullptr), 0u);
    }
}

}  // namespace
