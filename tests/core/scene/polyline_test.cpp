// Polylines on the recording renderer: the render modes, vertex writes and the bounded bulk
// copies, the draw range, a store shared between polylines and given back once, the GPU vertex
// buffer mapping, wide lines (adjacency vertices, their room, their program as it reaches the
// program manager, its width) and single points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/node_type.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/gpu_program_uniform.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/scene/point_3d.h"
#include "core/scene/polyline.h"
#include "core/scene/polyline_data.h"
#include "tests/support/recording_renderer.h"

namespace {

using vyk::Polyline;
using vyk::PolylineData;
using vyk::RecordingRenderer;
using vyk::vec3;
using vyk::vec4;

// The name under which the program manager keeps the wide-line program. The tests look it up to
// see whether the program exists.
const char* const WIDELINE_PROGRAM = "pliv_wideline_program";

// The built-in wide-line program's stages, as the program manager must receive them.
const char* const WIDELINE_VERTEX =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 Vertex_Color;\n"
    "uniform mat4 qoz3d_ModelViewProjectionMatrix;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = qoz3d_ModelViewProjectionMatrix * qoz3d_Position;\n"
    "  Vertex_Color = qoz3d_Color;\n"
    "}";

// Four vertices come in and a quad goes out around the segment between the middle two, 1 and 2.
// The outer two are only neighbours, which is why a wide line needs an extra vertex at either end.
// Each side is moved by line_width / screen_size in clip space, which spans 2: for width 3 on 800
// pixels that is 3/800, or 1.5 pixels a side, 3 in all.
const char* const WIDELINE_GEOMETRY =
    "#version 150\n"
    "uniform vec4 qoz3d_Viewport;\n"
    "uniform float line_width;\n"
    "layout (lines_adjacency) in;\n"
    "layout (triangle_strip,max_vertices=4) out;\n"
    "in vec4 Vertex_Color[];\n"
    "out vec4 vcolor;\n"
    "out vec2 vtex;\n"
    "vec2 screen_space(vec4 vertex, vec2 screen_dim)\n"
    "{ return vec2(vertex.xy / vertex.w) * screen_dim; }\n"
    "void main( void )\n"
    "{\n"
    "  vec2 screen_size = qoz3d_Viewport.zw;\n"
    "  vec2 inPosition = screen_space(gl_in[1].gl_Position, screen_size);\n"
    "  vec2 outPosition = screen_space(gl_in[2].gl_Position, screen_size);\n"
    "  vec2 lineDir = normalize(outPosition - inPosition);\n"
    "  vec2 perp = vec2(-lineDir.y, lineDir.x) * line_width;\n"
    "  gl_Position = vec4((inPosition + perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 0);\n"
    "  vcolor = Vertex_Color[0];\n"
    "  EmitVertex();\n"
    "  gl_Position = vec4((inPosition - perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 1);\n"
    "  vcolor = Vertex_Color[0];\n"
    "  EmitVertex();\n"
    "  gl_Position = vec4((outPosition + perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 0);\n"
    "  vcolor = Vertex_Color[1];\n"
    "  EmitVertex();\n"
    "  gl_Position = vec4((outPosition - perp) / screen_size, 0.0, 1.0);\n"
    "  vtex = vec2(0, 1);\n"
    "  vcolor = Vertex_Color[1];\n"
    "  EmitVertex();\n"
    "  EndPrimitive();\n"
    "}";

// Source and length are both compared exactly, so the closing newline here belongs to the expected
// text.
const char* const WIDELINE_PIXEL =
    "#version 150\n"
    "in vec4 vcolor;\n"
    "in vec2 vtex;\n"
    "out vec4 FragColor;\n"
    "void main()\n"
    "{ FragColor = vcolor; }\n";

void expect_vec4(const vec4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

// Formats an address the way the recorder writes its arguments, so calls can be compared as text.
// It does not read the object, so it also works for one that no longer exists.
std::string pointer(const void* p) { return RecordingRenderer::arg_text(p); }

// A polyline of n vertices whose vertex i sits at (i, 0, 0) in colour (0, 0, 0, i).
std::unique_ptr<Polyline> numbered_polyline(unsigned long n)
{
    std::unique_ptr<Polyline> polyline(new Polyline);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns something.
    EXPECT_TRUE(polyline->initialize(n, vyk::LINE_RENDER_MODE_LINE_STRIP));
    for (unsigned long i = 0; i < n; ++i) {
        // Each vertex gets values that name its index, so a test can tell an untouched vertex from
        // a written one and see which was moved.
        polyline->set_vertex_position(i, static_cast<float>(i), 0.0f, 0.0f);
        polyline->set_vertex_color(i, vec4(0, 0, 0, static_cast<float>(i)));
    }
    return polyline;
}

vyk::GpuProgram* wideline_program()
{
    // The lookup gives null while no wide line has loaded the program, and the cast keeps null as
    // null. The manager is global, so the program can outlive a single test if it is not given
    // back.
    return static_cast<vyk::GpuProgram*>(vyk::GpuProgramMgr::get()->get_resource(WIDELINE_PROGRAM));
}

// ---- Store and render modes ----

TEST(PolylineTest, ANewPolylineHoldsAFreshLineStripStoreAlone)
{
    Polyline polyline;
    EXPECT_EQ(polyline.get_type(), vyk::NODE_TYPE_POLYLINE);
    EXPECT_TRUE(polyline.is_type_of(vyk::NODE_TYPE_OBJECT));
    PolylineData* store = polyline.get_polyline_data();
    ASSERT_NE(store, nullptr);
    // The polyline holds the single reference to its store; sharing raises this count, and the
    // store dies with the last holder.
    EXPECT_EQ(store->get_ref(), 1u);
    EXPECT_EQ(store->get_primitive_type(), vyk::PRIMITIVE_TYPE_LINE_STRIP);
    EXPECT_EQ(polyline.get_num_vertices(nullptr), 0u);
    // The first build only clears the flag construction raised.
    EXPECT_TRUE(polyline.get_build_state());
    EXPECT_TRUE(polyline.build(nullptr));
    EXPECT_FALSE(polyline.get_build_state());
}

TEST(PolylineTest, EachRenderModeDrawsItsPrimitiveAndUnknownModesDrawLines)
{
    const struct {
        // Kept as an int so that the table can hold 7 and -1, which the enumeration does not name;
        // both fall back to separate lines.
        int mode;
        vyk::PRIMITIVE_TYPE type;
    } cases[] = {
        {0, vyk::PRIMITIVE_TYPE_LINES},
        {1, vyk::PRIMITIVE_TYPE_LINE_STRIP},
        {2, vyk::PRIMITIVE_TYPE_LINE_LOOP},
        {3, vyk::PRIMITIVE_TYPE_LINES_ADJACENCY},
        {4, vyk::PRIMITIVE_TYPE_LINE_STRIP_ADJACENCY},
        {7, vyk::PRIMITIVE_TYPE_LINES},
        {-1, vyk::PRIMITIVE_TYPE_LINES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Polyline polyline;
        EXPECT_TRUE(polyline.initialize(4, static_cast<vyk::LINE_RENDER_MODE>(c.mode)));
        EXPECT_EQ(polyline.get_polyline_data()->get_primitive_type(), c.type);
        EXPECT_EQ(polyline.get_num_vertices(nullptr), 4u);
    }
}

TEST(PolylineTest, VerticesLieInSeparatePositionAndColourArrays)
{
    Polyline polyline;
    ASSERT_TRUE(polyline.initialize(3, vyk::LINE_RENDER_MODE_LINES));
    PolylineData* store = polyline.get_polyline_data();
    EXPECT_TRUE(store->has_separate_vertex_arrays());
    EXPECT_EQ(store->get_vertex_ptr(), nullptr) << "no interleaved records";
    // Attribute 0 is the position array and attribute 3 the colour array. The bulk copy test below
    // uses index 0 to reach the position array's upload flag.
    EXPECT_EQ(store->get_position_ptr(), store->get_vertex_attrib_buffer_float_ptr(0));
    EXPECT_EQ(store->get_color_ptr(), store->get_vertex_attrib_buffer_float_ptr(3));
}

TEST(PolylineTest, AFailedAllocationIsReportedAndLaterWritesAreRefused)
{
    Polyline polyline;
    EXPECT_FALSE(polyline.initialize(0, vyk::LINE_RENDER_MODE_LINE_STRIP));
    // Asks for another primitive type than the line before, so the next check can show that the
    // type changes even though the allocation fails.
    EXPECT_FALSE(polyline.initialize_v2(0, vyk::PRIMITIVE_TYPE_LINES));
    EXPECT_EQ(polyline.get_polyline_data()->get_primitive_type(), vyk::PRIMITIVE_TYPE_LINES)
        << "the primitive type is set all the same";
    // With no vertices allocated even index 0 is past the end, so the write has to be refused.
    EXPECT_FALSE(polyline.set_vertex_position(0, vec3(1, 2, 3)));
    EXPECT_FALSE(polyline.set_vertex_color(0, vec4(1, 1, 1, 1)));
}

// ---- Vertices ----

TEST(PolylineTest, EveryPositionFormWritesOneVertexAndIndicesPastTheEndAreRefused)
{
    Polyline polyline;
    ASSERT_TRUE(polyline.initialize(4, vyk::LINE_RENDER_MODE_LINES));
    PolylineData* store = polyline.get_polyline_data();
    EXPECT_TRUE(polyline.set_vertex_position(0, vec3(1, 2, 3)));
    EXPECT_TRUE(polyline.set_vertex_position(1, vec4(4, 5, 6, 0.5f)));
    EXPECT_TRUE(polyline.set_vertex_position(2, 7, 8, 9));
    EXPECT_TRUE(polyline.set_vertex_position(3, 10, 11, 12, 2));
    // The forms without a w store 1, and those with one keep it unchanged, as the 0.5 in vertex 1
    // and the 2 in vertex 3 show.
    expect_vec4(store->get_position_4f(0), 1, 2, 3, 1);
    expect_vec4(store->get_position_4f(1), 4, 5, 6, 0.5f);
    expect_vec4(store->get_position_4f(2), 7, 8, 9, 1);
    expect_vec4(store->get_position_4f(3), 10, 11, 12, 2);
    const vec3 p = polyline.get_vertex_position(2);
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.z, 9);
    EXPECT_TRUE(polyline.set_vertex_color(3, vec4(0.25f, 0.5f, 0.75f, 1)));
    expect_vec4(polyline.get_vertex_color(3), 0.25f, 0.5f, 0.75f, 1);

    EXPECT_FALSE(polyline.set_vertex_position(4, vec3(1, 1, 1)));
    EXPECT_FALSE(polyline.set_vertex_color(4, vec4(1, 1, 1, 1)));
    // Reading past the end answers opaque black instead of reading beyond the array. The caller
    // cannot tell this from a vertex that really has that colour.
    expect_vec4(polyline.get_vertex_color(4), 0, 0, 0, 1);
}

TEST(PolylineTest, ColouringEveryVertexReachesEachOfThem)
{
    std::unique_ptr<Polyline> polyline = numbered_polyline(5);
    polyline->set_vertices_color(0.5f, 0.25f, 1.0f, 1.0f, nullptr);
    for (unsigned long i = 0; i < 5; ++i)
        expect_vec4(polyline->get_vertex_color(i), 0.5f, 0.25f, 1.0f, 1.0f);
}

// Bulk copies from a source of exactly the given number of quadruples, on the heap: a read past
// it stops the address checker.
struct BulkCase {
    const char* name;
    int start;
    // Counted in vertices, not floats; each takes four floats from the source.
    int count;
    // The number of quadruples really allocated, so the copy may not read more than this even when
    // the polyline has room.
    int source_elements;
    bool answer;
    // Vertices written, from source element 0 on.
    unsigned long first_written;
    // Can be smaller than the count asked for, since vertices past the end are dropped.
    unsigned long num_written;
};

// All cases run on 10 vertices. In the first, 5 quadruples from vertex 8 on fill only 8 and 9, and
// the other three are ignored, yet the answer is true. An empty copy also answers true; of these
// cases only the negative start is refused.
const BulkCase BULK_CASES[] = {
    {"the source runs past the last vertex", 8, 5, 5, true, 8, 2},
    {"a short source at the start", 0, 2, 2, true, 0, 2},
    {"a source inside the vertices", 3, 4, 4, true, 3, 4},
    {"start at the vertex count", 10, 3, 3, true, 0, 0},
    {"count 0", 2, 0, 1, true, 0, 0},
    {"a negative count", 2, -3, 1, true, 0, 0},
    {"a negative start", -1, 3, 3, false, 0, 0},
};

// Selects which of the two copy functions a run goes through, so both are held to the same table.
enum class Bulk { POSITIONS, COLOURS };

bool copy_bulk(Polyline& polyline, Bulk kind, const float* src, int start, int count)
{
    return kind == Bulk::POSITIONS ? polyline.set_vertices_position(src, start, count)
                                   : polyline.set_vertices_color(src, start, count);
}

vec4 read_back(Polyline& polyline, Bulk kind, unsigned long i)
{
    // Positions are read from the store because the polyline's own getter returns three components
    // and would hide a wrong w.
    return kind == Bulk::POSITIONS ? polyline.get_polyline_data()->get_position_4f(i) : polyline.get_vertex_color(i);
}

TEST(PolylineTest, BulkCopiesStopAtTheCountAndAtTheLastVertex)
{
    for (Bulk kind : {Bulk::POSITIONS, Bulk::COLOURS}) {
        for (const BulkCase& c : BULK_CASES) {
            SCOPED_TRACE(std::string(kind == Bulk::POSITIONS ? "positions: " : "colours: ") + c.name);
            std::unique_ptr<Polyline> polyline = numbered_polyline(10);
            std::unique_ptr<float[]> src(new float[4 * static_cast<size_t>(c.source_elements)]);
            // Values from 100 up cannot be mistaken for the small numbers the vertices start with.
            for (int k = 0; k < 4 * c.source_elements; ++k)
                src[static_cast<size_t>(k)] = 100.0f + static_cast<float>(k);
            EXPECT_EQ(copy_bulk(*polyline, kind, src.get(), c.start, c.count), c.answer);
            for (unsigned long i = 0; i < 10; ++i) {
                SCOPED_TRACE(i);
                const vec4 v = read_back(*polyline, kind, i);
                if (i >= c.first_written && i < c.first_written + c.num_written) {
                    // Source element j has to land in vertex first_written + j. In the first case
                    // vertex 9 takes element 1, so k is 4 and the vertex reads 104 to 107.
                    // Skipping source elements by the start offset would show up here.
                    const float k = static_cast<float>(4 * (i - c.first_written));
                    expect_vec4(v, 100 + k, 101 + k, 102 + k, 103 + k);
                } else if (kind == Bulk::POSITIONS) {
                    // Vertices outside the written range have to keep their numbered values, which
                    // catches a copy that starts too early or runs on too long.
                    expect_vec4(v, static_cast<float>(i), 0, 0, 1);
                } else {
                    expect_vec4(v, 0, 0, 0, static_cast<float>(i));
                }
            }
        }
    }
}

TEST(PolylineTest, ANullSourceIsRefusedAndACopiedRangeIsMarkedForUpload)
{
    std::unique_ptr<Polyline> polyline = numbered_polyline(4);
    EXPECT_FALSE(polyline->set_vertices_position(nullptr, 0, 2));
    EXPECT_FALSE(polyline->set_vertices_color(nullptr, 0, 2));
    vyk::VertexAttribArray* positions = polyline->get_polyline_data()->get_vertex_attrib_array(0);
    // Filling the polyline writes vertices too, so the flag is cleared first. If it is up
    // afterwards, the bulk copy raised it.
    positions->update_needed(false);
    const float src[8] = {1, 2, 3, 1, 4, 5, 6, 1};
    EXPECT_TRUE(polyline->set_vertices_position(src, 1, 2));
    EXPECT_TRUE(positions->is_update_needed());
}

// ---- Draw range ----

TEST(PolylineTest, OffsetsSetTheDrawRangeWithinTheVertices)
{
    // With 10 vertices the count is 10 - start - end, but not below 0: for 3 and 2 it is 5. The
    // end offset is read back as 10 - first - count rather than remembered, so 8 and 5 give a
    // count of 0 and an end of 2, not 5.
    const struct {
        const char* name;
        int start;
        int end;
        int first;
        int count;
        int end_read;
    } cases[] = {
        {"start 3, end 2", 3, 2, 3, 5, 2},
        {"start past the vertices", 12, 0, 10, 0, 0},
        {"a negative start counts as 0", -4, 2, 0, 8, 2},
        {"a negative end counts as 0", 3, -6, 3, 7, 0},
        {"offsets that overlap draw nothing", 8, 5, 8, 0, 2},
        {"an end past the vertices draws nothing", 2, 15, 2, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polyline> polyline = numbered_polyline(10);
        // The start goes first because setting the end works out the count from the start already
        // in place. In the other order, an end of 2 would give a count of 8, and the start of 3
        // would not lower it.
        polyline->set_vertex_start_offset(c.start);
        polyline->set_vertex_end_offset(c.end);
        PolylineData* store = polyline->get_polyline_data();
        EXPECT_EQ(static_cast<int>(store->draw_range_first), c.first);
        EXPECT_EQ(static_cast<int>(store->draw_range_count), c.count);
        EXPECT_EQ(polyline->get_vertex_start_offset(), c.first);
        EXPECT_EQ(polyline->get_vertex_end_offset(), c.end_read);
    }
}

TEST(PolylineTest, TheStartOffsetLeavesTheDrawnCountAlone)
{
    std::unique_ptr<Polyline> polyline = numbered_polyline(10);
    polyline->set_vertex_start_offset(4);
    // The count stays at 10 rather than dropping to 6. It is worked out when the end offset is
    // set, even if that offset is 0.
    EXPECT_EQ(polyline->get_polyline_data()->draw_range_count, 10u);
}

TEST(PolylineTest, ARangeSetOnTheStoreIsKeptAsSet)
{
    std::unique_ptr<Polyline> polyline = numbered_polyline(10);
    // The limits are kept by the polyline's offset setters, not by the store, so this range goes
    // in as given and is read back through a signed conversion.
    polyline->get_polyline_data()->set_vertex_draw_range(-5, 100);
    EXPECT_EQ(polyline->get_vertex_start_offset(), -5);
    EXPECT_EQ(static_cast<int32_t>(polyline->get_polyline_data()->draw_range_count), 100);
}

// ---- Sharing ----

TEST(PolylineTest, ASharedStoreDiesOnceAtTheSecondCleanUp)
{
    RecordingRenderer renderer;
    std::unique_ptr<Polyline> first = numbered_polyline(3);
    Polyline second;
    // Remembered because second lets go of this store when it shares another; after that the
    // pointer is used only as text.
    PolylineData* own = second.get_polyline_data();
    // A null source is refused before anything is given up, so second still has its own store.
    EXPECT_FALSE(second.share_polyline_data(&renderer, nullptr));
    EXPECT_EQ(second.get_polyline_data(), own);

    ASSERT_TRUE(second.share_polyline_data(&renderer, first.get()));
    PolylineData* shared = first->get_polyline_data();
    EXPECT_EQ(second.get_polyline_data(), shared);
    EXPECT_EQ(shared->get_ref(), 2u);
    // The store second held alone died with the renderer's kill.
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{"vertex_buffer_gcore_kill(" + pointer(own) + ")"});
    // Cleared so that the counts below see only the kills caused by the two clean-ups.
    renderer.clear_calls();
    EXPECT_EQ(second.get_num_vertices(nullptr), 3u);
    second.set_vertex_position(1, vec3(7, 7, 7));
    EXPECT_FLOAT_EQ(first->get_vertex_position(1).x, 7) << "both draw the same vertices";

    // Lowers the count from 2 to 1. Killing the GPU buffers here would take them away from second,
    // which still draws them.
    EXPECT_TRUE(first->_cleanup(&renderer));
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 0u);
    EXPECT_EQ(first->get_polyline_data(), nullptr);
    EXPECT_EQ(shared->get_ref(), 1u);
    EXPECT_FLOAT_EQ(second.get_vertex_position(1).x, 7) << "still alive for the other holder";

    // The last holder lets go, so this clean-up sends the one kill for the shared store.
    EXPECT_TRUE(second._cleanup(&renderer));
    EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{"vertex_buffer_gcore_kill(" + pointer(shared) + ")"});
    EXPECT_EQ(second.get_polyline_data(), nullptr);
}

TEST(PolylineTest, SharingTheStoreAlreadyHeldChangesNothing)
{
    RecordingRenderer renderer;
    std::unique_ptr<Polyline> first = numbered_polyline(3);
    Polyline second;
    ASSERT_TRUE(second.share_polyline_data(&renderer, first.get()));
    renderer.clear_calls();
    PolylineData* shared = first->get_polyline_data();
    // Covers sharing with itself and with the other holder, from both sides. The count has to stay
    // at 2: one reference too many would keep the store from ever dying, and one too few would end
    // it while a polyline still holds it.
    for (Polyline* other : {first.get(), &second}) {
        EXPECT_TRUE(first->share_polyline_data(&renderer, other));
        EXPECT_TRUE(second.share_polyline_data(&renderer, other));
        EXPECT_EQ(first->get_polyline_data(), shared);
        EXPECT_EQ(second.get_polyline_data(), shared);
        EXPECT_EQ(shared->get_ref(), 2u);
    }
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_kill"), 0u);
    EXPECT_FLOAT_EQ(second.get_vertex_position(2).x, 2) << "the vertices are still there";
}

TEST(PolylineTest, ACleanedUpPolylineRefusesVertexWorkAndDrawsNothing)
{
    RecordingRenderer renderer;
    std::unique_ptr<Polyline> polyline = numbered_polyline(3);
    EXPECT_TRUE(polyline->_cleanup(nullptr));
    EXPECT_EQ(polyline->get_polyline_data(), nullptr);
    EXPECT_EQ(polyline->get_num_vertices(nullptr), 0u);
    EXPECT_FALSE(polyline->set_vertex_position(0, vec3(1, 1, 1)));
    // Initialising does not create a store; it fills the one made at construction. After a
    // clean-up it therefore answers false.
    EXPECT_FALSE(polyline->initialize(3, vyk::LINE_RENDER_MODE_LINES));
    const float src[4] = {1, 1, 1, 1};
    // Unlike the single write above, a bulk copy with a valid source and start answers true when
    // there are no vertices to write, so true does not mean that something was copied.
    EXPECT_TRUE(polyline->set_vertices_position(src, 0, 1));
    polyline->set_vertex_start_offset(1);
    polyline->render(&renderer, nullptr);
    EXPECT_EQ(renderer.count("vertex_buffer_gcore_draw"), 0u);
}

// ---- Drawing ----

TEST(PolylineTest, ARenderUploadsBindsDrawsAndUnbindsTheStore)
{
    RecordingRenderer renderer;
    std::unique_ptr<Polyline> polyline = numbered_polyline(3);
    polyline->render(&renderer, nullptr);
    const std::string store = pointer(polyline->get_polyline_data());
    std::vector<std::string> geometry;
    // Keeps only the geometry calls by their prefix, since rfind with position 0 matches at the
    // start alone. The order among them is checked without depending on other calls a render
    // makes.
    for (const std::string& text : renderer.call_texts())
        if (text.rfind("vertex_buffer_gcore_", 0) == 0)
            geometry.push_back(text);
    // The order matters: the data has to be on the GPU before it is bound, and bound before it is
    // drawn. The unbind at the end leaves nothing attached for the next object.
    const std::vector<std::string> expected = {
        "vertex_buffer_gcore_upload(null, " + store + ")", "vertex_buffer_gcore_update(" + store + ")",
        "vertex_buffer_gcore_bind(" + store + ")",         "vertex_buffer_gcore_draw(" + store + ")",
        "vertex_buffer_gcore_unbind(" + store + ")",
    };
    EXPECT_EQ(geometry, expected);
    EXPECT_FALSE(polyline->get_polyline_data()->get_use_generic_vertex_attribs_state())
        << "without a program the store is fed through the built-in attributes";

    polyline->set_tessellation_state(true, nullptr);
    EXPECT_TRUE(polyline->get_polyline_data()->tessellation);
}

TEST(PolylineTest, TheMappedVertexBufferIsKeptUntilUnmapped)
{
    RecordingRenderer renderer;
    Polyline polyline;
    // Set by hand because nothing was uploaded here; the number lets the recorded map and unmap
    // calls show which buffer they were given.
    polyline.get_polyline_data()->vertex_buffer_name = 42;
    int gpu_memory = 0;
    EXPECT_EQ(polyline.map_vertex_buffer(nullptr), nullptr) << "never mapped";
    renderer.set_answer("vertex_buffer_map", static_cast<void*>(&gpu_memory));
    EXPECT_EQ(polyline.map_vertex_buffer(&renderer), &gpu_memory);
    EXPECT_EQ(polyline.get_mapped_vertex_buffer(), &gpu_memory);
    // Without a renderer the call answers with the pointer kept from the earlier mapping, and the
    // record below shows one map call in all.
    EXPECT_EQ(polyline.map_vertex_buffer(nullptr), &gpu_memory);
    EXPECT_TRUE(polyline.unmap_vertex_buffer(&renderer));
    EXPECT_EQ(polyline.get_mapped_vertex_buffer(), nullptr);
    EXPECT_EQ(renderer.call_texts(), (std::vector<std::string>{"vertex_buffer_map(42)", "vertex_buffer_unmap(42)"}));
}

// ---- Wide lines ----

class WideLineTest : public ::testing::Test {
protected:
    // The program lives in the global manager, so each test has to give it back. One left behind
    // would be found by the next test, which could then skip the loading it means to check.
    void TearDown() override
    {
        line._cleanup(&renderer);
        EXPECT_EQ(wideline_program(), nullptr) << "the clean-up gave the program back";
    }

    // Takes a snapshot of all allocated vertices, including those outside the draw range, so that
    // stray writes are seen too.
    std::vector<vec4> positions()
    {
        std::vector<vec4> v;
        for (unsigned long i = 0; i < line.get_num_vertices(nullptr); ++i)
            v.push_back(line.get_polyline_data()->get_position_4f(i));
        return v;
    }

    // Declared before the line so that it is destroyed after it, as members are destroyed in
    // reverse order.
    RecordingRenderer renderer;
    Polyline line;
};

TEST_F(WideLineTest, PointsGetAnAdjacencyVertexAtEitherEnd)
{
    ASSERT_TRUE(line.wideline_initialize(&renderer, 10, 2));
    PolylineData* store = line.get_polyline_data();
    EXPECT_EQ(store->get_primitive_type(), vyk::PRIMITIVE_TYPE_LINE_STRIP_ADJACENCY);
    const vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    // One point makes no segment, so nothing can be drawn and the answer is -1. The same value is
    // returned for a refused point, so a caller cannot tell the two apart by the answer.
    EXPECT_EQ(line.wideline_add_point(vec4(0, 0, 0, 1), red), -1);
    // The second point fills four vertices at once: an end vertex, both points and another end
    // vertex. The answer is the vertex index of the new point, 2, because index 0 is the end
    // vertex in front.
    EXPECT_EQ(line.wideline_add_point(vec4(1, 0, 0, 1), green), 2);
    EXPECT_EQ(line.wideline_add_point(vec4(2, 0, 0, 1), blue), 3);
    // The end vertices continue the line by one step: 0 - (1 - 0) = -1 in front and 2 + (2 - 1) =
    // 3 behind. The third point took over vertex 3, which had been the end vertex until then, and
    // a new one was put at 4.
    const float xs[] = {-1, 0, 1, 2, 3};
    const vec4 colours[] = {green, green, green, blue, blue};
    for (unsigned long i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        expect_vec4(store->get_position_4f(i), xs[i], 0, 0, 1);
        const vec4 c = store->get_color(i);
        expect_vec4(c, colours[i].x, colours[i].y, colours[i].z, 1);
    }
    EXPECT_EQ(store->draw_range_first, 0u);
    EXPECT_EQ(store->draw_range_count, 5u);
}

TEST_F(WideLineTest, ALineOfTenVerticesTakesEightPointsAndRefusesTheNinth)
{
    ASSERT_TRUE(line.wideline_initialize(&renderer, 10, 2));
    const vec4 white(1, 1, 1, 1);
    EXPECT_EQ(line.wideline_add_point(vec4(0, 0, 0, 1), white), -1);
    // Point k lies at vertex k + 1. The last one that fits, k = 7, takes vertex 8 and leaves 9 for
    // the end vertex, which fills all ten.
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(line.wideline_add_point(vec4(static_cast<float>(k), 0, 0, 1), white), k + 1);
    PolylineData* store = line.get_polyline_data();
    EXPECT_EQ(store->draw_range_count, 10u);
    const std::vector<vec4> full = positions();
    // These points leave the line's axis and are red, so a partly written vertex would show in the
    // positions or in the colour of the last one. Refusing has to happen before anything is
    // changed.
    for (int k = 8; k < 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(line.wideline_add_point(vec4(static_cast<float>(k), 5, 5, 1), vec4(1, 0, 0, 1)), -1);
        EXPECT_EQ(store->draw_range_first, 0u);
        EXPECT_EQ(store->draw_range_count, 10u);
        const std::vector<vec4> now = positions();
        for (size_t i = 0; i < now.size(); ++i)
            expect_vec4(now[i], full[i].x, full[i].y, full[i].z, full[i].w);
        expect_vec4(store->get_color(9), 1, 1, 1, 1);
    }

    EXPECT_TRUE(line.wideline_reset_points());
    EXPECT_EQ(store->draw_range_count, 0u);
    // The reset also forgets the earlier points: this one counts as a first point again and
    // answers -1, and the front end vertex is then 5 - (6 - 5) = 4.
    EXPECT_EQ(line.wideline_add_point(vec4(5, 0, 0, 1), white), -1);
    EXPECT_EQ(line.wideline_add_point(vec4(6, 0, 0, 1), white), 2) << "a new line after the reset";
    expect_vec4(store->get_position_4f(0), 4, 0, 0, 1);
}

TEST_F(WideLineTest, TooSmallALineTakesNoSegment)
{
    // The smallest segment needs four vertices, two points and two ends, so with three the second
    // point is refused as well.
    ASSERT_TRUE(line.wideline_initialize(&renderer, 3, 2));
    const vec4 white(1, 1, 1, 1);
    EXPECT_EQ(line.wideline_add_point(vec4(0, 0, 0, 1), white), -1);
    EXPECT_EQ(line.wideline_add_point(vec4(1, 0, 0, 1), white), -1);
    EXPECT_EQ(line.get_polyline_data()->draw_range_count, 3u) << "as the allocation set it";
}

TEST_F(WideLineTest, WithoutPointsNothingIsAddedOrMoved)
{
    EXPECT_EQ(line.wideline_add_point(vec4(0, 0, 0, 1), vec4(1, 1, 1, 1)), -1);
    EXPECT_FALSE(line.wideline_set_point_attribs(0, vec4(1, 1, 1, 1), vec4(1, 1, 1, 1)));
    ASSERT_TRUE(line.wideline_initialize(&renderer, 4, 2));
    // The index counts vertices, end vertices included, so 3 is the last of 4 and 4 is refused.
    EXPECT_TRUE(line.wideline_set_point_attribs(3, vec4(9, 8, 7, 1), vec4(0, 1, 0, 1)));
    expect_vec4(line.get_polyline_data()->get_position_4f(3), 9, 8, 7, 1);
    expect_vec4(line.get_vertex_color(3), 0, 1, 0, 1);
    EXPECT_FALSE(line.wideline_set_point_attribs(4, vec4(1, 1, 1, 1), vec4(1, 1, 1, 1)));
}

TEST_F(WideLineTest, TheProgramReachesTheManagerAsWritten)
{
    ASSERT_TRUE(line.wideline_initialize(&renderer, 10, 3));
    vyk::GpuProgram* program = wideline_program();
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->is_valid());
    const std::string data = pointer(program->get_data_ptr());
    // The table is in the order in which the stages are loaded: vertex, geometry, pixel.
    const struct {
        vyk::GPU_SHADER_TYPE stage;
        const char* source;
    } expected[] = {
        {vyk::GPU_SHADER_TYPE_VERTEX, WIDELINE_VERTEX},
        {vyk::GPU_SHADER_TYPE_GEOMETRY, WIDELINE_GEOMETRY},
        {vyk::GPU_SHADER_TYPE_PIXEL, WIDELINE_PIXEL},
    };
    const std::vector<vyk::RendererCall> loads = renderer.calls_of("gpu_program_load_shader_from_memory");
    ASSERT_EQ(loads.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> args = {data, RecordingRenderer::arg_text(expected[i].stage),
                                               RecordingRenderer::arg_text(expected[i].source),
                                               std::to_string(strlen(expected[i].source))};
        EXPECT_EQ(loads[i].args, args);
    }
    // The width went to the bound program.
    EXPECT_EQ(renderer.calls_of("gpu_program_activate").size(), 1u);
    const std::vector<vyk::RendererCall> widths = renderer.calls_of("gpu_program_set_uniform_1f");
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0].args, (std::vector<std::string>{data, "\"line_width\"", RecordingRenderer::arg_text(3.0f)}));
}

TEST_F(WideLineTest, WithoutARendererThereIsNoProgramAndNoWidthToSet)
{
    EXPECT_FALSE(line.wideline_initialize_gpu_program(nullptr));
    // Success here covers the vertices alone. A caller that needs wide lines has to check the
    // program separately, for example by the answer of the bind call.
    EXPECT_TRUE(line.wideline_initialize(nullptr, 4, 2)) << "the vertices are allocated all the same";
    EXPECT_EQ(wideline_program(), nullptr);
    EXPECT_FALSE(line.wideline_set_line_width(&renderer, 4));
    EXPECT_FALSE(line.wideline_bind_gpu_program(&renderer));
    EXPECT_EQ(renderer.calls().size(), 0u);
}

TEST_F(WideLineTest, AWidthSetWithoutARendererWaitsInTheProgram)
{
    ASSERT_TRUE(line.wideline_initialize(&renderer, 4, 2));
    renderer.clear_calls();
    // Answers true although nothing is sent: the 5 is kept in the uniform, and its changed flag
    // marks it as still to be sent.
    EXPECT_TRUE(line.wideline_set_line_width(nullptr, 5));
    EXPECT_EQ(renderer.calls().size(), 0u) << "not bound, nothing sent";
    vyk::GpuProgramUniform* width = wideline_program()->get_data_ptr()->find_uniform("line_width");
    ASSERT_NE(width, nullptr);
    EXPECT_FLOAT_EQ(width->f_values[0], 5);
    EXPECT_TRUE(width->changed);
}

TEST_F(WideLineTest, ASecondInitialisationKeepsTheProgramAndStartsNewPoints)
{
    ASSERT_TRUE(line.wideline_initialize(&renderer, 6, 2));
    vyk::GpuProgram* program = wideline_program();
    const vec4 white(1, 1, 1, 1);
    line.wideline_add_point(vec4(0, 0, 0, 1), white);
    line.wideline_add_point(vec4(1, 0, 0, 1), white);
    renderer.clear_calls();
    ASSERT_TRUE(line.wideline_initialize(&renderer, 8, 2));
    // The program is loaded once and kept, so initialising again costs only the new vertices, here
    // 8 instead of 6.
    EXPECT_EQ(renderer.count("gpu_program_load_shader_from_memory"), 0u);
    EXPECT_EQ(wideline_program(), program);
    EXPECT_EQ(line.get_num_vertices(nullptr), 8u);
    EXPECT_TRUE(line.wideline_bind_gpu_program(&renderer));
}

TEST_F(WideLineTest, AWideLineDrawsWithItsProgramBound)
{
    ASSERT_TRUE(line.wideline_initialize(&renderer, 4, 2));
    line.wideline_add_point(vec4(0, 0, 0, 1), vec4(1, 1, 1, 1));
    line.wideline_add_point(vec4(1, 0, 0, 1), vec4(1, 1, 1, 1));
    renderer.clear_calls();
    line.render(&renderer, nullptr);
    const std::vector<std::string> calls = renderer.call_texts();
    const std::string bind = "gpu_program_activate(" + pointer(wideline_program()->get_data_ptr()) + ")";
    const std::string draw = "vertex_buffer_gcore_draw(" + pointer(line.get_polyline_data()) + ")";
    auto bound = std::find(calls.begin(), calls.end(), bind);
    auto drawn = std::find(calls.begin(), calls.end(), draw);
    // Both searches have to succeed before the order means anything: if the draw were missing, its
    // iterator would be the end and the comparison below would still hold.
    EXPECT_NE(bound, calls.end());
    EXPECT_NE(drawn, calls.end());
    EXPECT_LT(bound, drawn);
}

// ---- Points ----

TEST(Point3DTest, ANewPointIsOneWhiteVertexAtTheOriginUntilMovedOrRecoloured)
{
    vyk::Point3D point;
    EXPECT_EQ(point.get_type(), vyk::NODE_TYPE_POINT_3D);
    EXPECT_TRUE(point.is_type_of(vyk::NODE_TYPE_VERTEX_POOL));
    EXPECT_EQ(point.get_pool_size(), 1u);
    // A point is a vertex pool of size one, so its state is read through vertex 0. The setters
    // below write that same vertex, in both the separate-number and the vector forms.
    expect_vec4(point.get_vertex_position(0), 0, 0, 0, 1);
    expect_vec4(point.get_vertex_color(0), 1, 1, 1, 1);

    point.set_position(1, 2, 3);
    point.set_color(0.5f, 0.25f, 0, 1);
    expect_vec4(point.get_vertex_position(0), 1, 2, 3, 1);
    expect_vec4(point.get_vertex_color(0), 0.5f, 0.25f, 0, 1);
    point.set_position(vec3(4, 5, 6));
    point.set_color(vec4(0, 0, 1, 1));
    expect_vec4(point.get_vertex_position(0), 4, 5, 6, 1);
    expect_vec4(point.get_vertex_color(0), 0, 0, 1, 1);

    // The constructor with a position sets only that; the colour starts white as before.
    vyk::Point3D placed(vec3(-1, 0, 2));
    expect_vec4(placed.get_vertex_position(0), -1, 0, 2, 1);
    expect_vec4(placed.get_vertex_color(0), 1, 1, 1, 1);
}

}  // namespace
