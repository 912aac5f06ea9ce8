// Vertex pools against the recording renderer: allocation in both layouts, vertex values and
// the indices the pool refuses, the draw sequence and the states it hands the core, the
// mapped vertex buffer, copies through GPU buffers, external vertex sources and clean-up.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vec3.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/vertex.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/gpu/vertex_pool.h"
#include "core/gpu/vertex_pool_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace vertex_pool_test {

namespace {

using vyk::GpuBuffer;
using vyk::GpuBufferData;
using vyk::RecordingRenderer;
using vyk::vec3;
using vyk::vec4;
using vyk::Vertex;
using vyk::VertexPool;
using vyk::VertexPoolData;

// Deleter for the smart pointers below: it ends a node through its kill method instead of a plain
// delete. It takes the base type Node, so the same deleter serves both pools and GPU buffers.
struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};
// Objects held this way end in reverse order of declaration. A buffer that a pool still uses as
// its vertex source should therefore be declared before that pool, or be detached from it first.
template <class T>
using Owned = std::unique_ptr<T, Kill>;

// Formats a value with the recording renderer's own function, so expected call texts match the
// recorded ones without repeating its format here.
template <class T>
std::string text(T value)
{
    return RecordingRenderer::arg_text(value);
}

// Builds the text of one call, for example gpu_buffer_map(a, b) from the name and two arguments,
// or the name followed by () when the list is empty.
std::string call(const std::string& name, const std::vector<std::string>& args)
{
    std::string joined;
    for (const std::string& arg : args)
        joined += (joined.empty() ? "" : ", ") + arg;
    return name + "(" + joined + ")";
}

::testing::AssertionResult same_vec4(const vec4& actual, const vec4& expected)
{
    // Returns an AssertionResult instead of a bool so that a failing EXPECT_TRUE prints both
    // vectors and not just the word false.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ", " << actual.w << "), expected (" << expected.x
                                         << ", " << expected.y << ", " << expected.z << ", "
                                         << expected.w << ")";
}

::testing::AssertionResult is_default_vertex(const Vertex& v)
{
    // A default vertex has (0, 0, 0, 1) in each of these four fields, which is what vec4()
    // constructs. The result does not say which field differed.
    for (const vec4* field : {&v.position, &v.uv0, &v.normal, &v.color})
        if (!(*field == vec4()))
            return ::testing::AssertionFailure() << "a field differs from (0, 0, 0, 1)";
    return ::testing::AssertionSuccess();
}

// Uses EXPECT_TRUE because the ASSERT macros need a function returning void. The pool is handed
// back even when its allocation failed, so the calling test carries on and may report further
// errors.
Owned<VertexPool> make_pool(unsigned long count, bool separate)
{
    Owned<VertexPool> pool(new VertexPool);
    EXPECT_TRUE(pool->init_pool(count, separate));
    return pool;
}

// A GPU buffer whose record says the renderer gave it `size` bytes.
Owned<GpuBuffer> make_buffer(uint32_t size)
{
    Owned<GpuBuffer> buffer(new GpuBuffer);
    // The record is filled in by hand and no renderer call is made, so the call lists compared in
    // the tests contain only what the pool itself did.
    buffer->get_data()->buffer_object = 1;
    buffer->get_data()->size = size;
    return buffer;
}

// Gives every map of the renderer the given memory (or nothing, for a failing map).
void map_into(RecordingRenderer& renderer, void* memory)
{
    // The hook ignores which buffer and which access mode it is given. The tests check those from
    // the recorded calls instead.
    renderer.set_hook("gpu_buffer_map",
                      [memory](GpuBufferData*, const char*) -> void* { return memory; });
}

struct Layout {
    const char* name;
    bool separate;
};
// Both layouts share most of the pool's interface, so many tests run once for each. Interleaved
// pools keep whole Vertex records, and separate ones keep an attribute array for each kind of
// value.
const Layout LAYOUTS[] = {{"interleaved", false}, {"separate", true}};

// ---- A new pool and its allocation ----

TEST(VertexPool, NewPoolIsAnEmptyLineStripObject)
{
    RecordingRenderer renderer;
    Owned<VertexPool> pool(new VertexPool);
    EXPECT_EQ(pool->get_type(), vyk::NODE_TYPE_VERTEX_POOL);
    EXPECT_TRUE(pool->is_type_of(vyk::NODE_TYPE_OBJECT));
    VertexPoolData* core = pool->get_vertex_pool_data();
    ASSERT_NE(core, nullptr);
    // A pool that has not been allocated is still a line strip. The change to points comes with a
    // successful init_pool.
    EXPECT_EQ(core->get_primitive_type(), vyk::PRIMITIVE_TYPE_LINE_STRIP);
    EXPECT_EQ(pool->get_pool_size(), 0u);
    EXPECT_EQ(pool->get_pool_ptr(), nullptr);
    EXPECT_EQ(pool->get_renderer_id(), 0);
    EXPECT_TRUE(pool->get_point_sprite_state());
    // Nothing to write into, so nothing is mapped.
    EXPECT_EQ(pool->map_vertex_buffer(&renderer), nullptr);
    EXPECT_TRUE(renderer.calls().empty());
}

// Shows which accessors belong to which layout, then allocates the same pool again in the other
// layout to prove that storage of the first kind does not linger beside the second.
TEST(VertexPool, InitPoolAllocatesEitherLayoutAndDrawsPoints)
{
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        Owned<VertexPool> pool(new VertexPool);
        ASSERT_TRUE(pool->init_pool(1000, layout.separate));
        VertexPoolData* core = pool->get_vertex_pool_data();
        EXPECT_EQ(pool->get_pool_size(), 1000u);
        EXPECT_EQ(core->get_primitive_type(), vyk::PRIMITIVE_TYPE_POINTS);
        EXPECT_EQ(core->draw_range_first, 0u);
        EXPECT_EQ(core->draw_range_count, 1000u);
        // Records for interleaved pools, attribute arrays for separate ones, never both.
        EXPECT_EQ(pool->get_pool_ptr() != nullptr, !layout.separate);
        EXPECT_EQ(pool->get_vertex(999) != nullptr, !layout.separate);
        EXPECT_EQ(pool->get_position_ptr() != nullptr, layout.separate);
        EXPECT_EQ(pool->get_color_ptr() != nullptr, layout.separate);
        // Separate positions are stored as three floats, so their w is not kept. Interleaved
        // records hold a full vec4 and report 4.
        EXPECT_EQ(core->get_position_vector_dim(), layout.separate ? 3 : 4);
        EXPECT_EQ(core->get_color_vector_dim(), 4);
        EXPECT_EQ(core->get_num_vertex_attrib_arrays(), layout.separate ? 4u : 0u);

        // A second allocation replaces the first, in the other layout.
        ASSERT_TRUE(pool->init_pool(5, !layout.separate));
        EXPECT_EQ(pool->get_pool_size(), 5u);
        EXPECT_EQ(pool->get_pool_ptr() != nullptr, layout.separate);
        EXPECT_EQ(pool->get_position_ptr() != nullptr, !layout.separate);
    }
}

// A count of zero is refused with a logged error. The new pool keeps its original primitive type
// and size, so a failed call cannot leave it looking like an allocated point pool.
TEST(VertexPool, InitPoolOfNoVerticesFailsAndStaysALineStrip)
{
    LogCapture log;
    Owned<VertexPool> pool(new VertexPool);
    EXPECT_FALSE(pool->init_pool(0, false));
    EXPECT_EQ(log.count("Geometry core data allocation failed - num_vertices is 0"), 1u);
    EXPECT_EQ(pool->get_vertex_pool_data()->get_primitive_type(),
              vyk::PRIMITIVE_TYPE_LINE_STRIP);
    EXPECT_EQ(pool->get_pool_size(), 0u);
}

// The pool held points before: after the failure it holds none, neither the earlier ones nor
// the count asked for, and a later allocation works again.
TEST(VertexPool, InitPoolThatFailsLeavesAnEmptyPool)
{
    // No allocation can satisfy 2^60 vertices. In the separate layout the three-float positions
    // alone would need 12 * 2^60 = 3 * 2^62 bytes, which is past the largest signed 64-bit size.
    const unsigned long huge = 1ul << 60;
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        LogCapture log;
        RecordingRenderer renderer;
        Owned<VertexPool> pool = make_pool(4, layout.separate);
        // Gives vertex 3 a value of its own, so that a read of the default after the failure shows
        // the old points are really gone.
        pool->set_vertex_position(3, vec3(1, 2, 3));

        EXPECT_FALSE(pool->init_pool(huge, layout.separate));
        VertexPoolData* core = pool->get_vertex_pool_data();
        EXPECT_EQ(pool->get_pool_size(), 0u);
        EXPECT_EQ(pool->get_num_vertices(nullptr), 0u);
        EXPECT_EQ(core->draw_range_count, 0u);
        EXPECT_EQ(pool->get_pool_ptr(), nullptr);
        EXPECT_EQ(pool->get_position_ptr(), nullptr);
        // Index 3 was valid before the failure, and huge - 1 would be valid if the refused count
        // had been recorded. Both must now count as past the end, or an access would go through a
        // null pointer.
        for (unsigned long k : {3ul, huge - 1}) {
            pool->set_vertex_color(k, vec4(1, 0, 0, 1));
            EXPECT_TRUE(same_vec4(pool->get_vertex_position(k), vec4())) << k;
            EXPECT_TRUE(same_vec4(pool->get_vertex_color(k), vec4())) << k;
            EXPECT_EQ(pool->get_vertex(k), nullptr) << k;
        }
        EXPECT_EQ(pool->map_vertex_buffer(&renderer), nullptr) << "nothing to write into";

        ASSERT_TRUE(pool->init_pool(2, layout.separate));
        EXPECT_EQ(pool->get_pool_size(), 2u);
        // The draw range has to follow the new allocation too. A range left at 0 by the failure
        // would make the next frame draw nothing.
        EXPECT_EQ(core->draw_range_count, 2u);
    }
}

// ---- Vertex values ----

struct SetterCase {
    const char* name;
    // Setter and getter take the pool and the index as arguments, so one table can be run with
    // valid indices in one test and with indices past the pool in another.
    std::function<void(VertexPool&, unsigned long)> set;
    std::function<vec4(VertexPool&, unsigned long)> get;
    vec4 expected;
};

// These three functions give the getters one common signature, so the table can pair a setter with
// the getter that reads the field it writes.
vec4 position_of(VertexPool& pool, unsigned long k) { return pool.get_vertex_position(k); }
vec4 color_of(VertexPool& pool, unsigned long k) { return pool.get_vertex_color(k); }
vec4 normal_of(VertexPool& pool, unsigned long k) { return pool.get_vertex_normal(k); }

using Pool = VertexPool;

// Covers the vec4, vec3 and float forms of the setters. The position rows store a w of 4 and of 0
// and expect 1 both times, while the colour and normal rows expect the stored w to come back
// unchanged.
const SetterCase SETTERS[] = {
    // Positions read back with w 1, whatever was stored.
    {"position vec4", [](Pool& p, unsigned long k) { p.set_vertex_position(k, vec4(1, 2, 3, 4)); },
     position_of, vec4(1, 2, 3, 1)},
    {"position vec3", [](Pool& p, unsigned long k) { p.set_vertex_position(k, vec3(5, 6, 7)); },
     position_of, vec4(5, 6, 7, 1)},
    {"position floats", [](Pool& p, unsigned long k) { p.set_vertex_position(k, 8, 9, 10, 0); },
     position_of, vec4(8, 9, 10, 1)},
    {"color vec4", [](Pool& p, unsigned long k) { p.set_vertex_color(k, vec4(0.1f, 0.2f, 0, 1)); },
     color_of, vec4(0.1f, 0.2f, 0, 1)},
    {"color floats", [](Pool& p, unsigned long k) { p.set_vertex_color(k, 0.5f, 0.6f, 0.7f, 0); },
     color_of, vec4(0.5f, 0.6f, 0.7f, 0)},
    // Normals keep the w they are given; the vec3 form gives 0.
    {"normal vec4", [](Pool& p, unsigned long k) { p.set_vertex_normal(k, vec4(0, 1, 0, 5)); },
     normal_of, vec4(0, 1, 0, 5)},
    {"normal floats", [](Pool& p, unsigned long k) { p.set_vertex_normal(k, 0, 0, 1, 2); },
     normal_of, vec4(0, 0, 1, 2)},
    {"normal vec3", [](Pool& p, unsigned long k) { p.set_vertex_normal(k, vec3(1, 0, 0)); },
     normal_of, vec4(1, 0, 0, 0)},
};

TEST(VertexPool, SettersStoreWhatTheGettersReadInBothLayouts)
{
    for (const Layout& layout : LAYOUTS) {
        for (const SetterCase& c : SETTERS) {
            SCOPED_TRACE(std::string(layout.name) + ", " + c.name);
            // A fresh pool for each setter, so a value left by an earlier row cannot hide a setter
            // that stores nothing.
            Owned<VertexPool> pool = make_pool(4, layout.separate);
            c.set(*pool, 3);
            EXPECT_TRUE(same_vec4(c.get(*pool, 3), c.expected));
            // The vertex before the written one must still be the default, which catches a write
            // at the wrong offset.
            EXPECT_TRUE(same_vec4(c.get(*pool, 2), vec4()));
        }
    }
}

// The raw record keeps the w of 4 that was stored, although get_vertex_position would report 1 for
// the same vertex. Code that reads records directly, or copies them to a GPU buffer, sees the
// stored value.
TEST(VertexPool, InterleavedRecordsHoldTheValuesAsWritten)
{
    Owned<VertexPool> pool = make_pool(2, false);
    pool->set_vertex_position(1, vec4(1, 2, 3, 4));
    pool->set_vertex_position_fast(0, vec4(9, 8, 7, 6));
    pool->set_vertex_normal(1, vec3(0, 1, 0));
    const Vertex record = pool->get_vertex_v2(1);
    EXPECT_TRUE(same_vec4(record.position, vec4(1, 2, 3, 4)));
    EXPECT_TRUE(same_vec4(record.normal, vec4(0, 1, 0, 0)));
    EXPECT_TRUE(same_vec4(pool->get_pool_ptr()[0].position, vec4(9, 8, 7, 6)));
    // get_vertex points into the pool's own array and does not return a copy. Such a pointer must
    // not be used after the pool has been allocated again or cleaned up.
    EXPECT_EQ(pool->get_vertex(1), pool->get_pool_ptr() + 1);
}

// Scripts pass indices straight through: past the pool nothing is written and the default
// vertex is read, in both layouts and through every setter, the fast one included.
TEST(VertexPool, IndicesPastThePoolAreNotWrittenAndReadTheDefault)
{
    const vec4 v(1, 2, 3, 4);
    for (const Layout& layout : LAYOUTS) {
        // For a pool of four, 4 is the first index past the end and 5 the one after it. ULONG_MAX
        // would wrap to a small value if a check added 1 to it before comparing.
        for (unsigned long k : {4ul, 5ul, ULONG_MAX}) {
            SCOPED_TRACE(std::string(layout.name) + ", index " + std::to_string(k));
            Owned<VertexPool> pool = make_pool(4, layout.separate);
            // The fast setter is not in the table, because in separate pools it stores nothing
            // even for a valid index. It therefore gets its own call here.
            pool->set_vertex_position_fast(k, v);
            for (const SetterCase& c : SETTERS)
                c.set(*pool, k);
            // Reads back the whole pool, because an index that wrapped or was clamped could have
            // landed on any of the four vertices.
            for (unsigned long i = 0; i < 4; ++i)
                EXPECT_TRUE(is_default_vertex(pool->get_vertex_v2(i))) << "vertex " << i;
            EXPECT_TRUE(is_default_vertex(pool->get_vertex_v2(k)));
            EXPECT_EQ(pool->get_vertex(k), nullptr);
            EXPECT_TRUE(same_vec4(pool->get_vertex_position(k), vec4()));
            EXPECT_TRUE(same_vec4(pool->get_vertex_color(k), vec4()));
            EXPECT_TRUE(same_vec4(pool->get_vertex_normal(k), vec4()));
        }
    }
}

// Scripts report what the pool answered, so each position and colour setter says whether the
// index was a point of the pool.
TEST(VertexPool, PositionAndColourSettersAnswerWhetherTheIndexIsAPoint)
{
    using Setter = std::function<bool(Pool&, unsigned long)>;
    const std::pair<const char*, Setter> setters[] = {
        {"position vec4", [](Pool& p, unsigned long k) { return p.set_vertex_position(k, vec4(1, 2, 3, 4)); }},
        {"position vec3", [](Pool& p, unsigned long k) { return p.set_vertex_position(k, vec3(1, 2, 3)); }},
        {"position floats", [](Pool& p, unsigned long k) { return p.set_vertex_position(k, 1, 2, 3, 4); }},
        {"color vec4", [](Pool& p, unsigned long k) { return p.set_vertex_color(k, vec4(1, 0, 0, 1)); }},
        {"color floats", [](Pool& p, unsigned long k) { return p.set_vertex_color(k, 1, 0, 0, 1); }},
    };
    // One pool serves all the setters of a layout, since only their answers are compared here and
    // not the stored values.
    for (const Layout& layout : LAYOUTS) {
        Owned<VertexPool> pool = make_pool(4, layout.separate);
        for (const auto& setter : setters) {
            SCOPED_TRACE(std::string(layout.name) + ", " + setter.first);
            // Index 3 is the last point of four and 4 the first one past it, so the pair pins the
            // limit exactly.
            EXPECT_TRUE(setter.second(*pool, 3));
            EXPECT_FALSE(setter.second(*pool, 4));
            EXPECT_FALSE(setter.second(*pool, ULONG_MAX));
        }
    }
}

// The fast setter writes into a record. A separate pool has none, so the call does nothing even
// for the valid index 0, and get_vertex gives null. Reading still works, because get_vertex_v2
// gathers the values from the attribute arrays into a new Vertex.
TEST(VertexPool, SeparatePoolsHaveNoRecordsToWriteButComposeOneToRead)
{
    Owned<VertexPool> pool = make_pool(4, true);
    pool->set_vertex_position_fast(0, vec4(1, 2, 3, 4));
    EXPECT_EQ(pool->get_vertex(0), nullptr);
    EXPECT_TRUE(same_vec4(pool->get_vertex_position(0), vec4()));

    pool->set_vertex_position(1, vec3(1, 2, 3));
    pool->set_vertex_color(1, vec4(0.5f, 0.5f, 0.5f, 1));
    const Vertex v = pool->get_vertex_v2(1);
    EXPECT_TRUE(same_vec4(v.position, vec4(1, 2, 3, 1)));
    EXPECT_TRUE(same_vec4(v.color, vec4(0.5f, 0.5f, 0.5f, 1)));
    // Vertex 0 was addressed only by the fast setter, so the composed record must still be the
    // default in its fields.
    EXPECT_TRUE(is_default_vertex(pool->get_vertex_v2(0)));
}

// The other pool has a different size, so an implementation that asked the given node would answer
// 3 instead of 10. Null is accepted for the same reason: the argument has no effect on the result.
TEST(VertexPool, NumVerticesIgnoresTheNodeArgument)
{
    Owned<VertexPool> pool = make_pool(10, false);
    Owned<VertexPool> other = make_pool(3, false);
    EXPECT_EQ(pool->get_num_vertices(nullptr), 10u);
    EXPECT_EQ(pool->get_num_vertices(other.get()), 10u);
    EXPECT_EQ(pool->get_num_vertices(pool.get()), 10u);
}

// ---- Drawing ----

// The program and geometry operations of a frame, in order; the object's matrix calls in
// between belong to the object and are left out.
std::vector<std::string> draw_calls(const RecordingRenderer& renderer)
{
    // A call to rfind with start position 0 that returns 0 is a test for a prefix. Calls with
    // other prefixes are dropped, so the order compared is that of the program and vertex buffer
    // steps alone.
    std::vector<std::string> texts;
    for (const vyk::RendererCall& c : renderer.calls())
        if (c.name.rfind("gpu_program_", 0) == 0 || c.name.rfind("vertex_buffer_gcore_", 0) == 0)
            texts.push_back(c.text());
    return texts;
}

// The three situations a frame can meet: no active program, a program that takes generic vertex
// attributes, and one that takes the built-in attributes of GL2.
enum class Program { NONE, GENERIC, GL2 };

struct FrameCase {
    const char* name;
    Program program;
    // What the core binds with.
    bool core_generic;
    // What the object's matrices follow.
    bool object_generic;
    bool object_fixed_matrices;
};

// The core and the object agree when a program is active. Without one they differ: the core falls
// back to the built-in attributes, while the object stays with generic attributes and without
// fixed matrices.
const FrameCase FRAMES[] = {
    {"no program", Program::NONE, false, true, false},
    {"program with generic attributes", Program::GENERIC, true, true, false},
    {"program with built-in attributes", Program::GL2, false, false, true},
};

TEST(VertexPool, AFrameSendsUniformsThenUploadsUpdatesBindsDrawsAndUnbindsTheCore)
{
    for (const FrameCase& f : FRAMES) {
        SCOPED_TRACE(f.name);
        RecordingRenderer renderer;
        vyk::GpuProgramData program;
        // The attribute mode is set before the program is activated and the pool rendered, because
        // the frame takes its binding mode from the active program.
        program.set_use_generic_vertex_attribs_state(f.program == Program::GENERIC);
        if (f.program != Program::NONE)
            renderer.gpu_program_activate(&program);
        // Activating the program is itself a recorded call. Clearing the record here leaves only
        // the calls made by render.
        renderer.clear_calls();
        Owned<VertexPool> pool = make_pool(16, false);
        VertexPoolData* core = pool->get_vertex_pool_data();

        pool->render(&renderer, nullptr);

        const std::string p = text(f.program == Program::NONE ? nullptr : &program);
        // The renderer is handed the core as a GeometryCore pointer. The cast gives the expected
        // text the same pointer type, and with it the same address.
        const std::string c = text(static_cast<vyk::GeometryCore*>(core));
        // The active program is asked for twice in a frame. The first round passes it to the
        // uniform binding even when it is null, and the second binds uniforms only when there is a
        // program.
        std::vector<std::string> expected = {
            call("gpu_program_get_active_program", {}),
            call("gpu_program_bind_uniforms", {p}),
            call("gpu_program_get_active_program", {}),
        };
        if (f.program != Program::NONE)
            expected.push_back(call("gpu_program_bind_uniforms", {p}));
        // The order matters: vertex data is uploaded and updated before the core is bound for the
        // draw, and the unbind comes last so that no binding leaks into whatever is drawn next.
        for (const std::string& step : {call("vertex_buffer_gcore_upload", {text(nullptr), c}),
                                        call("vertex_buffer_gcore_update", {c}),
                                        call("vertex_buffer_gcore_bind", {c}),
                                        call("vertex_buffer_gcore_draw", {c}),
                                        call("vertex_buffer_gcore_unbind", {c})})
            expected.push_back(step);
        EXPECT_EQ(draw_calls(renderer), expected);

        EXPECT_EQ(core->get_use_generic_vertex_attribs_state(), f.core_generic);
        // The two attribute modes of the core exclude each other, so exactly one of them must be
        // on after a frame.
        EXPECT_EQ(core->use_gl2_built_in_vertex_attribs_get_state(), !f.core_generic);
        EXPECT_EQ(pool->get_use_generic_vertex_attribs_state(), f.object_generic);
        EXPECT_EQ(pool->get_use_fixed_mvp_matrices_state(), f.object_fixed_matrices);
    }
}

struct RangeCase {
    const char* name;
    // The value -1 in the first row means that neither range setter is called, so the draw has to
    // use the full range that init_pool stored.
    int first;  // -1: left as init_pool set it
    int count;
    uint32_t drawn_first;
    uint32_t drawn_count;
};

TEST(VertexPool, TheDrawCoversTheRenderRangeAsPoints)
{
    const RangeCase cases[] = {
        {"whole pool", -1, -1, 0, 1000},
        {"points 100 to 149", 100, 50, 100, 50},
    };
    for (const RangeCase& r : cases) {
        SCOPED_TRACE(r.name);
        RecordingRenderer renderer;
        Owned<VertexPool> pool = make_pool(1000, false);
        // Start and count are set as a pair. The count is a number of vertices and not an end
        // index: starting at 100 with 50 vertices draws 100 to 149.
        if (r.first >= 0) {
            pool->set_render_start_offset(r.first);
            pool->set_render_num_vertices(r.count);
        }
        // The checks inside the hook run only if a draw happens. Counting the draws keeps the test
        // from passing when render returns early.
        int draws = 0;
        renderer.set_hook("vertex_buffer_gcore_draw", [&](vyk::GeometryCore* core) {
            ++draws;
            EXPECT_EQ(core->get_primitive_type(), vyk::PRIMITIVE_TYPE_POINTS);
            EXPECT_EQ(core->draw_range_first, r.drawn_first);
            EXPECT_EQ(core->draw_range_count, r.drawn_count);
            // The render range narrows what is drawn but not the pool, so the core still reports
            // its 1000 vertices.
            EXPECT_EQ(core->get_num_vertices(), 1000u);
        });
        pool->render(&renderer, nullptr);
        EXPECT_EQ(draws, 1);
    }
}

TEST(VertexPool, WithoutARendererNothingIsDrawnMappedOrCopied)
{
    Owned<VertexPool> pool = make_pool(4, false);
    // The buffer is exactly large enough for the four records, so the missing renderer is the
    // reason left for the two copies to be refused.
    Owned<GpuBuffer> buffer = make_buffer(4 * sizeof(Vertex));
    pool->render(nullptr, nullptr);
    pool->render_geometry(nullptr);
    EXPECT_EQ(pool->map_vertex_buffer(nullptr), nullptr);
    // Unmapping reports success here, as nothing is mapped and there is nothing to undo.
    EXPECT_TRUE(pool->unmap_vertex_buffer(nullptr));
    EXPECT_FALSE(pool->vertices_to_gpu_buffer(nullptr, buffer.get()));
    EXPECT_FALSE(pool->vertices_from_gpu_buffer(nullptr, buffer.get()));
}

// The pool keeps no copy of these two values: one is set through the pool and read from the core,
// the other is written into the core and read through the pool.
TEST(VertexPool, PointSpritesAndRendererIdAreTheCores)
{
    Owned<VertexPool> pool = make_pool(4, false);
    pool->set_point_sprite_state(false);
    EXPECT_FALSE(pool->get_vertex_pool_data()->get_point_sprite_state());
    EXPECT_FALSE(pool->get_point_sprite_state());
    pool->get_vertex_pool_data()->renderer_id = 7;
    EXPECT_EQ(pool->get_renderer_id(), 7);
}

// ---- The mapped vertex buffer ----

TEST(VertexPool, MappingBindsAndMapsTheSourceWriteOnlyAndUnmappingUndoesIt)
{
    // Plain memory plays the part of the mapped GPU memory, so the pointers returned by the pool
    // can be compared with a known address.
    std::vector<unsigned char> gpu(8 * sizeof(Vertex));
    // Declared outside the loop so that the buffer outlives the pool that takes it as its vertex
    // source in the second round.
    Owned<GpuBuffer> external = make_buffer(static_cast<uint32_t>(gpu.size()));
    for (bool use_external : {false, true}) {
        SCOPED_TRACE(use_external ? "external source" : "own buffer");
        RecordingRenderer renderer;
        map_into(renderer, gpu.data());
        Owned<VertexPool> pool = make_pool(8, false);
        if (use_external)
            pool->set_vertex_source(external.get());
        // Fetched after set_vertex_source, because that call decides which record is mapped: the
        // pool's own buffer or the external one.
        GpuBufferData* source = pool->get_vertex_pool_data()->get_vb_source();
        // Nothing has been uploaded, so the size the renderer would have recorded is filled in by
        // hand. It is also the length that the mapping is expected to report.
        source->size = static_cast<uint32_t>(gpu.size());

        EXPECT_EQ(pool->map_vertex_buffer(&renderer), gpu.data());
        EXPECT_EQ(pool->get_mapped_vertex_buffer(), gpu.data());
        EXPECT_EQ(source->mapped, gpu.data());
        EXPECT_EQ(source->mapped_length, gpu.size());
        // Without a renderer: the pointer already mapped, and no further call.
        EXPECT_EQ(pool->map_vertex_buffer(nullptr), gpu.data());

        EXPECT_TRUE(pool->unmap_vertex_buffer(&renderer));
        EXPECT_EQ(pool->get_mapped_vertex_buffer(), nullptr);
        EXPECT_EQ(source->mapped, nullptr);
        EXPECT_EQ(source->mapped_length, 0u);
        // The buffer stays bound from before the map until after the unmap, and the two halves
        // mirror each other. The map with a null renderer in between must leave no entry in this
        // list.
        const std::vector<std::string> expected = {
            call("gpu_buffer_bind", {text(source)}),
            call("gpu_buffer_map", {text(source), text("GL_WRITE_ONLY")}),
            call("gpu_buffer_unmap", {text(source)}),
            call("gpu_buffer_unbind", {text(source)}),
        };
        EXPECT_EQ(renderer.call_texts(), expected);
    }
}

TEST(VertexPool, AFailedMapLeavesNothingMapped)
{
    RecordingRenderer renderer;
    map_into(renderer, nullptr);
    Owned<VertexPool> pool = make_pool(8, false);
    GpuBufferData* source = pool->get_vertex_pool_data()->get_vb_source();
    // The source gets the same size as in the successful case, so the null result comes from the
    // failing map and not from a missing buffer size.
    source->size = 8 * sizeof(Vertex);
    EXPECT_EQ(pool->map_vertex_buffer(&renderer), nullptr);
    EXPECT_EQ(pool->get_mapped_vertex_buffer(), nullptr);
    EXPECT_EQ(source->mapped, nullptr);
    EXPECT_EQ(source->mapped_length, 0u);
}

// The hook would hand out valid memory, so the null result is the pool's own decision. The count
// proves that the renderer was not even asked.
TEST(VertexPool, SeparatePoolsMapNothing)
{
    RecordingRenderer renderer;
    std::vector<unsigned char> gpu(1024);
    map_into(renderer, gpu.data());
    Owned<VertexPool> pool = make_pool(8, true);
    EXPECT_EQ(pool->map_vertex_buffer(&renderer), nullptr);
    EXPECT_EQ(renderer.count("gpu_buffer_map"), 0u);
}

// The core then points at the buffer's own data record and not at a copy, so the buffer must stay
// alive for as long as it is the source. Passing null detaches it, which here happens before the
// buffer is destroyed.
TEST(VertexPool, SetVertexSourceDrawsFromTheBufferAndNullRestoresTheOwnBuffer)
{
    Owned<VertexPool> pool = make_pool(8, false);
    Owned<GpuBuffer> buffer = make_buffer(8 * sizeof(Vertex));
    VertexPoolData* core = pool->get_vertex_pool_data();
    EXPECT_TRUE(pool->set_vertex_source(buffer.get()));
    EXPECT_EQ(core->get_vb_source(), buffer->get_data());
    EXPECT_TRUE(core->is_external_vb_source());
    EXPECT_TRUE(pool->set_vertex_source(nullptr));
    EXPECT_EQ(core->get_vb_source(), core->vb());
    EXPECT_FALSE(core->is_external_vb_source());
}

// ---- Copies through a GPU buffer ----

// A pool of three vertices whose every value differs.
Owned<VertexPool> filled_pool(float base)
{
    Owned<VertexPool> pool = make_pool(3, false);
    for (unsigned long k = 0; k < 3; ++k) {
        // Vertices lie 10 apart while the whole-number offsets stop at 9, so their values do not
        // overlap. With base 1, vertex 0 uses 1 to 10 and vertex 1 starts at 11. The offsets 0.5
        // and 0.25 are exact in a float and fall between the whole numbers.
        const float f = base + 10.0f * static_cast<float>(k);
        pool->set_vertex_position(k, vec4(f, f + 1, f + 2, f + 3));
        pool->set_vertex_normal(k, vec4(f + 4, f + 5, f + 6, f + 7));
        pool->set_vertex_color(k, vec4(f + 8, f + 9, f + 0.5f, f + 0.25f));
    }
    return pool;
}

// Bytes taken by the three records of filled_pool. The two have to be changed together, or the
// copies below would compare the wrong length.
constexpr size_t IMAGE = 3 * sizeof(Vertex);

TEST(VertexPool, VerticesGoToAGpuBufferThroughAWriteOnlyMap)
{
    // One record more than needed: the bytes past the image stay as they were.
    std::vector<unsigned char> gpu(IMAGE + sizeof(Vertex), 0xAB);
    RecordingRenderer renderer;
    map_into(renderer, gpu.data());
    Owned<GpuBuffer> buffer = make_buffer(static_cast<uint32_t>(gpu.size()));
    Owned<VertexPool> pool = filled_pool(1.0f);

    EXPECT_TRUE(pool->vertices_to_gpu_buffer(&renderer, buffer.get()));
    // Compares raw bytes rather than fields, because the copy is expected to carry the records
    // over exactly as the pool stores them.
    EXPECT_EQ(memcmp(gpu.data(), pool->get_pool_ptr(), IMAGE), 0);
    EXPECT_EQ(gpu[IMAGE], 0xAB);
    EXPECT_EQ(gpu.back(), 0xAB);
    GpuBufferData* record = buffer->get_data();
    // The copy maps and unmaps without separate bind and unbind calls, unlike map_vertex_buffer,
    // which binds the source first.
    const std::vector<std::string> expected = {
        call("gpu_buffer_map", {text(record), text("GL_WRITE_ONLY")}),
        call("gpu_buffer_unmap", {text(record)}),
    };
    EXPECT_EQ(renderer.call_texts(), expected);
    EXPECT_EQ(record->mapped, nullptr);
}

TEST(VertexPool, VerticesComeBackFromAGpuBufferThroughAReadOnlyMap)
{
    // With base 100 the source values start at 100, while the receiving pool with base 1 stays at
    // 30 or below. Equal bytes afterwards can therefore come only from the copy.
    Owned<VertexPool> source = filled_pool(100.0f);
    std::vector<unsigned char> gpu(IMAGE);
    memcpy(gpu.data(), source->get_pool_ptr(), IMAGE);
    RecordingRenderer renderer;
    map_into(renderer, gpu.data());
    Owned<GpuBuffer> buffer = make_buffer(static_cast<uint32_t>(IMAGE));
    Owned<VertexPool> pool = filled_pool(1.0f);
    VertexPoolData* core = pool->get_vertex_pool_data();
    // Clears the update flag first, so that finding it set afterwards is proof that the copy
    // raised it. Without the flag the pool would keep drawing the old vertices from its own GPU
    // buffer.
    core->update_interleaved_vertex_array_set_state(false);

    EXPECT_TRUE(pool->vertices_from_gpu_buffer(&renderer, buffer.get()));
    EXPECT_EQ(memcmp(pool->get_pool_ptr(), gpu.data(), IMAGE), 0);
    // The new values reach the pool's own GPU buffer with the next frame.
    EXPECT_TRUE(core->is_update_interleaved_vertex_array_needed());
    GpuBufferData* record = buffer->get_data();
    const std::vector<std::string> expected = {
        call("gpu_buffer_map", {text(record), text("GL_READ_ONLY")}),
        call("gpu_buffer_unmap", {text(record)}),
    };
    EXPECT_EQ(renderer.call_texts(), expected);
    EXPECT_EQ(record->mapped, nullptr);
}

struct RefusalCase {
    const char* name;
    bool separate;
    bool with_renderer;
    bool with_buffer;
    size_t buffer_size;
    bool map_fails;
    // Whether the refusal comes only after asking for the map.
    bool mapped;
};

// The rows spoil one condition each, so a refusal can be traced to a single cause. A buffer one
// byte short sits just below the exact fit that the previous test accepts.
const RefusalCase REFUSALS[] = {
    {"separate arrays", true, true, true, 1024, false, false},
    {"null renderer", false, false, true, IMAGE, false, false},
    {"null buffer", false, true, false, IMAGE, false, false},
    {"buffer one byte short", false, true, true, IMAGE - 1, false, false},
    {"empty buffer", false, true, true, 0, false, false},
    {"failed map", false, true, true, IMAGE, true, true},
};

// A refused copy writes nothing on either side and leaves nothing mapped.
TEST(VertexPool, RefusedCopiesChangeNothingAndLeaveNothingMapped)
{
    // Both directions go through the same table, because they share the same conditions for a
    // copy.
    for (bool to_buffer : {true, false}) {
        for (const RefusalCase& r : REFUSALS) {
            SCOPED_TRACE(std::string(to_buffer ? "to " : "from ") + r.name);
            // The fill pattern makes any stray byte written to the mapped memory visible in the
            // comparison at the end.
            std::vector<unsigned char> gpu(1024, 0xAB);
            RecordingRenderer renderer;
            map_into(renderer, r.map_fails ? nullptr : gpu.data());
            Owned<VertexPool> pool(new VertexPool);
            ASSERT_TRUE(pool->init_pool(3, r.separate));
            pool->set_vertex_position(1, vec4(1, 2, 3, 4));
            // The buffer is created even for the row that passes null, because its record is
            // examined afterwards in all rows.
            Owned<GpuBuffer> buffer = make_buffer(static_cast<uint32_t>(r.buffer_size));
            RecordingRenderer* used = r.with_renderer ? &renderer : nullptr;
            GpuBuffer* target = r.with_buffer ? buffer.get() : nullptr;

            const bool copied = to_buffer ? pool->vertices_to_gpu_buffer(used, target)
                                          : pool->vertices_from_gpu_buffer(used, target);
            EXPECT_FALSE(copied);
            EXPECT_EQ(renderer.count("gpu_buffer_map"), r.mapped ? 1u : 0u);
            // A map that failed has given nothing to undo, so it must not be followed by an unmap.
            // The other rows are refused before the map is asked for.
            EXPECT_EQ(renderer.count("gpu_buffer_unmap"), 0u);
            EXPECT_EQ(buffer->get_data()->mapped, nullptr);
            EXPECT_EQ(gpu, std::vector<unsigned char>(1024, 0xAB));
            // The stored w of 4 reads back as 1, as positions do. Vertex 1 shows that the old
            // value survived and vertex 0 that no new one was written.
            EXPECT_TRUE(same_vec4(pool->get_vertex_position(1), vec4(1, 2, 3, 1)));
            EXPECT_TRUE(same_vec4(pool->get_vertex_position(0), vec4()));
        }
    }
}

// ---- Clean-up ----

TEST(VertexPool, CleanupReleasesTheGpuBuffersWithARendererAndAlwaysTheVertices)
{
    for (bool with_renderer : {true, false}) {
        SCOPED_TRACE(with_renderer ? "with renderer" : "without renderer");
        RecordingRenderer renderer;
        Owned<VertexPool> pool = make_pool(8, false);
        VertexPoolData* core = pool->get_vertex_pool_data();
        // Cleanup succeeds in both cases. Without a renderer it cannot release GPU buffers, so no
        // call is expected, but the vertices in main memory are freed all the same.
        EXPECT_TRUE(pool->cleanup(with_renderer ? &renderer : nullptr, nullptr));
        const std::vector<std::string> expected =
            with_renderer ? std::vector<std::string>{call(
                                "vertex_buffer_gcore_kill",
                                {text(static_cast<vyk::GeometryCore*>(core))})}
                          : std::vector<std::string>{};
        // Checked while the pool is still alive, so the list holds the calls of cleanup itself and
        // nothing from the kill that runs at the end of the scope.
        EXPECT_EQ(renderer.call_texts(), expected);
        EXPECT_EQ(pool->get_pool_size(), 0u);
        EXPECT_EQ(pool->get_pool_ptr(), nullptr);
        // Cleanup empties the core but does not replace it, so a pointer obtained earlier stays
        // valid while the pool lives.
        EXPECT_EQ(pool->get_vertex_pool_data(), core);
    }
}

}  // namespace

}  // namespace vertex_pool_test
