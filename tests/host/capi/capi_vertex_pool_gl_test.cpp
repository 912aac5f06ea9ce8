// Vertex pools made and drawn through the script API on a real headless window, read back: a
// script's draw range past the points draws only the points there are, records written through
// the mapped vertex buffer reach the next draw, and the points go to a GPU buffer and back.
#include "host/capi/capi_vertex_pool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/gpu/buffer_object_usage.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_type.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "host/capi/capi_lookup.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_colour_view_gl.h"

namespace {

using Spot = std::pair<int, int>;

const hosttest::Pixel WHITE = {255, 255, 255, 255};
// Pixel positions in the window. They differ in both coordinates, so a lit pixel tells which point
// was drawn.
const Spot SPOTS[3] = {{10, 10}, {30, 40}, {50, 20}};

// Each test builds its pool with three_points() and compares the complete set of lit pixels, so a
// stray pixel fails a test just as a missing one does.
class CapiVertexPoolGL : public capitest::ColourViewGL {
protected:
    // Three white points, one on each spot.
    int three_points()
    {
        // The helper returns an id, so it has to use EXPECT: the ASSERT macros return without a
        // value and compile only in void functions.
        int id = 0;
        EXPECT_EQ(QOZ_C_VertexPool_Init(3, false, &id), 1);
        for (unsigned long k = 0; k < 3; ++k) {
            EXPECT_EQ(QOZ_C_VertexPool_SetVertexPosition(id, k, ndc(SPOTS[k].first),
                                                         ndc(SPOTS[k].second), 0, 1),
                      1);
            EXPECT_EQ(QOZ_C_VertexPool_SetVertexColor(id, k, 1, 1, 1, 1), 1);
        }
        return id;
    }

    std::map<Spot, hosttest::Pixel> drawn(int id, int first, int count)
    {
        // Pixels of an earlier draw would otherwise be counted as part of this one.
        clear();
        EXPECT_EQ(QOZ_C_VertexPool_Render(0, id, first, count), 1);
        return lit();
    }
};

std::map<Spot, hosttest::Pixel> white_at(std::vector<Spot> spots)
{
    std::map<Spot, hosttest::Pixel> expected;
    for (const Spot& s : spots)
        expected[s] = WHITE;
    return expected;
}

TEST_F(CapiVertexPoolGL, ARangePastThePointsDrawsOnlyThePointsThereAre)
{
    const int id = three_points();
    // A negative first point is taken as 0 and the count is kept: -2 with 3 lights all three,
    // where cutting the range -2 to 0 would leave only the first. Ranges that hold no point still
    // make the render call answer 1, as drawn() checks.
    const struct {
        const char* what;
        int first;
        int count;
        std::vector<Spot> lit;
    } cases[] = {
        {"the whole pool", 0, 3, {SPOTS[0], SPOTS[1], SPOTS[2]}},
        {"a count far past the pool", 0, 100000, {SPOTS[0], SPOTS[1], SPOTS[2]}},
        {"from the second point on, far past", 1, 1000, {SPOTS[1], SPOTS[2]}},
        {"the last point only", 2, 1, {SPOTS[2]}},
        {"a first point past the pool", 5, 3, {}},
        {"a negative count", 0, -1, {}},
        {"a negative first point", -2, 3, {SPOTS[0], SPOTS[1], SPOTS[2]}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawn(id, c.first, c.count), white_at(c.lit)) << c.what;
}

TEST_F(CapiVertexPoolGL, RecordsWrittenThroughTheMappingReachTheNextDraw)
{
    const int id = three_points();
    // The first draw puts all three records in the vertex buffer. Only record 0 is rewritten
    // below, and the other two must still be there for the last draw.
    ASSERT_EQ(drawn(id, 0, 3).size(), 3u) << "uploaded by the first draw";
    ASSERT_EQ(qoz_vertex_pool_map_vb(0, id), 1);
    const Spot moved = {40, 50};
    ASSERT_EQ(qoz_vertex_pool_vb_set_position(0, id, 0, ndc(moved.first), ndc(moved.second), 0, 1), 1);
    ASSERT_EQ(qoz_vertex_pool_vb_set_color(0, id, 0, 1, 0, 0, 1), 1);
    EXPECT_EQ(qoz_vertex_pool_vb_set_color(0, id, 3, 1, 0, 0, 1), 0) << "the pool's size";
    // The buffer is unmapped before the next draw, as OpenGL does not draw from a buffer that is
    // mapped in the ordinary way.
    ASSERT_EQ(qoz_vertex_pool_unmap_vb(0, id), 1);

    std::map<Spot, hosttest::Pixel> expected = white_at({SPOTS[1], SPOTS[2]});
    expected[moved] = {255, 0, 0, 255};
    EXPECT_EQ(drawn(id, 0, 3), expected);
    float out[4] = {};
    ASSERT_EQ(qoz_vertex_pool_get_vertex_position(id, 0, out), 1);
    // The mapping changes the GPU copy only; the pool's points in memory are separate, so the
    // getter still returns the old position.
    EXPECT_EQ(out[0], ndc(SPOTS[0].first)) << "the pool's own point stays where it was";
}

TEST_F(CapiVertexPoolGL, ThePointsGoToAGpuBufferOfTheWindowAndComeBack)
{
    const int id = three_points();
    vyk::VertexPool* pool = qoz::capi::node_as<vyk::VertexPool>(0, id, vyk::NODE_TYPE_VERTEX_POOL);
    ASSERT_NE(pool, nullptr);
    vyk::Renderer* renderer = window->get_renderer();
    // The size in bytes of all the pool's vertices, which a buffer must hold to take them; half of
    // it makes the refused case.
    const unsigned int image = pool->get_vertex_pool_data()->get_total_vertex_buffer_size();
    auto* buffer = new vyk::GpuBuffer;
    auto* small = new vyk::GpuBuffer;
    ASSERT_TRUE(buffer->alloc(renderer, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                              vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY, image, nullptr));
    ASSERT_TRUE(small->alloc(renderer, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY, image / 2, nullptr));
    // The script functions find a buffer by its id, so both have to be nodes of the window before
    // they are used.
    ASSERT_TRUE(window->add_VYK_node(buffer));
    ASSERT_TRUE(window->add_VYK_node(small));

    EXPECT_EQ(qoz_vertex_pool_vertices_to_gpu_buffer(0, id, small->getid()), 0) << "too small";
    EXPECT_EQ(qoz_vertex_pool_vertices_to_gpu_buffer(0, id, id), 0) << "a pool is no buffer";
    ASSERT_EQ(qoz_vertex_pool_vertices_to_gpu_buffer(0, id, buffer->getid()), 1);
    // Point 1 is moved after the copy, so reading back has something to undo; without this a call
    // that does nothing would pass too.
    ASSERT_EQ(QOZ_C_VertexPool_SetVertexPosition(id, 1, 0.5f, 0.5f, 0, 1), 1);
    ASSERT_EQ(qoz_vertex_pool_vertices_from_gpu_buffer(0, id, buffer->getid()), 1);
    float out[4] = {};
    ASSERT_EQ(qoz_vertex_pool_get_vertex_position(id, 1, out), 1);
    EXPECT_EQ((std::vector<float>(out, out + 2)),
              (std::vector<float>{ndc(SPOTS[1].first), ndc(SPOTS[1].second)}));
    EXPECT_EQ(drawn(id, 0, 3), white_at({SPOTS[0], SPOTS[1], SPOTS[2]}));

    for (vyk::GpuBuffer* made : {buffer, small}) {
        // The window lets go of the node first, so that it no longer lists a buffer that is being
        // freed. Freeing needs the renderer, so it happens here, while the window is still open.
        window->remove_VYK_node(made);
        made->free(renderer);
        made->release(renderer, nullptr);
    }
}

}  // namespace
