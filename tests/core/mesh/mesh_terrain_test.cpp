// Terrains: their table rows, heights copied from the texture at once, textures that give no
// heights, and grids too small or too large to build.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/gpu/texture.h"
#include "core/mesh/mesh_terrain.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_generator_table.h"

namespace {

using namespace mesh_generator_table;
using mesh_test::vectors_near;
using vyk::MeshData;
using vyk::MeshTerrain;
using vyk::Texture;

using Texel = std::array<unsigned char, 3>;
using TexelOf = std::function<Texel(unsigned long x, unsigned long y)>;
using MakeTexture = std::function<Owned<Texture>()>;

Texel grey(unsigned char g) { return {g, g, g}; }

// A width x height 8-bit texture whose texel (x, y) holds texel(x, y)'s bytes in memory order.
Owned<Texture> height_texture(unsigned long width, unsigned long height,
                              vyk::PIXEL_FORMAT format, const TexelOf& texel)
{
    Owned<Texture> texture = make<Texture>();
    // The last argument asks for pixel memory. The loop below writes through the pixmap pointer,
    // so a texture created with false would leave it nothing to fill.
    EXPECT_TRUE(texture->create_2d(width, height, format, true));
    unsigned char* pixels = texture->get_pixmap_u8_ptr();
    for (unsigned long y = 0; y < height; ++y) {
        for (unsigned long x = 0; x < width; ++x) {
            const Texel t = texel(x, y);
            // Rows are packed without padding, three bytes a texel. In a texture 5 wide, texel (1,
            // 2) starts at byte (2 * 5 + 1) * 3 = 33.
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
    // Level 5 gives 255 and still fits a byte. Under a height scale of 5 the height becomes 5 *
    // (51 * level) / 255, which is the level itself, so expected heights can be written as levels.
    return grey(static_cast<unsigned char>(51 * level(x, y)));
}

// A size x size 8-bit RGB texture of one grey byte.
MakeTexture uniform_texture(unsigned long size, unsigned char g)
{
    // Size and grey are captured by value because the factory runs long after this call has
    // returned. The inner lambda is used up within height_texture.
    return [size, g] {
        return height_texture(size, size, vyk::PIXEL_FORMAT_RGB_U8,
                              [g](unsigned long, unsigned long) { return grey(g); });
    };
}

// A terrain of n cells a side has (n + 1)² vertices and spans -half_size to half_size in x and z.
// A sampled height is scaled by height_scale and then raised to min_height if it lies below that.
struct TerrainParams {
    int n;
    float height_scale;
    float half_size;
    float min_height;
};

// The texture is killed before the terrain's first build, which must not need it.
Make terrain(const MakeTexture& texture, TerrainParams p)
{
    // Texture factory and parameters are copied into the returned step, since the table runs it
    // after this function's arguments are gone.
    return generator<MeshTerrain>([texture, p](MeshTerrain& t) {
        {
            // A factory built from nullptr is an empty std::function, which tests false. The
            // terrain is then given a null texture, which is a valid way to ask for a flat one.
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
    // The span is twice half_size, so 4 cells with half_size 2 have a step of 2 * 2 / 4 = 1.
    const float step = 2 * p.half_size / static_cast<float>(p.n);
    const auto n = static_cast<float>(p.n);
    // Vertices are numbered row by row, with i along z and j along x. For n = 4 and half_size 2, i
    // = 1 and j = 0 give vertex 5 at x = -2, z = -1 with uv (0, 0.25). The height callback takes
    // the column first, hence height(j, i).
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
    // With scale 10 the grey weights give 3, 5.9, 1.1 and 10 in this order. The third is raised to
    // 2 by the minimum in the rows that use these texels.
    const Texel texels[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    return texels[y * 2 + x];
}

// The three counts in a row follow from n cells a side: (n + 1)² vertices, 2n² triangles and 8n²
// edge indices. For n = 3 that is 16, 18 and 72. Vertex, face and edge lists may be partial or
// empty where the counts and bounds already tell enough.
std::vector<Case> terrain_cases()
{
    // Terrains write no normal: the allocation's value stays.
    const vec4 no_normal(0, 0, 0, 1);
    const vec4 white(1, 1, 1, 1);
    const vec4 up = UP;
    // No texture goes with these parameters, so the scale of 3 must leave no trace and the heights
    // stay 0.
    const TerrainParams two{2, 3, 10, 0};
    // The minimum of -1 lies below level 0, so no sample is raised and a wrong height cannot hide
    // behind the minimum.
    const TerrainParams five{4, 5, 2, -1};
    // One cell puts its four corner vertices on the four texels of a 2 x 2 texture. The minimum of
    // 2 is chosen to lie above the blue texel's 1.1 and below the other heights.
    const TerrainParams channels{1, 10, 1, 2};
    // Black samples are 0 whatever the scale, so a height of 1 can come from the minimum alone.
    const TerrainParams black{3, 7, 1.5f, 1};
    // The grid has 9 vertices a side against 256 texels, so the texture is much finer than the
    // mesh. White is 255 / 255, which makes each height the scale of 5.
    const TerrainParams white_params{8, 5, 4, 0};
    // 255 cells a side give 256² = 65,536 vertices, so the last index is 65535. A half size of
    // 127.5 makes the step exactly 1.
    const TerrainParams big{255, 1, 127.5f, 0};
    // Columns 0 to 4 of a 4-cell grid over 3 texels a side.
    const auto three_texel = [](int column) { return column / 2; };
    // Heights are passed in vertex order, which is also the texel order of a 2 x 2 texture: h1
    // belongs to column 1 of row 0 and h2 to column 0 of row 1. Positions assume a half size of 1.
    const auto one_cell = [](float h0, float h1, float h2, float h3) {
        return std::vector<ChosenVertex>{{0, vec4(-1, h0, -1, 1), uv(0, 0)},
                                         {1, vec4(1, h1, -1, 1), uv(1, 0)},
                                         {2, vec4(-1, h2, 1, 1), uv(0, 1)},
                                         {3, vec4(1, h3, 1, 1), uv(1, 1)}};
    };
    // Both triangles share the diagonal from vertex 0 to vertex 3 and run counter-clockwise seen
    // from +y, so that their front faces up.
    const std::vector<std::pair<unsigned long, Face>> one_cell_faces = {{0, {0, 3, 1}},
                                                                        {1, {0, 2, 3}}};
    // Index pairs trace the outline 0-2, 2-3, 3-1, 1-0 and leave out the diagonal, so a wireframe
    // shows quads. That makes 8 indices a cell.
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
         Bounds{vec4(-10, 0, -10, 1), vec4(10, 0, 10, 1)}, 0, white, Drawn::Faces, up},
        {"terrain of 4 cells over a 5 x 5 texture: vertex (j, i) samples texel (j, i)",
         terrain([] { return height_texture(5, 5, vyk::PIXEL_FORMAT_RGB_U8, level_texel); },
                 five),
         25, 32, 128, no_normal, Winding::CounterClockwise,
         grid(five, [](int j, int i) { return static_cast<float>(level(j, i)); }),
         {{0, {0, 6, 1}}, {1, {0, 5, 6}}, {31, {18, 23, 24}}},
         {0, 5, 5, 6, 6, 1, 1, 0},
         Bounds{vec4(-2, 0, -2, 1), vec4(2, 5, 2, 1)}, 0, white, Drawn::Faces, up},
        {"terrain of 4 cells over a 3 x 3 texture: columns 0 to 4 sample texels 0, 0, 1, 1, 2",
         terrain([] { return height_texture(3, 3, vyk::PIXEL_FORMAT_RGB_U8, level_texel); },
                 five),
         25, 32, 128, no_normal, Winding::CounterClockwise,
         grid(five,
              [three_texel](int j, int i) {
                  // Both coordinates are halved with truncation. Vertex (3, 1) takes texel (1, 0)
                  // and so has height level(1, 0) = 1.
                  return static_cast<float>(level(three_texel(j), three_texel(i)));
              }),
         {}, {}, Bounds{vec4(-2, 0, -2, 1), vec4(2, 5, 2, 1)}, 0, white, Drawn::Faces, up},
        // Grey = 0.3, 0.59 and 0.11 of the bytes in memory order, raised to the minimum 2.
        {"terrain over an 8-bit RGB texture weighs its bytes in memory order",
         terrain([] { return height_texture(2, 2, vyk::PIXEL_FORMAT_RGB_U8, channel_texel); },
                 channels),
         4, 2, 8, no_normal, Winding::CounterClockwise, one_cell(3, 5.9f, 2, 10), one_cell_faces,
         one_cell_edges, Bounds{vec4(-1, 2, -1, 1), vec4(1, 10, 1, 1)}, 0, white, Drawn::Faces, up},
        {"terrain over an 8-bit BGR texture weighs its bytes in memory order",
         terrain([] { return height_texture(2, 2, vyk::PIXEL_FORMAT_BGR_U8, channel_texel); },
                 channels),
         4, 2, 8, no_normal, Winding::CounterClockwise, one_cell(3, 5.9f, 2, 10), one_cell_faces,
         one_cell_edges, Bounds{vec4(-1, 2, -1, 1), vec4(1, 10, 1, 1)}, 0, white, Drawn::Faces, up},
        {"terrain over a black texture lies at its minimum height",
         terrain(uniform_texture(4, 0), black), 16, 18, 72, no_normal, Winding::CounterClockwise,
         grid(black, [](int, int) { return 1.0f; }), {}, {},
         Bounds{vec4(-1.5f, 1, -1.5f, 1), vec4(1.5f, 1, 1.5f, 1)}, 0, white, Drawn::Faces, up},
        {"terrain over a white 256 x 256 texture lies at its height scale",
         terrain(uniform_texture(256, 255), white_params), 81, 128, 512, no_normal,
         Winding::CounterClockwise, grid(white_params, [](int, int) { return 5.0f; }), {}, {},
         Bounds{vec4(-4, 5, -4, 1), vec4(4, 5, 4, 1)}, 0, white, Drawn::Faces, up},
        {"terrain of 65,536 vertices", terrain(nullptr, big), 65536, 130050, 520200, no_normal,
         Winding::CounterClockwise,
         {{0, vec4(-127.5f, 0, -127.5f, 1), uv(0, 0)},
          {65535, vec4(127.5f, 0, 127.5f, 1), uv(1, 1)}},
         {{130048, {65278, 65535, 65279}}, {130049, {65278, 65534, 65535}}}, {},
         Bounds{vec4(-127.5f, 0, -127.5f, 1), vec4(127.5f, 0, 127.5f, 1)}, 0, white, Drawn::Faces,
         up},
    };
}

}  // namespace

namespace mesh_generator_table {

// This one function has external linkage so that other sources can call it, while terrain_cases
// stays local to this one.
std::vector<Case> terrain_rows() { return join_rows({terrain_cases}); }

}  // namespace mesh_generator_table

namespace {

std::vector<vec4> positions(Mesh& mesh)
{
    // Positions are copied out by value, so a list taken before a rebuild still holds the old
    // positions after it.
    std::vector<vec4> all;
    for (unsigned long k = 0; k < mesh.get_num_vertices(nullptr); ++k)
        all.push_back(mesh.get_mesh_data()->get_position_4f(k));
    return all;
}

void expect_same_positions(const std::vector<vec4>& actual, const std::vector<vec4>& expected)
{
    // Stopping here on a size mismatch keeps the loop from reading past the end of the shorter
    // list. The assertion ends this helper only, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k)
        EXPECT_TRUE(vectors_near(actual[k], expected[k])) << "vertex " << k;
}

void expect_flat(Mesh& mesh, float height)
{
    // Without this check a mesh with no vertices would pass, since the loop would have nothing to
    // compare.
    ASSERT_GT(mesh.get_num_vertices(nullptr), 0u);
    for (const vec4& p : positions(mesh))
        EXPECT_EQ(p.y, height);
}

// The second build has no texture to read, so it can match the first only if the terrain keeps its
// own heights.
TEST(MeshGeneratorsTest, ATerrainWhoseTextureWasKilledRebuildsToTheSameHeights)
{
    Owned<MeshTerrain> terrain = make<MeshTerrain>();
    Owned<Texture> texture = height_texture(5, 5, vyk::PIXEL_FORMAT_RGB_U8, level_texel);
    terrain->set_build_params(texture.get(), 4, 5, 2, -1);
    ASSERT_TRUE(terrain->build(nullptr));
    const std::vector<vec4> before = positions(*terrain);
    // Vertex 1 is column 1 of row 0: x = -2 + 1 = -1, height level(1, 0) = 1, z = -2. Checking it
    // first rules out comparing two grids that are both flat.
    ASSERT_TRUE(vectors_near(before[1], vec4(-1, 1, -2, 1)));

    texture.reset();
    // The parameters are not set again here, so the build has to be requested by hand.
    terrain->update_build_state(true);
    ASSERT_TRUE(terrain->build(nullptr));
    expect_same_positions(positions(*terrain), before);
}

// Scale, size and minimum are the same in both rounds, so a change in height can come from the
// texture alone. The minimum of -1 keeps a flat 0 from being mistaken for the minimum.
TEST(MeshGeneratorsTest, ATerrainGivenAnotherTextureTakesItsHeightsAndNoneOfTheOldOnes)
{
    const MakeTexture white = uniform_texture(2, 255);
    const std::pair<const char*, MakeTexture> next[] = {
        {"a black texture", uniform_texture(2, 0)},
        {"no texture", nullptr},
        {"an 8-bit RGBA texture", [] {
             // The pixels are left unfilled, because the format by itself is enough for the
             // texture to give no heights.
             Owned<Texture> texture = make<Texture>();
             EXPECT_TRUE(texture->create_2d(2, 2, vyk::PIXEL_FORMAT_RGBA_U8, true));
             return texture;
         }}};
    for (const auto& row : next) {
        SCOPED_TRACE(row.first);
        Owned<MeshTerrain> terrain = make<MeshTerrain>();
        // The temporary texture lives until the end of this statement, so it is gone before the
        // build that follows.
        terrain->set_build_params(white().get(), 1, 4, 1, -1);
        ASSERT_TRUE(terrain->build(nullptr));
        // Heights of 4 have to be there first; otherwise the zeros expected below would not show
        // that old heights were dropped.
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
    // This image holds 4 * 4 = 16 bytes, whereas three bytes a texel would take 48. It is made
    // before the cube map because its size and pixels are the ones that remain visible afterwards.
    EXPECT_TRUE(texture->create_2d(4, 4, vyk::PIXEL_FORMAT_R_U8, true));
    EXPECT_TRUE(texture->create_cubemap(4, vyk::PIXEL_FORMAT_RGB_U8, true));
    // These checks pin down the trap itself: format, size and pixel pointer each look usable on
    // their own. If the texture class stopped answering this way, the row would no longer test
    // what it is meant to.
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
        // White would lift the terrain to its scale if it were read, so a flat result shows that
        // it was not. Three bytes a texel fill 48 of the 64 bytes of a 4 x 4 RGBA image, and a
        // texture that returns no 8-bit pointer is left as it is.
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
        // Called directly, the loader reports failure. Through set_build_params the same texture
        // still counts as success, because the terrain can be built flat.
        EXPECT_FALSE(terrain->init_terrain_buffer(texture.get()));
        // With a minimum of -2, a height of 0 is the fallback value and not the minimum.
        EXPECT_TRUE(terrain->set_build_params(texture.get(), 2, 5, 1, -2));
        ASSERT_TRUE(terrain->build(nullptr));
        expect_flat(*terrain, 0.0f);
        const std::string warning = "Mesh ground::" + std::to_string(terrain->getid()) +
                                    " - terrain heights are 0: texture hills is not a square "
                                    "8-bit RGB or BGR image with pixels.";
        // One warning comes from the direct call and one from set_build_params. The build adds
        // none, since it does not look at the texture again.
        EXPECT_EQ(capture.count(warning), 2u);
    }

    // Without a texture the terrain is flat as well, which is no fault.
    LogCapture capture;
    Owned<MeshTerrain> terrain = make<MeshTerrain>();
    // A null texture also returns false, so the result alone does not separate it from an unusable
    // one; the log does.
    EXPECT_FALSE(terrain->init_terrain_buffer(nullptr));
    // The minimum applies to a flat terrain too, so its height of 0 is raised to 0.5.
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
    // Loading the heights is enough for elevation to work: this test sets no build parameters and
    // builds nothing.
    ASSERT_TRUE(terrain->init_terrain_buffer(texture.get()));
    struct Row {
        int column;
        int row;
        // As a float, an n of 0 makes the division yield infinity or NaN instead of an integer
        // division by zero.
        float n;
        float height;
    };
    // With three texels a side, the texel is column * 2 / n, truncated and kept within 0 to 2.
    // Column 3 of 4 gives 1.5 and so texel 1, which in row 0 holds 40. Column 9 gives 4.5, is held
    // at 2, and reads 60.
    const Row rows[] = {
        {0, 0, 4, 20},  {4, 4, 4, 180}, {3, 1, 4, 40},  {-3, 0, 4, 20},
        {9, 0, 4, 60},  {0, 9, 4, 140}, {-1, 9, 4, 140},
        // No grid at all: one over zero is past the last texel, zero over zero before the first.
        {1, 1, 0, 180}, {0, 0, 0, 20},  {-1, 0, 0, 20},
    };
    // A height scale of 255 cancels the division by 255, so the expected height is the byte stored
    // in the texel.
    for (const Row& r : rows)
        EXPECT_NEAR(terrain->elevation(r.column, r.row, r.n, 255), r.height, 1e-3f)
            << "column " << r.column << ", row " << r.row << ", n " << r.n;

    EXPECT_TRUE(terrain->_cleanup(nullptr));
    // The same sample gave 180 before the clean-up, so 0 shows that the heights have been let go.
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
             // A good build first leaves 9 vertices in the mesh. The zero counts checked below
             // then show that a failed build also removes earlier geometry.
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
        // Capturing starts after the steps, so that the message counted below can come from the
        // failing build alone.
        LogCapture capture;
        EXPECT_FALSE(terrain->build(nullptr));
        // The build state is false after a failed build as well, so success has to be read from
        // the return value of build.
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
    // Vertices number (n + 1)². For 32768 that still fits an int, but the 2n² = 2^31 faces do not.
    // 46341 is the first n whose n² exceeds an int. For INT_MAX, n + 1 is already 2^31 and its
    // square 2^62 would wrap to 0 in 32 bits.
    const Row rows[] = {
        // 8,192² is one vertex past what a mesh holds.
        {8191, "(bad alloc - 67108864 vertices required). A mesh holds at most 67108863 "
               "vertices."},
        {32768, "vertices memory allocation failed (bad alloc - 1073807361 vertices required)."},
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
        // The messages are fragments of longer log lines, so each line is searched for them
        // instead of being compared whole.
        bool logged = false;
        for (const std::string& line : capture.lines())
            logged = logged || line.find(row.message) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST(MeshGeneratorsTest, ATerrainWithoutDataFailsItsBuild)
{
    // A mesh created with a vertex format other than the standard one has no data object. The
    // resolution of 2 is valid, so the failure has to come from the missing data.
    Owned<MeshTerrain> terrain = make<MeshTerrain>(static_cast<vyk::VERTEX_FORMAT>(1));
    terrain->set_build_params(nullptr, 2, 1, 1, 0);
    EXPECT_FALSE(terrain->build(nullptr));
    EXPECT_FALSE(terrain->get_build_state());
    EXPECT_EQ(terrain->get_num_vertices(nullptr), 0u);
}

}  // namespace
