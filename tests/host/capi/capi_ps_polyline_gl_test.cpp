// Particle systems and polylines made and drawn through the script API on a real headless
// window, read back: live particles light where they were spawned and dead ones nothing, a
// polyline's draw range past its vertices draws the segments there are, and a wide line whose
// points come without a colour is white and as wide as it was made.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "host/capi/capi_object.h"
#include "host/capi/capi_polyline.h"
#include "host/capi/capi_ps.h"
#include "tests/host/capi/capi_colour_view_gl.h"

namespace capi_ps_polyline_gl_test {

namespace {

using Spot = std::pair<int, int>;

// Turns pixel positions into API coordinates with ndc(), draws them in window 0 and checks lit(),
// a map from pixel to the colour read back. Each test follows the same path: a creator returns 1
// and writes an id, setters fill in the object by that id, a render call draws it, and the map is
// compared with the pixels the geometry should reach. Where one test draws more than once, clear()
// comes before the next draw, so that pixels of the earlier draw cannot pass for new ones.
const hosttest::Pixel WHITE = {255, 255, 255, 255};
const hosttest::Pixel GREEN = {0, 255, 0, 255};

class CapiPsPolylineGL : public capitest::ColourViewGL {};

TEST_F(CapiPsPolylineGL, LiveParticlesDrawWhereTheyWereSpawnedAndDeadOnesNot)
{
    int system = 0;
    int emitter = 0;
    ASSERT_EQ(qoz_ps_create(0, &system, 8, 1.0f), 1);
    ASSERT_EQ(qoz_ps_create_emitter_point(0, system, &emitter), 1);
    const Spot spot = {40, 20};
    // The same point is passed as both minimum and maximum, and direction and speed are zero, so
    // there is no spread or movement: every particle lands on the one pixel expected below.
    float at[3] = {ndc(spot.first), ndc(spot.second), 0};
    float still[3] = {0, 0, 0};
    ASSERT_EQ(qoz_ps_emitter_set_spawn_positions(0, emitter, at, at), 1);
    ASSERT_EQ(qoz_ps_emitter_set_spawn_directions(0, emitter, still, still), 1);
    ASSERT_EQ(qoz_ps_emitter_set_particle_rate_and_speed(0, emitter, 4.0f, 0.0f), 1);

    // A rate of 4 a second over half a second spawns 4 x 0.5 = 2 particles, well within the pool
    // of 8.
    ASSERT_EQ(qoz_ps_process_particle_emitters(0, system, 0.5f), 1);
    unsigned long alive = 0;
    ASSERT_EQ(qoz_ps_get_num_alive_particles(0, system, &alive), 1);
    ASSERT_EQ(alive, 2u);
    ASSERT_EQ(qoz_ps_render_particles(0, system), 1);
    EXPECT_EQ(lit(), (std::map<Spot, hosttest::Pixel>{{spot, WHITE}}));

    // The system was made with a lifetime of 1, so ageing by a full 1.0 uses up what both
    // particles have left.
    ASSERT_EQ(qoz_ps_update_particles_lifetime(0, system, 1.0f), 1);
    ASSERT_EQ(qoz_ps_get_num_alive_particles(0, system, &alive), 1);
    ASSERT_EQ(alive, 0u);
    clear();
    ASSERT_EQ(qoz_ps_render_particles(0, system), 1);
    EXPECT_TRUE(lit().empty()) << "dead particles draw nothing";
}

// Three vertices along the row y = 20 from x = 8 to x = 56, drawn as a strip in green.
TEST_F(CapiPsPolylineGL, ADrawRangePastTheVerticesDrawsTheSegmentsThereAre)
{
    int line = 0;
    ASSERT_EQ(qoz_polyline_create_v2(0, &line, 3, 1), 1);
    const int row = 20;
    const int xs[3] = {8, 32, 56};
    for (unsigned long k = 0; k < 3; ++k) {
        ASSERT_EQ(qoz_polyline_set_vertex_position(line, k, ndc(xs[k]), ndc(row), 0, 1), 1);
        ASSERT_EQ(qoz_polyline_set_vertex_color(line, k, 0, 1, 0, 1), 1);
    }
    const struct {
        const char* what;
        int first;
        int count;
        int from;
        int to;
    } cases[] = {
        {"the whole strip", 0, 3, 8, 56},
        {"a count far past the vertices", 0, 100000, 8, 56},
        {"from the second vertex, far past", 1, 1000, 32, 56},
    };
    // The range set in one round replaces that of the round before, so one line serves all three
    // cases.
    for (const auto& c : cases) {
        clear();
        ASSERT_EQ(qoz_polyline_set_vertex_draw_range(line, c.first, c.count), 1);
        ASSERT_EQ(qoz_object_render(0, line), 1);
        const std::map<Spot, hosttest::Pixel> drawn = lit();
        for (const auto& entry : drawn) {
            EXPECT_EQ(entry.first.second, row) << c.what << ": only the row is lit";
            EXPECT_EQ(entry.second, GREEN) << c.what;
        }
        // The loop above passes on an empty map, so these probes prove that something was drawn.
        // They stay a pixel inside the ends, where rasterising an end point could go either way.
        // For the third case 33 and 55 must be lit and 30 dark, which shows the segment from 8 to
        // 32 was skipped.
        EXPECT_EQ(drawn.count({c.from + 1, row}), 1u) << c.what;
        EXPECT_EQ(drawn.count({c.to - 1, row}), 1u) << c.what;
        EXPECT_EQ(drawn.count({c.from - 2, row}), 0u) << c.what;
    }
}

TEST_F(CapiPsPolylineGL, AWideLineOfPointsWithoutAColourIsWhiteAndItsWidthAcross)
{
    int line = 0;
    ASSERT_EQ(qoz_polyline_wideline_create(0, &line, 8, 2.0f), 1);
    // The line is made 2 wide and changed to 6 before any point is added, so the width measured
    // below has to come from this setter.
    ASSERT_EQ(qoz_polyline_wideline_set_line_width(line, 6.0f), 1);
    const int row = 32;
    int index = 99;
    for (int x : {8, 24, 40, 56}) {
        float point[4] = {ndc(x), ndc(row), 0, 1};
        ASSERT_EQ(qoz_polyline_wideline_add_point(line, point, nullptr, &index), 1);
        if (x == 8) {
            EXPECT_EQ(index, -1) << "the first point only starts the line";
        }
    }
    ASSERT_EQ(qoz_object_render(0, line), 1);
    const std::map<Spot, hosttest::Pixel> drawn = lit();
    // Without this the colour loop would pass on a picture with nothing in it.
    ASSERT_FALSE(drawn.empty());
    for (const auto& entry : drawn)
        EXPECT_EQ(entry.second, WHITE) << entry.first.first << ", " << entry.first.second;
    // Both columns lie between two points, 16 in the stretch from 8 to 24 and 44 in that from 40
    // to 56. The lit pixels of the column are counted, and one either way of the width 6 is
    // allowed for rasterising.
    for (int x : {16, 44}) {
        int across = 0;
        for (int y = 0; y < VIEW; ++y)
            across += static_cast<int>(drawn.count({x, y}));
        EXPECT_GE(across, 5) << "at x = " << x;
        EXPECT_LE(across, 7) << "at x = " << x;
    }
}

}  // namespace

}  // namespace capi_ps_polyline_gl_test
