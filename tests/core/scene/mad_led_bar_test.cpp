// LED bars: points placed along the bar, a strip whose segment columns show the LEDs, colours
// reaching each form, allocations that fail leaving no LEDs and nothing drawn, and the two forms
// cleaned with the renderer and destroyed exactly once however the bar ends.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/node.h"
#include "core/foundation/node_type.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "core/mesh/mesh_data.h"
#include "core/mesh/mesh_plane.h"
#include "core/scene/mad_led_bar.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace mad_led_bar_test {

namespace {

using vyk::MadLedBar;
using vyk::MeshPlane;
using vyk::RecordingRenderer;
using vyk::vec3;
using vyk::vec4;
using vyk::VertexPool;

const vec4 WHITE(1, 1, 1, 1);
const vec4 RED(1, 0, 0, 1);
// Half alpha, unlike the other colours, so that a lost or defaulted fourth component shows.
const vec4 GREEN(0, 1, 0, 0.5f);
// The normal expected of each vertex in both forms; w is 0 because it is a direction, while
// positions carry w = 1.
const vec4 UP(0, 1, 0, 0);

// Far beyond any address space: the pool's sizes overflow before memory is asked for.
const unsigned long POOL_TOO_LARGE = 1ul << 60;

::testing::AssertionResult same(const vec4& actual, const vec4& expected)
{
    // An absolute tolerance, because positions are built from float steps and may differ in the
    // last bits. A NaN component fails too, since every comparison with NaN is false.
    const float eps = 1e-5f;
    if (std::fabs(actual.x - expected.x) < eps && std::fabs(actual.y - expected.y) < eps &&
        std::fabs(actual.z - expected.z) < eps && std::fabs(actual.w - expected.w) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ") is not (" << expected.x << ", " << expected.y
                                         << ", " << expected.z << ", " << expected.w << ")";
}

// Returns the first child whose type is exactly the one asked for, which is what makes the
// static_cast valid: Form and type must name the same class. The result is null when that form was
// never made or has left the child list, so tests that need it after a release fetch it before.
template <class Form>
Form* child_of_type(MadLedBar& bar, vyk::NODE_TYPE type)
{
    for (unsigned long i = 0; i < bar.get_num_children(); ++i)
        if (bar.get_child(i)->get_type() == type)
            return static_cast<Form*>(bar.get_child(i));
    return nullptr;
}

VertexPool* pool_of(MadLedBar& bar) { return child_of_type<VertexPool>(bar, vyk::NODE_TYPE_VERTEX_POOL); }
MeshPlane* plane_of(MadLedBar& bar) { return child_of_type<MeshPlane>(bar, vyk::NODE_TYPE_MESH_PLANE); }

// The text the recorder writes for a core passed as an argument, used to tell the calls of one
// form from those of the other. The overloads for pool and plane read the core through the node,
// so take the text while the node is alive.
std::string core_text(vyk::GeometryCore* core) { return RecordingRenderer::arg_text(core); }
std::string core_text(VertexPool* pool) { return core_text(pool->get_vertex_pool_data()); }
std::string core_text(MeshPlane* plane) { return core_text(plane->get_mesh_data()); }

// Calls of the operation naming that core.
size_t calls_naming(const RecordingRenderer& renderer, const char* operation, const std::string& core)
{
    // Only the first argument is compared, and calls without arguments are skipped before args[0]
    // is read.
    size_t n = 0;
    for (const vyk::RendererCall& call : renderer.calls_of(operation))
        n += !call.args.empty() && call.args[0] == core ? 1 : 0;
    return n;
}

// Counts draws of one form's core, so that two forms drawn in the same render can be checked
// apart.
size_t draws_of(const RecordingRenderer& renderer, const std::string& core)
{
    return calls_naming(renderer, "vertex_buffer_gcore_draw", core);
}

// ---- A new bar ----

TEST(MadLedBarTest, ANewBarIsAnObjectWithoutLedsOrChildrenThatDrawsNothing)
{
    RecordingRenderer renderer;
    MadLedBar bar;
    EXPECT_EQ(bar.get_type(), vyk::NODE_TYPE_MAD_LED_BAR);
    EXPECT_TRUE(bar.is_type_of(vyk::NODE_TYPE_OBJECT));
    EXPECT_EQ(bar.get_num_children(), 0u);
    EXPECT_EQ(bar.get_num_leds(), 0u);
    EXPECT_EQ(bar.get_num_vertices(nullptr), 0u);
    EXPECT_EQ(bar.get_vertex(0), nullptr);
    // There is no LED 0 and no form to colour yet; the call must simply do nothing.
    bar.set_led_color(0, RED);
    bar.render(&renderer, nullptr);
    EXPECT_TRUE(renderer.calls().empty());
}

// ---- Point form ----

TEST(MadLedBarTest, ThePointFormPlacesWhiteLedsFromTheStartToOneStepShortOfTheEnd)
{
    // The expected positions are start + i * (end - start) / count, so the end itself holds no
    // LED. On the slant the step is (0, -4, 4) / 4 = (0, -1, 1), which puts the last of the four
    // at (1, -1, 6) and not at (1, -2, 7).
    struct Case {
        const char* name;
        vec3 start, end;
        unsigned long count;
        std::vector<vec4> positions;
    };
    const Case cases[] = {
        {"ten along x", {0, 0, 0}, {10, 0, 0}, 10,
         {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1},
          {5, 0, 0, 1}, {6, 0, 0, 1}, {7, 0, 0, 1}, {8, 0, 0, 1}, {9, 0, 0, 1}}},
        {"four on a slant", {1, 2, 3}, {1, -2, 7}, 4, {{1, 2, 3, 1}, {1, 1, 4, 1}, {1, 0, 5, 1}, {1, -1, 6, 1}}},
        {"one on the start", {-4, 0, 0}, {4, 0, 0}, 1, {{-4, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadLedBar bar;
        ASSERT_TRUE(bar.initialize(c.start, c.end, c.count));
        EXPECT_EQ(bar.get_num_leds(), c.count);
        EXPECT_EQ(bar.get_num_vertices(nullptr), c.count);
        ASSERT_EQ(bar.get_num_children(), 1u);
        VertexPool* pool = pool_of(bar);
        ASSERT_NE(pool, nullptr);
        // The pool hangs below the bar as an ordinary child, which is how pool_of finds it.
        EXPECT_EQ(pool->get_parent(), &bar);
        EXPECT_EQ(pool->get_pool_size(), c.count);
        for (unsigned long i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(same(pool->get_vertex_position(i), c.positions[i]));
            EXPECT_TRUE(same(pool->get_vertex_color(i), WHITE));
            EXPECT_TRUE(same(pool->get_vertex_normal(i), UP));
            EXPECT_EQ(bar.get_vertex(i), pool->get_vertex(i)) << "the pool's record";
        }
    }
}

TEST(MadLedBarTest, ASecondPointFormReusesThePoolWithTheNewCountAllWhiteAgain)
{
    MadLedBar bar;
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(10, 0, 0), 10));
    VertexPool* pool = pool_of(bar);
    bar.set_led_color(3, RED);
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(0, 0, 6), 3));
    EXPECT_EQ(bar.get_num_children(), 1u);
    // The same pointer as before: the pool node is resized and refilled, not replaced or joined by
    // a second one.
    EXPECT_EQ(pool_of(bar), pool);
    EXPECT_EQ(bar.get_num_leds(), 3u);
    EXPECT_EQ(pool->get_pool_size(), 3u);
    // The new step is 6 / 3 = 2 along z, so LED 2 sits at z = 4. The old points along x must be
    // gone.
    EXPECT_TRUE(same(pool->get_vertex_position(2), vec4(0, 0, 4, 1)));
    for (unsigned long i = 0; i < 3; ++i)
        EXPECT_TRUE(same(pool->get_vertex_color(i), WHITE));
}

// ---- Strip form ----

TEST(MadLedBarTest, TheStripIsAsLongAsTheBarAndCentredOnItsOriginWhereverTheEndsAre)
{
    // Start and end only give the strip its length, here the distance between them: (100, 50, 0)
    // to (103, 54, 0) is (3, 4, 0), so 5. Neither the place nor the direction of the ends reaches
    // the plane's vertices.
    struct Case {
        const char* name;
        vec3 start, end;
        unsigned long count;
        float width;
        float length;
    };
    const Case cases[] = {
        {"along x", {0, 0, 0}, {10, 0, 0}, 5, 2.0f, 10.0f},
        {"away from the origin", {100, 50, 0}, {103, 54, 0}, 3, 1.0f, 5.0f},
        {"backwards", {4, 0, 0}, {-4, 0, 0}, 8, 0.5f, 8.0f},
        {"one LED", {0, 0, 0}, {0, 0, 1}, 1, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadLedBar bar;
        ASSERT_TRUE(bar.initialize(c.start, c.end, c.count, c.width));
        MeshPlane* plane = plane_of(bar);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(bar.get_num_children(), 1u);
        // Neighbouring segments share their edge, so count segments need count + 1 columns, and
        // the strip has two rows of them.
        const unsigned long row = c.count + 1;
        ASSERT_EQ(plane->get_num_vertices(nullptr), 2 * row);
        EXPECT_EQ(bar.get_num_vertices(nullptr), c.count) << "the LEDs, not the plane's vertices";
        EXPECT_EQ(bar.get_num_leds(), c.count);
        EXPECT_NE(plane->get_mesh_data()->get_vertex_ptr(), nullptr) << "interleaved vertices";
        const float step = c.length / static_cast<float>(c.count);
        for (unsigned long k = 0; k < 2 * row; ++k) {
            SCOPED_TRACE(k);
            // k % row is the column and k < row picks the row at negative z. With five LEDs,
            // length 10 and width 2, row is 6 and step 2, so vertex 7 is column 1 of the second
            // row: x = -5 + 2 = -3, z = 1.
            const float x = -c.length / 2 + step * static_cast<float>(k % row);
            const float z = k < row ? -c.width / 2 : c.width / 2;
            EXPECT_TRUE(same(plane->get_vertex_position(k), vec4(x, 0, z, 1)));
            EXPECT_TRUE(same(plane->get_vertex_color(k), WHITE));
            EXPECT_TRUE(same(plane->get_vertex_normal(k), UP));
        }
        // With only a strip, get_vertex hands out the plane vertex of the same index, in the first
        // row. That is the near column of the segment, not the far one that set_led_color writes.
        for (unsigned long i = 0; i < c.count; ++i)
            EXPECT_EQ(bar.get_vertex(i), plane->get_vertex(i)) << "plane vertex " << i;
    }
}

// LED i owns column i + 1 in both rows, that is vertices i + 1 and i + 1 + (count + 1). With four
// LEDs a row has five vertices, so LED 0 colours 1 and 6, and LED 3 colours 4 and 9. Column 0
// belongs to no LED and stays white.
TEST(MadLedBarTest, AnLedColoursTheFarColumnOfItsSegmentInBothRowsOfTheStrip)
{
    const unsigned long count = 4;
    MadLedBar bar;
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(8, 0, 0), count, 1.0f));
    MeshPlane* plane = plane_of(bar);
    bar.set_led_color(0, RED);
    bar.set_led_color(3, GREEN.x, GREEN.y, GREEN.z, GREEN.w);
    // One past the last LED. Without a range check the same sum would give vertices 5 and 10: the
    // first of the second row, which the loop expects white, and one beyond the plane's ten.
    bar.set_led_color(count, 0, 0, 1, 1);
    for (unsigned long k = 0; k < 2 * (count + 1); ++k) {
        SCOPED_TRACE(k);
        vec4 expected = WHITE;
        if (k == 1 || k == count + 2)
            expected = RED;
        if (k == 4 || k == count + 5)
            expected = GREEN;
        EXPECT_TRUE(same(plane->get_vertex_color(k), expected));
    }
    // The vertex of the LED's index, not the coloured one.
    EXPECT_TRUE(same(bar.get_vertex_v2(0).color, WHITE));
    EXPECT_TRUE(same(bar.get_vertex_v2(0).position, plane->get_vertex_position(0)));
}

// ---- Both forms ----

TEST(MadLedBarTest, BothFormsDrawAndTakeEachLedColour)
{
    RecordingRenderer renderer;
    MadLedBar bar;
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(3, 0, 0), 3));
    // The overload with a width makes the strip beside the points instead of replacing them, so
    // the bar now has two children and each LED has two places to colour.
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(3, 0, 0), 3, 1.0f));
    EXPECT_EQ(bar.get_num_children(), 2u);
    VertexPool* pool = pool_of(bar);
    MeshPlane* plane = plane_of(bar);
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(plane, nullptr);
    // Three LEDs, not the three points plus the eight vertices of the strip.
    EXPECT_EQ(bar.get_num_vertices(nullptr), 3u);

    // One call must reach both forms: pool vertex 1, and in the strip, with rows of four, vertices
    // 2 and 2 + 4 = 6.
    bar.set_led_color(1, RED);
    EXPECT_TRUE(same(pool->get_vertex_color(1), RED));
    EXPECT_TRUE(same(plane->get_vertex_color(2), RED));
    EXPECT_TRUE(same(plane->get_vertex_color(6), RED));
    // With both forms present the two getters prefer different ones: get_vertex returns the pool's
    // record, while get_vertex_v2 ends with the plane's data. The positions tell them apart, as
    // point 1 lies at x = 1 and plane vertex 1 at x = -0.5.
    EXPECT_EQ(bar.get_vertex(1), pool->get_vertex(1)) << "the pool's record first";
    EXPECT_TRUE(same(bar.get_vertex_v2(1).position, plane->get_vertex_position(1))) << "the plane's copy last";
    EXPECT_TRUE(same(bar.get_vertex_v2(3).position, vec4())) << "past the LEDs: a default record";
    EXPECT_EQ(bar.get_vertex(3), nullptr);

    // The bar's own drawing hook has to draw both forms by itself, once each.
    bar._render(&renderer);
    EXPECT_EQ(draws_of(renderer, core_text(pool)), 1u);
    EXPECT_EQ(draws_of(renderer, core_text(plane)), 1u);

    // The flag asks for the old rendering states, so false switches generic vertex attributes on,
    // and true switches them off. The bar must pass the change on to both forms, or one of them
    // would draw with the other setting.
    bar.set_opengl_2_3_rendering_states(false, nullptr);
    EXPECT_TRUE(pool->get_use_generic_vertex_attribs_state());
    EXPECT_TRUE(plane->get_use_generic_vertex_attribs_state());
    EXPECT_TRUE(bar.get_use_generic_vertex_attribs_state());
    bar.set_opengl_2_3_rendering_states(true, nullptr);
    EXPECT_FALSE(pool->get_use_generic_vertex_attribs_state());
    EXPECT_FALSE(plane->get_use_generic_vertex_attribs_state());
    EXPECT_FALSE(bar.get_use_generic_vertex_attribs_state());
}

// A point form made after a shorter strip leaves the strip's rows as they are: LEDs past the
// strip's segments colour no vertex of it.
TEST(MadLedBarTest, LedsPastTheStripsSegmentsLeaveItsVerticesAlone)
{
    MadLedBar bar;
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(2, 0, 0), 2, 1.0f));
    // The LED count rises to five while the strip still has two segments, hence three columns and
    // six vertices.
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(5, 0, 0), 5));
    MeshPlane* plane = plane_of(bar);
    // LEDs 0 and 1 own vertices 1, 4 and 2, 5. By the same sum LED 2 would hit vertex 3, the start
    // of the second row, and vertex 6, past the end, so the strip needs a limit of its own besides
    // the LED count.
    for (unsigned long i = 0; i < 5; ++i)
        bar.set_led_color(i, i < 2 ? RED : GREEN);
    for (unsigned long k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const bool owned = k == 1 || k == 2 || k == 4 || k == 5;
        EXPECT_TRUE(same(plane->get_vertex_color(k), owned ? RED : WHITE));
    }
    // The points do have an LED 4, so its colour must arrive there although the strip ignores it.
    EXPECT_TRUE(same(pool_of(bar)->get_vertex_color(4), GREEN));
}

// ---- No LEDs ----

TEST(MadLedBarTest, ABarLeftWithoutLedsDrawsNothingEvenAsItsChildren)
{
    // The forms answer a count of zero differently: the point form returns false and the strip
    // form true. Both leave the bar without LEDs, and after that the two are treated alike.
    struct Case {
        const char* name;
        std::function<void(MadLedBar&)> before;
        std::function<bool(MadLedBar&)> initialize;
        bool answer;
    };
    const vec3 start(0, 0, 0);
    const vec3 end(4, 0, 0);
    const Case cases[] = {
        {"no points", [](MadLedBar&) {}, [&](MadLedBar& b) { return b.initialize(start, end, 0); }, false},
        {"no points after four", [&](MadLedBar& b) { b.initialize(start, end, 4); },
         [&](MadLedBar& b) { return b.initialize(start, end, 0); }, false},
        {"no strip segments after four", [&](MadLedBar& b) { b.initialize(start, end, 4, 1.0f); },
         [&](MadLedBar& b) { return b.initialize(start, end, 0, 1.0f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RecordingRenderer renderer;
        MadLedBar bar;
        // Cases with four earlier LEDs leave a form in the child list. Rendering it once and
        // clearing the record means that a later call can only come from that old form being drawn
        // again.
        c.before(bar);
        bar.render(&renderer, nullptr);
        renderer.clear_calls();
        EXPECT_EQ(c.initialize(bar), c.answer);
        EXPECT_EQ(bar.get_num_leds(), 0u);
        bar.render(&renderer, nullptr);
        // The message reads front() of the call list, which is valid because it is evaluated only
        // when the expectation fails, when the list is not empty.
        EXPECT_TRUE(renderer.calls().empty()) << renderer.calls().front().text();
        bar.set_led_color(0, RED);
        EXPECT_EQ(bar.get_vertex(0), nullptr);
    }
}

TEST(MadLedBarTest, AFailedAllocationLeavesNoLedsAndNothingDrawnUntilAnInitializeSucceeds)
{
    const vec3 start(0, 0, 0);
    const vec3 end(4, 0, 0);
    // fail and succeed use the same form, so the retry at the end meets whatever the failure left
    // behind; logged is a piece of the message that must appear.
    struct Case {
        const char* name;
        std::function<bool(MadLedBar&)> fail;
        std::function<bool(MadLedBar&)> succeed;
        std::string logged;
    };
    // A strip of INT_MAX segments needs 2 * (2147483647 + 1) = 4294967296 vertices, one more than
    // 32 bits can hold. A count of 2^32 + 3 would become 3 if it were narrowed to 32 bits, and a
    // strip of three LEDs would be made without complaint, so it must be refused before any
    // narrowing.
    const Case cases[] = {
        {"points past what a vertex pool holds",
         [&](MadLedBar& b) { return b.initialize(start, end, POOL_TOO_LARGE); },
         [&](MadLedBar& b) { return b.initialize(start, end, 4); },
         std::to_string(POOL_TOO_LARGE) + " vertices: more than the 67108863 a pool holds"},
        {"a strip past the plane's vertex count",
         [&](MadLedBar& b) { return b.initialize(start, end, INT_MAX, 1.0f); },
         [&](MadLedBar& b) { return b.initialize(start, end, 4, 1.0f); },
         "vertices memory allocation failed (bad alloc - 4294967296 vertices required)."},
        {"a strip past the plane's segment count",
         [&](MadLedBar& b) { return b.initialize(start, end, (1ul << 32) + 3, 1.0f); },
         [&](MadLedBar& b) { return b.initialize(start, end, 4, 1.0f); },
         "LED bar led - a strip cannot hold 4294967299 LEDs."},
    };
    for (const Case& c : cases) {
        // Each failure is tried on a fresh bar and on one that was already lit and drawn, where
        // old LEDs and buffers could survive it.
        for (bool lit_before : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (lit_before ? ", after four LEDs" : ", first"));
            LogCapture log;
            RecordingRenderer renderer;
            MadLedBar bar;
            // The name is part of the message expected for the refused strip, "LED bar led".
            bar.set_name("led");
            if (lit_before) {
                ASSERT_TRUE(c.succeed(bar));
                bar.render(&renderer, nullptr);
            }
            renderer.clear_calls();

            EXPECT_FALSE(c.fail(bar));
            // Other lines may be logged as well, so one line containing the text is enough.
            bool logged = false;
            for (const std::string& line : log.lines())
                logged = logged || line.find(c.logged) != std::string::npos;
            EXPECT_TRUE(logged) << c.logged;
            EXPECT_EQ(bar.get_num_leds(), 0u);
            EXPECT_EQ(bar.get_num_vertices(nullptr), 0u);
            bar.set_led_color(0, RED);
            EXPECT_EQ(bar.get_vertex(0), nullptr);
            // With no LED the record comes back as a default one rather than with data of the
            // earlier form.
            EXPECT_TRUE(same(bar.get_vertex_v2(0).color, vec4()));
            // Two ways to draw: render as a node, which also visits the children, and the bar's
            // own hook. The failed form must stay silent in both.
            bar.render(&renderer, nullptr);
            bar._render(&renderer);
            EXPECT_TRUE(renderer.calls().empty()) << renderer.calls().front().text();

            ASSERT_TRUE(c.succeed(bar));
            EXPECT_EQ(bar.get_num_leds(), 4u);
            // Neither the failed attempt nor the retry may leave a second child, or the draw count
            // below would be two.
            EXPECT_EQ(bar.get_num_children(), 1u) << "the same form again";
            bar._render(&renderer);
            EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 1u);
        }
    }
}

// ---- End of life ----

struct Ending {
    // One way for a bar to end. end takes over the only reference, and the bar must be gone when
    // it returns.
    const char* name;
    // Ends the bar (holding one reference) with the renderer, or without when it is null.
    std::function<void(MadLedBar*, vyk::Renderer*)> end;
    // False only for plain deletion, which has no renderer to pass, so no buffer kill is expected
    // there.
    bool renderer_given;
};

const Ending ENDINGS[] = {
    {"released", [](MadLedBar* bar, vyk::Renderer* r) { EXPECT_EQ(bar->release(r, nullptr), 0); }, true},
    {"cleaned up, then released",
     [](MadLedBar* bar, vyk::Renderer* r) {
         // The clean-up already gives the forms back, so the release that follows finds no
         // children and must not destroy them a second time.
         EXPECT_TRUE(bar->cleanup(r, nullptr));
         EXPECT_EQ(bar->get_num_children(), 0u);
         EXPECT_EQ(bar->release(r, nullptr), 0);
     },
     true},
    {"cleaned up, then deleted",
     [](MadLedBar* bar, vyk::Renderer* r) {
         // Here the destructor runs on a bar whose forms are gone and must find no stale pointer
         // to them.
         EXPECT_TRUE(bar->cleanup(r, nullptr));
         delete bar;
     },
     true},
    {"cleaned up by its own hook, then killed",
     [](MadLedBar* bar, vyk::Renderer* r) {
         // The hook called alone, without the node's full cleanup around it; kill then goes over
         // the same bar again.
         EXPECT_TRUE(bar->_cleanup(r));
         EXPECT_TRUE(bar->kill(r, nullptr));
     },
     true},
    {"killed", [](MadLedBar* bar, vyk::Renderer* r) { EXPECT_TRUE(bar->kill(r, nullptr)); }, true},
    {"killed with its parent",
     [](MadLedBar* bar, vyk::Renderer* r) {
         auto* parent = new vyk::Object;
         parent->add_child(bar);
         // Drops the test's own reference, which leaves the parent as the only holder, so that the
         // bar ends with it.
         bar->remove_ref();
         EXPECT_TRUE(parent->kill(r, nullptr));
     },
     true},
    {"released with its parent",
     [](MadLedBar* bar, vyk::Renderer* r) {
         auto* parent = new vyk::Object;
         parent->add_child(bar);
         // As above, the parent must be the last holder, otherwise its release would leave the bar
         // alive.
         bar->remove_ref();
         EXPECT_EQ(parent->release(r, nullptr), 0);
     },
     true},
    {"deleted", [](MadLedBar* bar, vyk::Renderer*) { delete bar; }, false},
};

TEST(MadLedBarTest, HoweverTheBarEndsItsFormsAreCleanedWithTheRendererAndDestroyedOnce)
{
    for (const Ending& ending : ENDINGS) {
        SCOPED_TRACE(ending.name);
        RecordingRenderer renderer;
        auto* bar = new MadLedBar;
        // A new node starts without a reference; this is the one that the endings give up.
        bar->add_ref();
        ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(4, 0, 0), 4));
        ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(4, 0, 0), 4, 1.0f));
        // The forms must have been drawn once, or there would be no GPU buffers whose return could
        // be checked.
        bar->render(&renderer, nullptr);
        VertexPool* pool = pool_of(*bar);
        MeshPlane* plane = plane_of(*bar);
        // Taken now because the cores are gone after the ending, when only their texts can still
        // be looked up in the record.
        const std::string pool_core = core_text(pool);
        const std::string plane_core = core_text(plane);
        ASSERT_GT(draws_of(renderer, pool_core), 0u);
        ASSERT_GT(draws_of(renderer, plane_core), 0u);
        renderer.clear_calls();

        ending.end(bar, ending.renderer_given ? &renderer : nullptr);
        // After the ending these pointers may only be passed to is_live, not dereferenced.
        EXPECT_FALSE(vyk::Node::is_live(bar));
        EXPECT_FALSE(vyk::Node::is_live(pool));
        EXPECT_FALSE(vyk::Node::is_live(plane));
        if (ending.renderer_given) {
            // At least one kill for each core: some endings pass over a form more than once, and
            // the count of kills is not what matters here.
            EXPECT_GE(calls_naming(renderer, "vertex_buffer_gcore_kill", pool_core), 1u);
            EXPECT_GE(calls_naming(renderer, "vertex_buffer_gcore_kill", plane_core), 1u);
        }
    }
}

TEST(MadLedBarTest, ACleanedUpBarHasNoFormsAndMakesNewOnesWhenInitializedAgain)
{
    RecordingRenderer renderer;
    MadLedBar bar;
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(4, 0, 0), 4));
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(4, 0, 0), 4, 1.0f));
    VertexPool* pool = pool_of(bar);
    MeshPlane* plane = plane_of(bar);
    EXPECT_TRUE(bar.cleanup(&renderer, nullptr));
    EXPECT_EQ(bar.get_num_children(), 0u);
    EXPECT_FALSE(vyk::Node::is_live(pool));
    EXPECT_FALSE(vyk::Node::is_live(plane));
    // Drops the kills recorded by the clean-up, so that the empty record below speaks only of
    // drawing.
    renderer.clear_calls();
    bar._render(&renderer);
    EXPECT_TRUE(renderer.calls().empty()) << "no form left to draw";

    // Only the point form is asked for, so a single child also shows that the strip did not come
    // back.
    ASSERT_TRUE(bar.initialize(vec3(0, 0, 0), vec3(4, 0, 0), 2));
    ASSERT_EQ(bar.get_num_children(), 1u);
    EXPECT_EQ(pool_of(bar)->get_pool_size(), 2u);
    bar._render(&renderer);
    EXPECT_EQ(draws_of(renderer, core_text(pool_of(bar))), 1u);
}

// A bar that someone else still holds keeps its forms through a release: the release takes
// them out of its child list, but the bar still draws them and gives them back at its end.
TEST(MadLedBarTest, ABarThatOutlivesAReleaseKeepsDrawingItsForms)
{
    RecordingRenderer renderer;
    auto* bar = new MadLedBar;
    bar->add_ref();
    // The second reference stands for the other holder, so the first release returns 1 and must
    // not end the bar.
    bar->add_ref();
    ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(4, 0, 0), 4));
    ASSERT_TRUE(bar->initialize(vec3(0, 0, 0), vec3(4, 0, 0), 4, 1.0f));
    VertexPool* pool = pool_of(*bar);
    MeshPlane* plane = plane_of(*bar);
    EXPECT_EQ(bar->release(&renderer, nullptr), 1);
    EXPECT_EQ(bar->get_num_children(), 0u);
    // An assertion that stops the test, since the pool and plane are dereferenced below and are no
    // longer reachable through the child list.
    ASSERT_TRUE(vyk::Node::is_live(pool));
    ASSERT_TRUE(vyk::Node::is_live(plane));
    // The bar must colour and draw through its own hold on the forms, because the child list is
    // empty now.
    bar->set_led_color(0, RED);
    EXPECT_TRUE(same(pool->get_vertex_color(0), RED));
    renderer.clear_calls();
    bar->_render(&renderer);
    EXPECT_EQ(draws_of(renderer, core_text(pool)), 1u);
    EXPECT_EQ(draws_of(renderer, core_text(plane)), 1u);

    // The last reference goes, and with it the forms, although they are not children any more.
    EXPECT_EQ(bar->release(&renderer, nullptr), 0);
    EXPECT_FALSE(vyk::Node::is_live(pool));
    EXPECT_FALSE(vyk::Node::is_live(plane));
}

}  // namespace

}  // namespace mad_led_bar_test
