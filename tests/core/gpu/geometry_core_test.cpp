// The geometry core: vertex layouts and their generic arrays, faces and index widths, checked
// element access, range updates, copies between cores, the vertex buffer image in memory, and
// storage that is released whenever it is replaced.
#include <gtest/gtest.h>

#include <malloc.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/gpu/face_u16.h"
#include "core/gpu/face_u32.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/material_subset.h"
#include "core/gpu/vertex_attrib_array.h"
#include "tests/core/base/log_capture.h"

namespace geometry_core_test {

namespace {

using vyk::GeometryCore;
using vyk::GeometryCoreAllocParams;
using vyk::vec3;
using vyk::vec4;
using vyk::Vertex;
using vyk::VertexAttribArray;

// Compares exactly, without a tolerance, because the tests read back values that were stored and
// not computed.
void expect_vec4(const vec4& v, float x, float y, float z, float w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

// All four attributes of an untouched vertex are (0, 0, 0, 1). The w of 1 applies to the normal
// and the colour as well, and vec4() compares equal to it in later tests.
void expect_default_vertex(const Vertex& v)
{
    for (const vec4* field : {&v.position, &v.uv0, &v.normal, &v.color})
        expect_vec4(*field, 0, 0, 0, 1);
}

// user_attribs counts the generic arrays wanted in addition to the four standard attributes. The
// name only labels failures.
struct Layout {
    const char* name;
    bool separate;
    unsigned long user_attribs;
};

const Layout INTERLEAVED{"interleaved", false, 0};
const Layout SEPARATE{"separate", true, 0};

// Allocates n vertices in the given layout; false when the allocation fails.
bool alloc(GeometryCore& core, unsigned long n, const Layout& layout)
{
    // The parameters start from their defaults on each call, so nothing set for an earlier
    // allocation of the same core carries over. set_alloc_params only records them;
    // alloc_vertex_data acts on them.
    GeometryCoreAllocParams params;
    params.use_separate_arrays = layout.separate;
    params.num_vertices = n;
    params.num_user_attribs = layout.user_attribs;
    core.set_alloc_params(params);
    return core.alloc_vertex_data();
}

// A value that names its vertex and attribute, so that misplaced copies show.
vec4 marker(unsigned long k, int attribute)
{
    // The last two components differ from the default vertex's 0 and 1, so even marker(0, 0)
    // cannot be mistaken for a vertex that was never written.
    return vec4(static_cast<float>(k), static_cast<float>(attribute), 0.5f, 2.0f);
}

// Bytes handed out by the heap, large mapped blocks included.
size_t heap_in_use()
{
    // uordblks leaves out blocks that the allocator maps directly, so hblkhd is added to count
    // them too.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// ---- A new core ----

TEST(GeometryCoreTest, NewCoreHasNoDataAndTheStandardAttributeLayout)
{
    GeometryCore core;
    GeometryCore other;
    EXPECT_EQ(core.get_num_vertices(), 0u);
    EXPECT_EQ(core.get_num_faces(), 0u);
    EXPECT_TRUE(core.has_std_vertex_attribs());
    // A new core already answers true here although it holds no arrays; the answer turns false
    // once an interleaved allocation succeeds.
    EXPECT_TRUE(core.has_separate_vertex_arrays());
    EXPECT_EQ(core.get_primitive_type(), vyk::PRIMITIVE_TYPE_TRIANGLES);
    EXPECT_TRUE(core.get_point_sprite_state());
    EXPECT_EQ(core.get_ref(), 0u);
    EXPECT_EQ(core.get_position_attrib_location(), 0);
    EXPECT_EQ(core.get_uv0_attrib_location(), 1);
    EXPECT_EQ(core.get_normal_attrib_location(), 2);
    EXPECT_EQ(core.get_color_attrib_location(), 3);
    // Four attributes of four floats make 4 * 16 = 64 bytes, and the size is known before any
    // vertex exists.
    EXPECT_EQ(core.get_vertex_elt_size(), 64);
    EXPECT_EQ(core.get_vertex_ptr(), nullptr);
    EXPECT_EQ(core.get_num_vertex_attrib_arrays(), 0u);
    EXPECT_EQ(core.get_total_vertex_buffer_size(), 0u);
    EXPECT_EQ(core.get_total_index_buffer_size(), 0u);
    EXPECT_EQ(core.get_face_index_width(), 32u);
    EXPECT_FALSE(core.is_vb_uploaded());
    EXPECT_FALSE(core.is_ib_uploaded());
    EXPECT_FALSE(core.is_update_vertex_buffer_needed());
    EXPECT_EQ(core.get_vertex_buffer_type(), vyk::GPU_BUFFER_TYPE_VERTEX);
    EXPECT_EQ(core.get_vertex_buffer_usage(), vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW);
    EXPECT_EQ(core.get_index_buffer_usage(), vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW);
    EXPECT_EQ(core.get_vertex_format(), vyk::VERTEX_FORMAT_STANDARD);
    EXPECT_EQ(core.first_instance_attrib_location, -1);
    EXPECT_TRUE(core.get_use_generic_vertex_attribs_state());
    EXPECT_FALSE(core.use_gl2_built_in_vertex_attribs_get_state());
    EXPECT_TRUE(core.check_thread());
    ASSERT_NE(core.vb(), nullptr);
    // With no external source set, the core's own buffer object is the source, and it exists from
    // construction on.
    EXPECT_EQ(core.get_vb_source(), core.vb());
    EXPECT_FALSE(core.is_external_vb_source());
    EXPECT_GT(core.get_id(), 0);
    EXPECT_NE(core.get_id(), other.get_id());
}

TEST(GeometryCoreTest, SharingCountNeverGoesBelowZero)
{
    GeometryCore core;
    // The count is unsigned, so taking one from 0 would wrap to a huge value and the core would
    // look shared for good.
    core.dec_ref();
    EXPECT_EQ(core.get_ref(), 0u);
    EXPECT_EQ(core.inc_ref(), 1u);
    EXPECT_EQ(core.inc_ref(), 2u);
    core.dec_ref();
    EXPECT_EQ(core.get_ref(), 1u);
}

TEST(GeometryCoreTest, ThreadCheckPassesOnlyOnTheRecordedThread)
{
    GeometryCore core;
    // Both flags start with the opposite of the expected value, so a lambda that did not run would
    // fail the test. They are plain bools because join orders the writes before the reads.
    bool on_other = true;
    bool after_update = false;
    std::thread other([&] {
        on_other = core.check_thread();
        core.update_thread();
        after_update = core.check_thread();
    });
    other.join();
    EXPECT_FALSE(on_other);
    EXPECT_TRUE(after_update);
    // The core records one thread at a time, so the update made on the other thread shuts out the
    // thread that created it.
    EXPECT_FALSE(core.check_thread());
}

TEST(GeometryCoreTest, VertexSourceIsTheOwnBufferUnlessAnotherIsGiven)
{
    GeometryCore core;
    vyk::GpuBufferData external;
    core.set_vb_source(&external);
    EXPECT_EQ(core.get_vb_source(), &external);
    EXPECT_TRUE(core.is_external_vb_source());
    // Null does not leave the core without a source; it selects the core's own buffer again.
    core.set_vb_source(nullptr);
    EXPECT_EQ(core.get_vb_source(), core.vb());
    EXPECT_FALSE(core.is_external_vb_source());
}

// ---- Vertex allocation ----

TEST(GeometryCoreTest, NoVerticesIsRefusedWithAnErrorAndChangesNothing)
{
    LogCapture capture;
    GeometryCore core;
    ASSERT_TRUE(alloc(core, 4, INTERLEAVED));
    // Only the count changes here, the other recorded parameters stay. The count of 0 is refused
    // before the old storage is touched, which is why the four vertices survive, unlike after an
    // allocation that fails for its size.
    core.set_alloc_params_num_vertices(0);
    EXPECT_FALSE(core.alloc_vertex_data());
    EXPECT_EQ(capture.count("Geometry core data allocation failed - num_vertices is 0"), 1u);
    EXPECT_EQ(core.get_num_vertices(), 4u);
    EXPECT_NE(core.get_vertex_ptr(), nullptr);
}

TEST(GeometryCoreTest, DefaultParametersGiveInterleavedDefaultVerticesAndParticles)
{
    GeometryCore core;
    ASSERT_TRUE(alloc(core, 10, INTERLEAVED));
    EXPECT_EQ(core.get_num_vertices(), 10u);
    EXPECT_FALSE(core.has_separate_vertex_arrays());
    ASSERT_NE(core.get_vertex_ptr(), nullptr);
    for (unsigned long k = 0; k < 10; ++k) {
        expect_default_vertex(*core.get_vertex(k));
        expect_vec4(core.get_vertex_particles()[k], 0, 0, 0, 1);
    }
    EXPECT_EQ(core.get_num_vertex_attrib_arrays(), 0u);
    EXPECT_EQ(core.draw_range_first, 0u);
    EXPECT_EQ(core.draw_range_count, 10u);
    // Ten records of 64 bytes give 640, and without generic arrays this is the whole vertex
    // buffer.
    EXPECT_EQ(core.get_interleaved_vertex_array_size(), 640u);
    EXPECT_EQ(core.get_total_vertex_buffer_size(), 640u);
    // A fresh interleaved array counts as changed, so it is due for upload without any setter
    // having been called.
    EXPECT_TRUE(core.is_update_interleaved_vertex_array_needed());
    // The attributes sit in the records: no packed array of one of them.
    EXPECT_EQ(core.get_position_ptr(), nullptr);
    EXPECT_EQ(core.get_position_size(), 0u);
    // The dimension and element size still answer for an attribute kept in the records, although
    // its pointer is null and its packed size is 0. A caller cannot take a nonzero dimension as
    // proof of a packed array.
    EXPECT_EQ(core.get_position_vector_dim(), 4);
    EXPECT_EQ(core.get_color_elt_size(), 16);
}

TEST(GeometryCoreTest, AlignedInterleavedRecordsStartOnTheBoundary)
{
    GeometryCore core;
    GeometryCoreAllocParams params;
    params.num_vertices = 5;
    // Heap blocks are commonly aligned to less than 64 bytes, so a plain allocation would meet
    // this boundary only by chance.
    params.vertex_alignment = 64;
    core.set_alloc_params(params);
    ASSERT_TRUE(core.alloc_vertex_data());
    EXPECT_EQ(core.get_vertex_alignment(), 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(core.get_vertex_ptr()) % 64, 0u);
    // Writing the last vertex shows that records are counted from the aligned start and that the
    // final one still lies inside the storage.
    EXPECT_TRUE(core.set_position(4, vec4(1, 2, 3, 4)));
    expect_vec4(core.get_position_4f(4), 1, 2, 3, 4);
}

TEST(GeometryCoreTest, ForcedInterleavingOverridesSeparateArrays)
{
    GeometryCore core;
    // The flag has to be set before the allocation, because that is where the layout is chosen. It
    // then wins over use_separate_arrays in the parameters.
    EXPECT_TRUE(core.force_interleaved_vertex(true));
    ASSERT_TRUE(alloc(core, 3, SEPARATE));
    EXPECT_FALSE(core.has_separate_vertex_arrays());
    EXPECT_NE(core.get_vertex_ptr(), nullptr);
    EXPECT_EQ(core.get_num_vertex_attrib_arrays(), 0u);
}

TEST(GeometryCoreTest, GenericArraysAreNamedAndPlacedByLayout)
{
    struct Case {
        Layout layout;
        std::vector<std::string> names;
    };
    // In the separate layout the standard attributes take arrays 0 to 3, so the user arrays
    // continue at 4. In the interleaved layout the standard attributes sit in the records and the
    // user arrays start at 0. Code that looks for a user array by index has to allow for this
    // shift.
    const Case cases[] = {
        {{"separate", true, 2},
         {"qoz3d_Position", "qoz3d_TexCoord0", "qoz3d_Normal", "qoz3d_Color", "qoz3d_Attrib4",
          "qoz3d_Attrib5"}},
        {{"interleaved", false, 2}, {"qoz3d_Attrib0", "qoz3d_Attrib1"}},
    };
    const unsigned long n = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.name);
        GeometryCore core;
        ASSERT_TRUE(alloc(core, n, c.layout));
        ASSERT_EQ(core.get_num_vertex_attrib_arrays(), c.names.size());
        for (unsigned long i = 0; i < c.names.size(); ++i) {
            VertexAttribArray* array = core.get_vertex_attrib_array(i);
            ASSERT_NE(array, nullptr);
            EXPECT_EQ(array->get_name(), c.names[i]);
            EXPECT_EQ(array->get_location(), static_cast<int>(i));
            EXPECT_EQ(array->get_num_elements(), n);
        }
        // An index one past the last array gives null and not an error.
        EXPECT_EQ(core.get_vertex_attrib_array(c.names.size()), nullptr);
        // With 7 vertices, the separate case has 6 arrays * 16 * 7 = 672 bytes. The interleaved
        // case has 2 * 16 * 7 = 224 bytes in arrays plus 64 * 7 = 448 in records, so the same data
        // again takes 672 bytes in total.
        const unsigned long arrays_size = c.names.size() * 16 * n;
        EXPECT_EQ(core.get_separate_vertex_arrays_size(), arrays_size);
        EXPECT_EQ(core.get_total_vertex_buffer_size(),
                  arrays_size + (c.layout.separate ? 0 : 64 * n));
    }
}

TEST(GeometryCoreTest, SeparateLayoutAnswersFromGenericArraysZeroToThree)
{
    GeometryCore core;
    GeometryCoreAllocParams params;
    params.use_separate_arrays = true;
    params.num_vertices = 6;
    // Array 2 holds the normals. Three floats make 12 bytes per element and 72 bytes for 6
    // vertices, while the positions keep four floats and take 96.
    params.set_vertex_attrib_dim(2, 3);
    core.set_alloc_params(params);
    ASSERT_TRUE(core.alloc_vertex_data());
    EXPECT_EQ(core.get_vertex_ptr(), nullptr);
    EXPECT_EQ(core.get_normal_vector_dim(), 3);
    EXPECT_EQ(core.get_normal_elt_size(), 12);
    EXPECT_EQ(core.get_normal_size(), 72u);
    EXPECT_EQ(core.get_normal_ptr(), core.get_vertex_attrib_buffer_float_ptr(2));
    EXPECT_EQ(core.get_position_size(), 96u);
    EXPECT_EQ(core.get_color_attrib_location(), 3);

    // Without a normal array the answers are those of a missing array.
    core.free_vertex_attrib_arrays();
    // Only arrays 0 and 1 exist after these two calls, so the normal's place, array 2, is missing
    // although the core still has generic arrays.
    core.alloc_new_vertex_attrib_array(6);
    core.alloc_new_vertex_attrib_array(6);
    EXPECT_EQ(core.get_normal_vector_dim(), 0);
    EXPECT_EQ(core.get_normal_elt_size(), 0);
    EXPECT_EQ(core.get_normal_size(), 0u);
    EXPECT_EQ(core.get_normal_ptr(), nullptr);
    EXPECT_EQ(core.get_normal_attrib_location(), -1);
}

TEST(GeometryCoreTest, SeventeenthGenericArrayIsRefusedWithAWarning)
{
    LogCapture capture;
    GeometryCore core;
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(core.alloc_new_vertex_attrib_array(3), nullptr) << "array " << i;
    // The log message counts arrays from 1 and so speaks of array 17, while the names count from
    // 0, which makes Attrib15 the last one. The refusal leaves the sixteen arrays in place.
    EXPECT_EQ(core.alloc_new_vertex_attrib_array(3), nullptr);
    EXPECT_EQ(core.get_num_vertex_attrib_arrays(), 16u);
    EXPECT_EQ(capture.count("Geometry core allocation failed for vertex attrib array 17 - max "
                            "number of vertex attribs reached (16)"),
              1u);
    EXPECT_STREQ(core.get_vertex_attrib_array(15)->get_name(), "qoz3d_Attrib15");
}

TEST(GeometryCoreTest, ArraysOfABadShapeExistWithoutData)
{
    GeometryCore core;
    // The dimension is recorded for array 0 before that array is made, because creation reads it.
    // Five components are more than a vec4 can fill, so the array gets no data.
    core.get_alloc_params()->set_vertex_attrib_dim(0, 5);
    VertexAttribArray* bad_dim = core.alloc_new_vertex_attrib_array(4);
    VertexAttribArray* no_elements = core.alloc_new_vertex_attrib_array(0);
    ASSERT_NE(bad_dim, nullptr);
    ASSERT_NE(no_elements, nullptr);
    EXPECT_EQ(bad_dim->get_data_ptr(), nullptr);
    EXPECT_EQ(no_elements->get_data_ptr(), nullptr);
    // The array is there but has no storage, so writes must answer false and reads must fall back
    // to the default vector.
    EXPECT_FALSE(core.set_vertex_attrib_element(0, 0, vec4()));
    EXPECT_FALSE(core.update_vertex_attrib_subbuffer(1, nullptr, 0, 0));
    expect_vec4(core.get_vertex_attrib_element(0, 0), 0, 0, 0, 1);
}

TEST(GeometryCoreTest, AllocationFailuresAreLoggedAndReportedAsFalse)
{
    LogCapture capture;
    GeometryCore core;
    // Far beyond any address space: refused against the core's limit before memory is asked
    // for.
    const unsigned long huge = 1ul << 60;
    ASSERT_FALSE(alloc(core, huge, INTERLEAVED));
    EXPECT_EQ(capture.count("Geometry core allocation failed - " + std::to_string(huge) +
                            " vertices required - more than the 67108863 a vertex buffer holds"),
              1u);
    EXPECT_EQ(core.get_vertex_ptr(), nullptr);
    EXPECT_EQ(core.get_total_vertex_buffer_size(), 0u);

    capture.clear();
    // A count that cannot be allocated leaves no array behind, whereas a bad shape gives an array
    // without data. Only the first case returns null.
    EXPECT_EQ(core.alloc_new_vertex_attrib_array(huge), nullptr);
    EXPECT_EQ(core.get_num_vertex_attrib_arrays(), 0u);
    EXPECT_EQ(capture.count("Geometry core allocation failed for vertex attrib array 1 - " +
                            std::to_string(huge) + " vertices required - unknown error"),
              1u);

    capture.clear();
    // The byte size of 2^62 faces is beyond 64 bits as well. Only the start of the message is
    // compared, so the reason after the colon may vary.
    EXPECT_FALSE(core.alloc_face_data(1ul << 62, false));
    EXPECT_TRUE(capture.has_line_starting("Geometry core - faces memory allocation failed: "));
    EXPECT_EQ(core.get_num_faces(), 0u);
    EXPECT_EQ(core.get_total_index_buffer_size(), 0u);
    EXPECT_EQ(core.get_index_buffer_data_ptr(), nullptr);
}

// A core that held vertices before, then failed to allocate more, in each layout: nothing of the
// count asked for nor of the earlier vertices is left for accessors, uploads or draws to reach.
TEST(GeometryCoreTest, AFailedVertexAllocationLeavesAnEmptyCoreThatCanAllocateAgain)
{
    struct Case {
        const char* name;
        bool separate;
        int alignment;
        unsigned long user_attribs;
    };
    // Each row gives the core a different set of storage to release: records, aligned records,
    // generic arrays, or records and arrays together. A failure path that forgets one of them
    // shows in its own row.
    const Case cases[] = {
        {"interleaved", false, 0, 0},
        {"aligned interleaved", false, 16, 0},
        {"interleaved with a user array", false, 0, 1},
        {"separate arrays", true, 0, 0},
        {"separate arrays with a user array", true, 0, 1},
    };
    const unsigned long huge = 1ul << 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        GeometryCore core;
        GeometryCoreAllocParams params;
        params.use_separate_arrays = c.separate;
        params.vertex_alignment = c.alignment;
        params.num_user_attribs = c.user_attribs;
        params.num_vertices = 4;
        core.set_alloc_params(params);
        ASSERT_TRUE(core.alloc_vertex_data());
        ASSERT_TRUE(core.set_position(3, vec4(1, 2, 3, 1)));
        // Faces are added so that the test can tell a failure that clears only the vertices from
        // one that clears the whole core.
        ASSERT_TRUE(core.alloc_face_data(2, false));

        // Unlike a count of 0, this count gets past the first refusal, so the four earlier
        // vertices are given up. What must not happen is that the new count stays while the
        // storage is gone.
        core.set_alloc_params_num_vertices(huge);
        EXPECT_FALSE(core.alloc_vertex_data());
        EXPECT_FALSE(capture.lines().empty()) << "the failure is logged";
        EXPECT_EQ(core.get_num_vertices(), 0u);
        EXPECT_EQ(core.draw_range_first, 0u);
        EXPECT_EQ(core.draw_range_count, 0u);
        EXPECT_EQ(core.get_vertex_ptr(), nullptr);
        EXPECT_EQ(core.get_num_vertex_attrib_arrays(), 0u);
        EXPECT_EQ(core.get_vertex_particles(), nullptr);
        EXPECT_EQ(core.get_total_vertex_buffer_size(), 0u);
        EXPECT_FALSE(core.is_update_vertex_buffer_needed());
        // Vertices 0 and 3 were valid before the failure, 4 is the first one past them, and huge -
        // 1 would be in range if the requested count had been kept.
        for (unsigned long k : {0ul, 3ul, 4ul, huge - 1}) {
            EXPECT_FALSE(core.set_position(k, vec4(5, 5, 5, 1))) << k;
            EXPECT_FALSE(core.set_color(k, vec4(1, 0, 0, 1))) << k;
            expect_vec4(core.get_position_4f(k), 0, 0, 0, 1);
            EXPECT_EQ(core.get_vertex(k), nullptr) << k;
            expect_default_vertex(core.get_vertex_v2(k));
        }
        EXPECT_EQ(core.get_num_faces(), 2u) << "the faces are not the vertex allocation's";

        // Only the count is changed back, so the recorded layout, alignment and user arrays are
        // used again. This shows that a failed allocation does not spoil them.
        core.set_alloc_params_num_vertices(6);
        ASSERT_TRUE(core.alloc_vertex_data());
        EXPECT_EQ(core.get_num_vertices(), 6u);
        EXPECT_EQ(core.draw_range_count, 6u);
        EXPECT_TRUE(core.set_position(5, vec4(1, 2, 3, 1)));
        expect_vec4(core.get_position_4f(5), 1, 2, 3, 1);
    }
}

// ---- Faces ----

TEST(GeometryCoreTest, FaceWidthFollowsVertexCountAndTheForcingFlags)
{
    // Each name after NONE is one way to ask for 32-bit indices: the argument of alloc_face_data,
    // the flag on the core, and the flag in the allocation parameters. One of them is enough.
    enum Force { NONE, ARGUMENT, CORE, PARAMS };
    struct Case {
        unsigned long vertices;
        Force force;
        unsigned int width;
        uint32_t bytes;
    };
    // 100 faces of three indices take 600 bytes at 16 bits and 1200 at 32. The switch comes at
    // 65536 vertices, although the highest index, 65535, would still fit 16 bits; 65535 vertices
    // is the last count that gets the narrow form.
    const Case cases[] = {
        {65535, NONE, 16, 600},    {65536, NONE, 32, 1200}, {10, ARGUMENT, 32, 1200},
        {10, CORE, 32, 1200},      {10, PARAMS, 32, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, forcing " << c.force);
        GeometryCore core;
        GeometryCoreAllocParams params;
        params.num_vertices = c.vertices;
        params.force_face_u32 = c.force == PARAMS;
        core.set_alloc_params(params);
        ASSERT_TRUE(core.alloc_vertex_data());
        // The flag and the vertex count both have to be in place before the faces are allocated,
        // since the width is settled there.
        core.force_face_type_u32(c.force == CORE);
        ASSERT_TRUE(core.alloc_face_data(100, c.force == ARGUMENT));
        EXPECT_EQ(core.get_num_faces(), 100u);
        EXPECT_EQ(core.get_face_index_width(), c.width);
        EXPECT_EQ(core.get_total_index_buffer_size(), c.bytes);
        // Exactly one of the two face pointers is set, so code that reads faces has to look at the
        // width or test for null first.
        EXPECT_EQ(core.get_faces_u16() != nullptr, c.width == 16);
        EXPECT_EQ(core.get_faces_u32() != nullptr, c.width == 32);
        // The casts are needed because the two branches have different pointer types. The data
        // pointer must be the face array itself, as the index upload starts from it.
        EXPECT_EQ(core.get_index_buffer_data_ptr(),
                  c.width == 16 ? static_cast<void*>(core.get_faces_u16())
                                : static_cast<void*>(core.get_faces_u32()));
        expect_vec4(core.get_face_normals()[99], 0, 0, 0, 1);
        EXPECT_NE(core.get_face_material_ids(), nullptr);
    }
}

TEST(GeometryCoreTest, PrimitiveIndexListsAreThirtyTwoBitsEach)
{
    GeometryCore core;
    // The first argument counts indices and not faces: 300 indices of 4 bytes make 1200 bytes. No
    // vertices are allocated, and the width is still 32 bits.
    ASSERT_TRUE(core.alloc_face_data_v3(300, vyk::PRIMITIVE_TYPE_LINES));
    EXPECT_EQ(core.get_total_index_buffer_size(), 1200u);
    EXPECT_EQ(core.get_index_buffer_data_ptr(), core.get_primitive_indices());
    EXPECT_EQ(core.get_primitive_type(), vyk::PRIMITIVE_TYPE_LINES);
    EXPECT_EQ(core.get_face_index_width(), 32u);

    struct Case {
        vyk::MESH_FACE_TRIANGLE_TYPE type;
        vyk::PRIMITIVE_TYPE expected;
    };
    const Case cases[] = {
        {vyk::MESH_FACE_TRIANGLE_TYPE_STRIP, vyk::PRIMITIVE_TYPE_TRIANGLE_STRIP},
        {vyk::MESH_FACE_TRIANGLE_TYPE_LIST, vyk::PRIMITIVE_TYPE_TRIANGLES},
        {vyk::MESH_FACE_TRIANGLE_TYPE(0), vyk::PRIMITIVE_TYPE_TRIANGLES},
    };
    // The same core is used for every row, so each call also replaces the list before it. 12
    // indices of 4 bytes make 48, and a type that is neither strip nor list falls back to plain
    // triangles.
    for (const Case& c : cases) {
        ASSERT_TRUE(core.alloc_face_data_v2(12, c.type));
        EXPECT_EQ(core.get_primitive_type(), c.expected);
        EXPECT_EQ(core.get_total_index_buffer_size(), 48u);
    }
}

TEST(GeometryCoreTest, FaceIndicesAreWrittenOnlyInsideTheFaceCount)
{
    GeometryCore core;
    ASSERT_TRUE(alloc(core, 10, INTERLEAVED));
    ASSERT_TRUE(core.alloc_face_data(4, false));
    // The indices are narrowed to the face type without an error: 0x10009 is 65545, and its low 16
    // bits are 9. The caller has to keep indices within the width in use.
    EXPECT_TRUE(core.set_face_indices(3, 1, 2, 0x10009));
    const vyk::FaceU16& face = core.get_faces_u16()[3];
    EXPECT_EQ(face.a, 1);
    EXPECT_EQ(face.b, 2);
    EXPECT_EQ(face.c, 9);
    EXPECT_FALSE(core.set_face_indices(4, 1, 2, 3));
    // ULONG_MAX + 1 wraps to 0, so a bound check that adds to the index before comparing would let
    // this one through.
    EXPECT_FALSE(core.set_face_indices(ULONG_MAX, 1, 2, 3));

    // Allocating again with forced 32 bits replaces the narrow faces, and the same index is then
    // kept whole.
    ASSERT_TRUE(core.alloc_face_data(4, true));
    EXPECT_TRUE(core.set_face_indices(0, 1, 2, 0x10009));
    EXPECT_EQ(core.get_faces_u32()[0].c, 0x10009u);
    EXPECT_FALSE(core.set_face_indices(4, 1, 2, 3));
}

TEST(GeometryCoreTest, AFaceCountOfZeroLeavesNoFaceStorageBehind)
{
    GeometryCore core;
    ASSERT_TRUE(core.alloc_face_data(100, false));
    // A face count of 0 is accepted and works as a release of the old faces, while a vertex count
    // of 0 is refused and keeps the old vertices.
    ASSERT_TRUE(core.alloc_face_data(0, false));
    EXPECT_EQ(core.get_num_faces(), 0u);
    EXPECT_EQ(core.get_faces_u16(), nullptr);
    EXPECT_EQ(core.get_face_normals(), nullptr);
    EXPECT_EQ(core.get_face_material_ids(), nullptr);
    EXPECT_EQ(core.get_total_index_buffer_size(), 0u);
    EXPECT_EQ(core.get_index_buffer_data_ptr(), nullptr);
    EXPECT_FALSE(core.set_face_indices(0, 1, 2, 3));
}

TEST(GeometryCoreTest, QuadEdgesAreReplacedAndFreedWithTheWireframeFlag)
{
    GeometryCore core;
    ASSERT_TRUE(core.alloc_quad_edge_data(8));
    EXPECT_EQ(core.get_num_quad_edge_indices(), 8u);
    ASSERT_NE(core.get_quad_edges(), nullptr);
    // The flag is set by hand here, so the false at the end can only come from
    // free_quad_edge_data. It goes with the edges because it would otherwise ask for quad edges
    // that are gone.
    core.wireframe_quads = true;
    ASSERT_TRUE(core.alloc_quad_edge_data(16));
    EXPECT_EQ(core.get_num_quad_edge_indices(), 16u);
    core.free_quad_edge_data();
    EXPECT_EQ(core.get_quad_edges(), nullptr);
    EXPECT_EQ(core.get_num_quad_edge_indices(), 0u);
    EXPECT_FALSE(core.wireframe_quads);
}

TEST(GeometryCoreTest, FreeDataReleasesEverythingAndForgetsTheCurrentSubset)
{
    GeometryCore core;
    // Every kind of storage is filled first, so that one part missed by free_data shows in the
    // checks below.
    ASSERT_TRUE(alloc(core, 10, {"separate with user arrays", true, 1}));
    ASSERT_TRUE(core.alloc_face_data(5, false));
    ASSERT_TRUE(core.alloc_quad_edge_data(4));
    // The core takes ownership of this array and releases it in free_data, so it must come from
    // new[] and must not be deleted by the test.
    core.material_subsets = new vyk::MaterialSubset[2];
    core.num_material_subsets = 2;
    // This points into the subset array and owns nothing. It has to be cleared together with the
    // array, or it would dangle.
    core.current_subset = &core.material_subsets[1];

    EXPECT_TRUE(core.free_data());
    EXPECT_EQ(core.get_num_vertices(), 0u);
    EXPECT_EQ(core.get_num_faces(), 0u);
    EXPECT_EQ(core.get_num_vertex_attrib_arrays(), 0u);
    EXPECT_EQ(core.get_vertex_particles(), nullptr);
    EXPECT_EQ(core.get_quad_edges(), nullptr);
    EXPECT_EQ(core.material_subsets, nullptr);
    EXPECT_EQ(core.num_material_subsets, 0u);
    EXPECT_EQ(core.current_subset, nullptr);
    EXPECT_EQ(core.get_total_vertex_buffer_size(), 0u);
}

TEST(GeometryCoreTest, NewMaterialSubsetCoversNoFaces)
{
    vyk::MaterialSubset subset;
    EXPECT_EQ(subset.first_face, 0u);
    // In 32-bit unsigned arithmetic last_face - first_face + 1 is 0xFFFFFFFF - 0 + 1, which wraps
    // to 0 faces. Comparing last_face alone would make the subset look as if it covered
    // everything.
    EXPECT_EQ(subset.last_face, 0xFFFFFFFFu);
    EXPECT_EQ(subset.material_id, 0u);
}

TEST(GeometryCoreTest, RebuildingACoreReleasesWhatItReplaces)
{
    const Layout layouts[] = {INTERLEAVED, {"separate with user arrays", true, 2}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        GeometryCore core;
        // Every replacement at once: vertices, faces of each kind, a face count of 0 that
        // once hid the faces before it, quad edges, arrays appended by hand.
        auto rebuild = [&core, &layout] {
            // The call stands before && ok in the following steps, so each of them runs even when
            // an earlier one failed. With the order turned round, a failure would skip the later
            // allocations and hide a leak in them.
            bool ok = alloc(core, 1000, layout);
            ok = core.alloc_face_data(500, false) && ok;
            ok = core.alloc_face_data(0, false) && ok;
            // A list of primitive indices is put between two counts of 0, so that its release is
            // exercised as well as that of the 16-bit and 32-bit faces.
            ok = core.alloc_face_data_v3(300, vyk::PRIMITIVE_TYPE_POINTS) && ok;
            ok = core.alloc_face_data(0, false) && ok;
            ok = core.alloc_face_data(400, true) && ok;
            ok = core.alloc_quad_edge_data(64) && ok;
            // This array is appended to those that alloc made, and the next round's vertex
            // allocation must drop it. Otherwise the limit of sixteen would soon be reached and
            // the step would fail.
            ok = core.alloc_new_vertex_attrib_array(1000) != nullptr && ok;
            return ok;
        };
        ASSERT_TRUE(rebuild());
        // The measurement starts after one full build, so storage that the core rightly keeps is
        // part of the baseline and only growth counts.
        const size_t after_first = heap_in_use();
        bool ok = true;
        for (int i = 0; i < 99; ++i)
            ok = rebuild() && ok;
        const size_t after_last = heap_in_use();
        ASSERT_TRUE(ok);
        // One build holds more than 64 KB; a leak of any part of it 99 times would show by
        // far. (Address-sanitizer builds keep their own heap; their leak check covers it.)
        EXPECT_LT(after_last, after_first + 16 * 1024);
    }
}

// ---- Element access ----

TEST(GeometryCoreTest, SettersStoreVectorsWithTheRightWInBothLayouts)
{
    for (const Layout& layout : {INTERLEAVED, SEPARATE}) {
        SCOPED_TRACE(layout.name);
        GeometryCore core;
        ASSERT_TRUE(alloc(core, 4, layout));
        // A position given as a vec3 gets w = 1, as a point, while a normal gets w = 0, as a
        // direction. The forms with four values keep the w they are given.
        EXPECT_TRUE(core.set_position(0, vec3(1, 2, 3)));
        EXPECT_TRUE(core.set_normal(0, vec3(0, 1, 0)));
        EXPECT_TRUE(core.set_position(1, 4, 5, 6, 7));
        EXPECT_TRUE(core.set_color(1, 0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_TRUE(core.set_uv0(2, vec4(0.5f, 0.25f, 0, 1)));
        expect_vec4(core.get_position_4f(0), 1, 2, 3, 1);
        expect_vec4(core.get_normal(0), 0, 1, 0, 0);
        expect_vec4(core.get_position_4f(1), 4, 5, 6, 7);
        expect_vec4(core.get_color(1), 0.1f, 0.2f, 0.3f, 0.4f);
        expect_vec4(core.get_uv0(2), 0.5f, 0.25f, 0, 1);
        const vec3 p = core.get_position(1);
        EXPECT_EQ(p.x, 4);
        EXPECT_EQ(p.z, 6);
        EXPECT_EQ(core.get_normal_vec3(0).y, 1);

        const Vertex v = core.get_vertex_v2(1);
        expect_vec4(v.position, 4, 5, 6, 7);
        expect_vec4(v.color, 0.1f, 0.2f, 0.3f, 0.4f);
        // The normal of vertex 1 was never set, so it still has the default w of 1, in contrast to
        // the 0 that the vec3 setter stored for vertex 0.
        expect_vec4(v.normal, 0, 0, 0, 1);
        EXPECT_TRUE(core.is_update_vertex_buffer_needed());
    }
}

TEST(GeometryCoreTest, OutOfRangeVerticesAreNeitherWrittenNorRead)
{
    const unsigned long n = 4;
    // n is the first index past the end, and ULONG_MAX wraps to 0 when 1 is added, which catches a
    // check made after such a sum.
    const unsigned long outside[] = {n, n + 1, ULONG_MAX};
    const vec4 v(9, 9, 9, 9);
    for (const Layout& layout : {INTERLEAVED, SEPARATE}) {
        SCOPED_TRACE(layout.name);
        GeometryCore core;
        ASSERT_TRUE(alloc(core, n, layout));
        for (unsigned long k : outside) {
            SCOPED_TRACE(k);
            EXPECT_FALSE(core.set_position(k, v));
            EXPECT_FALSE(core.set_normal(k, v));
            EXPECT_FALSE(core.set_uv0(k, v));
            EXPECT_FALSE(core.set_color(k, v));
            // The fast setters return nothing, so the only sign of a refused write is that the
            // vertices read back unchanged.
            core.set_vertex_position_fast(k, v);
            core.set_vertex_color_fast(k, v);
            expect_vec4(core.get_position_4f(k), 0, 0, 0, 1);
            expect_vec4(core.get_color(k), 0, 0, 0, 1);
            expect_default_vertex(core.get_vertex_v2(k));
            EXPECT_EQ(core.get_vertex(k), nullptr);
        }
        // Reads every valid vertex again, because an index that wrapped round could have landed on
        // one of them.
        for (unsigned long k = 0; k < n; ++k)
            expect_default_vertex(core.get_vertex_v2(k));
    }
}

TEST(GeometryCoreTest, FastSettersWriteInterleavedRecordsOnly)
{
    GeometryCore interleaved;
    ASSERT_TRUE(alloc(interleaved, 3, INTERLEAVED));
    // Allocation leaves the flag set, so it is cleared here. Otherwise the last check of this
    // block could not tell whether the fast setters mark the array.
    interleaved.update_interleaved_vertex_array_set_state(false);
    interleaved.set_vertex_position_fast(2, vec4(1, 2, 3, 1));
    interleaved.set_vertex_color_fast(2, vec4(0, 1, 0, 1));
    expect_vec4(interleaved.get_vertex(2)->position, 1, 2, 3, 1);
    expect_vec4(interleaved.get_vertex(2)->color, 0, 1, 0, 1);
    EXPECT_TRUE(interleaved.is_update_interleaved_vertex_array_needed());

    // No records to write: the separate arrays stay as they are.
    GeometryCore separate;
    ASSERT_TRUE(alloc(separate, 3, SEPARATE));
    separate.set_vertex_position_fast(0, vec4(1, 2, 3, 1));
    expect_vec4(separate.get_position_4f(0), 0, 0, 0, 1);
    // Fresh separate arrays are not marked for upload, unlike a fresh interleaved array, so this
    // also shows that the fast setter left the flags alone.
    EXPECT_FALSE(separate.is_update_vertex_buffer_needed());

    // A core that was never allocated has no record to write to, so both calls must return without
    // using the null vertex pointer.
    GeometryCore empty;
    empty.set_vertex_position_fast(0, vec4(1, 2, 3, 1));
    empty.set_vertex_color_fast(0, vec4(1, 2, 3, 1));
    expect_default_vertex(empty.get_vertex_v2(0));
}

TEST(GeometryCoreTest, GenericElementsAreCheckedByArrayAndElement)
{
    GeometryCore core;
    // The dimension belongs to the array made second and has to be recorded before that array is
    // created.
    core.get_alloc_params()->set_vertex_attrib_dim(1, 2);
    ASSERT_NE(core.alloc_new_vertex_attrib_array(5), nullptr);
    ASSERT_NE(core.alloc_new_vertex_attrib_array(5), nullptr);

    // Element 4 is the last of five. A vec3 is completed with w = 1, which the read below
    // confirms.
    EXPECT_TRUE(core.set_vertex_attrib_element(0, 4, vec3(1, 2, 3)));
    expect_vec4(core.get_vertex_attrib_element(0, 4), 1, 2, 3, 1);
    EXPECT_TRUE(core.set_vertex_attrib_element(1, 0, 5, 6, 7, 8));
    // Two components kept; the rest read back as a point.
    expect_vec4(core.get_vertex_attrib_element(1, 0), 5, 6, 0, 1);
    EXPECT_EQ(core.get_vertex_attrib_element_vec3(1, 0).y, 6);
    EXPECT_TRUE(core.get_vertex_attrib_array(1)->is_update_needed());

    // Element 5 is one past the end of an existing array, and array 2 does not exist. Both answer
    // false, and reads at the same places give the default vector instead of failing.
    EXPECT_FALSE(core.set_vertex_attrib_element(0, 5, vec4()));
    EXPECT_FALSE(core.set_vertex_attrib_element(2, 0, vec4()));
    expect_vec4(core.get_vertex_attrib_element(0, 5), 0, 0, 0, 1);
    expect_vec4(core.get_vertex_attrib_element(2, 0), 0, 0, 0, 1);
    EXPECT_EQ(core.get_vertex_attrib_buffer(2), nullptr);
    EXPECT_EQ(core.get_vertex_attrib_buffer_float_ptr(2), nullptr);
    EXPECT_EQ(static_cast<void*>(core.get_vertex_attrib_buffer(0)),
              core.get_vertex_attrib_array(0)->get_data_ptr());
}

TEST(GeometryCoreTest, RangeUpdatesStayInsideTheArray)
{
    struct Case {
        unsigned long array;
        unsigned long start;
        unsigned long count;
        bool accepted;
    };
    // The start must lie inside the array even when nothing is copied: start 9 with count 0 is
    // accepted, start 10 with count 0 is not. For start 1 and count ULONG_MAX the sum wraps to 0,
    // so the count has to be compared with the elements left after the start.
    const Case cases[] = {
        {0, 6, 4, true},    {0, 0, 10, true},  {0, 8, 4, false},        {0, 10, 0, false},
        {0, 9, 1, true},    {0, 9, 0, true},   {0, 1, ULONG_MAX, false}, {1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "array " << c.array << " from " << c.start << " count "
                                        << c.count);
        GeometryCore core;
        ASSERT_NE(core.alloc_new_vertex_attrib_array(10), nullptr);
        std::vector<vec4> src(10);
        for (unsigned long e = 0; e < src.size(); ++e)
            src[e] = marker(e, 0);
        EXPECT_EQ(core.update_vertex_attrib_subbuffer(c.array, src.data(), c.start, c.count),
                  c.accepted);
        VertexAttribArray* array = core.get_vertex_attrib_array(0);
        // The mark follows acceptance and not the amount copied, so an accepted range of no
        // elements marks the array too.
        EXPECT_EQ(array->is_update_needed(), c.accepted);
        for (unsigned long e = 0; e < 10; ++e) {
            // Testing e >= c.start first keeps the subtraction from wrapping. The source is read
            // from its own beginning: for start 6 and count 4, elements 6 to 9 receive source
            // vectors 0 to 3.
            const bool written = c.accepted && e >= c.start && e - c.start < c.count;
            const vec4 got = core.get_vertex_attrib_element(0, e);
            EXPECT_EQ(got, written ? marker(e - c.start, 0) : vec4()) << "element " << e;
        }
    }
    GeometryCore core;
    ASSERT_NE(core.alloc_new_vertex_attrib_array(10), nullptr);
    // The range is valid here, so the refusal can only come from the null source.
    EXPECT_FALSE(core.update_vertex_attrib_subbuffer(0, nullptr, 0, 1));
}

TEST(GeometryCoreTest, RangeUpdatesIntoNarrowArraysKeepEachVectorsLeadingComponents)
{
    for (int dim = 1; dim <= 3; ++dim) {
        SCOPED_TRACE(testing::Message() << dim << " components");
        GeometryCore core;
        core.get_alloc_params()->set_vertex_attrib_dim(0, dim);
        ASSERT_NE(core.alloc_new_vertex_attrib_array(10), nullptr);
        const float* data = core.get_vertex_attrib_buffer_float_ptr(0);
        // The initial values are saved instead of assumed, and the elements before the range are
        // compared with them afterwards.
        const std::vector<float> before(data, data + 10 * dim);
        // Up to the very last element: a 16-byte copy per vector would run past the array.
        vec4 src[4];
        for (int e = 0; e < 4; ++e)
            src[e] = vec4(10.0f * e + 1, 10.0f * e + 2, 10.0f * e + 3, 10.0f * e + 4);
        // The range ends exactly at the last element. Each vector takes dim floats in the array
        // but four in the source, so the two sides have to advance by different steps.
        ASSERT_TRUE(core.update_vertex_attrib_subbuffer(0, src, 6, 4));
        for (int e = 0; e < 10; ++e)
            for (int c = 0; c < dim; ++c) {
                // With two components, element 7 and component 1 expect 10 * (7 - 6) + 1 + 1 = 12,
                // the y of the second source vector. Copying floats without a break would put 3,
                // the z of the first vector, at the start of that element.
                const float expected = e >= 6 ? 10.0f * (e - 6) + c + 1 : before[e * dim + c];
                EXPECT_EQ(data[e * dim + c], expected) << "element " << e << " component " << c;
            }
    }
}

TEST(GeometryCoreTest, AttributeRangeUpdatesWriteWhereTheLayoutKeepsTheAttribute)
{
    const Layout layouts[] = {{"interleaved with a user array", false, 1},
                              {"separate with a user array", true, 1}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        GeometryCore core;
        ASSERT_TRUE(alloc(core, 5, layout));
        // The user array is the last one in both layouts: index 0 when the standard attributes are
        // in the records, index 4 when they have arrays 0 to 3.
        const unsigned long user = core.get_num_vertex_attrib_arrays() - 1;
        // Clears the mark left by the allocation, so the final check depends on what the updates
        // do.
        core.update_interleaved_vertex_array_set_state(false);
        std::vector<vec4> src(5);
        for (unsigned long k = 0; k < 5; ++k)
            src[k] = marker(k, 7);

        ASSERT_TRUE(core.update_normal_subbuffer(src.data(), 1, 3));
        ASSERT_TRUE(core.update_color_buffer(src.data()));
        // The range would need 3 + 3 = 6 of 5 vertices. It is refused as a whole and not
        // shortened, so the texture coordinates below must all read the default.
        EXPECT_FALSE(core.update_uv0_subbuffer(src.data(), 3, 3));
        EXPECT_FALSE(core.update_position_buffer(nullptr));
        for (unsigned long k = 0; k < 5; ++k) {
            const bool written = k >= 1 && k < 4;
            EXPECT_EQ(core.get_normal(k), written ? marker(k - 1, 7) : vec4()) << "vertex " << k;
            EXPECT_EQ(core.get_color(k), marker(k, 7));
            EXPECT_EQ(core.get_uv0(k), vec4());
            // The user array is no standard attribute's home.
            EXPECT_EQ(core.get_vertex_attrib_element(user, k), vec4());
        }
        EXPECT_TRUE(core.is_update_vertex_buffer_needed());
    }
}

// Texture coordinate 1 and tangent through one table: the setter, the getter, the two
// updates and the array queries of each.
struct ExtraAttrib {
    const char* name;
    // Pointers to members let one test body serve both attributes. In a call such as
    // (core.*a.set)(...) the first parentheses are required, because a function call binds more
    // tightly than the .* operator.
    bool (GeometryCore::*set)(unsigned long, const vec4&);
    vec4 (GeometryCore::*get)(unsigned long);
    bool (GeometryCore::*update)(vec4*);
    bool (GeometryCore::*update_range)(vec4*, unsigned long, unsigned long);
    unsigned int (GeometryCore::*size)();
    int (GeometryCore::*dim)();
    int (GeometryCore::*elt_size)();
    float* (GeometryCore::*ptr)();
    int (GeometryCore::*location)();
};

const ExtraAttrib EXTRA_ATTRIBS[] = {
    {"uv1", &GeometryCore::set_uv1, &GeometryCore::get_uv1, &GeometryCore::update_uv1_buffer,
     &GeometryCore::update_uv1_subbuffer, &GeometryCore::get_uv1_size,
     &GeometryCore::get_uv1_vector_dim, &GeometryCore::get_uv1_elt_size,
     &GeometryCore::get_uv1_ptr, &GeometryCore::get_uv1_attrib_location},
    {"tangent", &GeometryCore::set_tangent, &GeometryCore::get_tangent,
     &GeometryCore::update_tangent_buffer, &GeometryCore::update_tangent_subbuffer,
     &GeometryCore::get_tangent_size, &GeometryCore::get_tangent_vector_dim,
     &GeometryCore::get_tangent_elt_size, &GeometryCore::get_tangent_ptr,
     &GeometryCore::get_tangent_attrib_location},
};

TEST(GeometryCoreTest, SecondTextureCoordinateAndTangentAreKeptPerVertexInBothLayouts)
{
    for (const Layout& layout : {INTERLEAVED, SEPARATE}) {
        for (const ExtraAttrib& a : EXTRA_ATTRIBS) {
            SCOPED_TRACE(testing::Message() << layout.name << ", " << a.name);
            GeometryCore core;
            ASSERT_TRUE(alloc(core, 4, layout));
            // None written yet: no array, and every vertex reads the default.
            EXPECT_EQ((core.*a.size)(), 0u);
            EXPECT_EQ((core.*a.dim)(), 0);
            EXPECT_EQ((core.*a.elt_size)(), 0);
            EXPECT_EQ((core.*a.ptr)(), nullptr);
            expect_vec4((core.*a.get)(2), 0, 0, 0, 1);

            // The record flag and the mark of each generic array are both cleared, because either
            // one would make the vertex buffer look out of date and spoil the check after the
            // setter.
            core.update_interleaved_vertex_array_set_state(false);
            for (unsigned long i = 0; i < core.get_num_vertex_attrib_arrays(); ++i)
                core.get_vertex_attrib_array(i)->update_needed(false);
            // The first successful write creates storage for all four vertices and not just for
            // this one, hence the size of 4 * 16 = 64 and the default vector at vertex 1.
            EXPECT_TRUE((core.*a.set)(2, marker(2, 4)));
            EXPECT_FALSE((core.*a.set)(4, marker(4, 4)));
            EXPECT_EQ((core.*a.get)(2), marker(2, 4));
            expect_vec4((core.*a.get)(1), 0, 0, 0, 1);
            expect_vec4((core.*a.get)(4), 0, 0, 0, 1);
            EXPECT_EQ((core.*a.size)(), 64u);
            EXPECT_EQ((core.*a.dim)(), 4);
            EXPECT_EQ((core.*a.elt_size)(), 16);
            ASSERT_NE((core.*a.ptr)(), nullptr);
            // The pointer counts floats, so vertex 2 starts at 2 * 4 = 8, where the marker's first
            // component holds the vertex number.
            EXPECT_EQ((core.*a.ptr)()[8], 2.0f);
            // Not sent to the GPU: nothing is marked, the buffer image keeps its size, and
            // the other attributes are untouched.
            EXPECT_EQ((core.*a.location)(), -1);
            EXPECT_FALSE(core.is_update_vertex_buffer_needed());
            // Four standard attributes of 16 bytes per vertex in either layout.
            EXPECT_EQ(core.get_total_vertex_buffer_size(), 256u);
            expect_vec4(core.get_uv0(2), 0, 0, 0, 1);

            vec4 values[4] = {marker(0, 5), marker(1, 5), marker(2, 5), marker(3, 5)};
            EXPECT_TRUE((core.*a.update)(values));
            EXPECT_EQ((core.*a.get)(3), marker(3, 5));
            // The range starts at vertex 1 but reads the source from its beginning, so vertex 3
            // receives values[2], and vertex 0 keeps what the full update wrote.
            EXPECT_TRUE((core.*a.update_range)(values, 1, 3));
            EXPECT_EQ((core.*a.get)(0), marker(0, 5));
            EXPECT_EQ((core.*a.get)(3), marker(2, 5));
            // The three refused ranges are one that runs past the end (2 + 3 = 5 of 4), one that
            // starts at the end with nothing to copy, and one whose sum wraps to 0.
            EXPECT_FALSE((core.*a.update_range)(values, 2, 3));
            EXPECT_FALSE((core.*a.update_range)(values, 4, 0));
            EXPECT_FALSE((core.*a.update_range)(values, 1, ULONG_MAX));
            EXPECT_FALSE((core.*a.update_range)(nullptr, 0, 1));
            EXPECT_FALSE((core.*a.update)(nullptr));
            EXPECT_EQ((core.*a.get)(3), marker(2, 5));

            // A new allocation starts without them; freeing leaves none.
            ASSERT_TRUE(alloc(core, 2, layout));
            // Storage for these attributes is bound to one vertex allocation. Keeping it over a
            // new one would leave an array sized for four vertices in a core with two.
            EXPECT_EQ((core.*a.size)(), 0u);
            expect_vec4((core.*a.get)(0), 0, 0, 0, 1);
            EXPECT_TRUE((core.*a.set)(1, marker(1, 4)));
            core.free_vertex_data();
            EXPECT_EQ((core.*a.ptr)(), nullptr);
            expect_vec4((core.*a.get)(1), 0, 0, 0, 1);
            // After the release the vertex count is 0, so even index 0 is out of range, and the
            // setter must not create storage for it.
            EXPECT_FALSE((core.*a.set)(0, marker(0, 4)));
        }
    }
}

TEST(GeometryCoreTest, CopiedVerticesTakeTheSecondTextureCoordinateAndTangentOfTheSource)
{
    for (const ExtraAttrib& a : EXTRA_ATTRIBS) {
        SCOPED_TRACE(a.name);
        GeometryCore src;
        ASSERT_TRUE(alloc(src, 2, INTERLEAVED));
        ASSERT_TRUE((src.*a.set)(1, marker(1, 4)));

        // The destination starts without vertices, so the copy has to bring the count and the
        // layout along with the extra attribute.
        GeometryCore realloc_dst;
        ASSERT_TRUE(realloc_dst.copy_vertex_data(&src, true));
        EXPECT_EQ((realloc_dst.*a.get)(1), marker(1, 4));

        // Without reallocation into a larger core: the copied vertices follow the source,
        // the others keep theirs.
        GeometryCore larger;
        ASSERT_TRUE(alloc(larger, 3, INTERLEAVED));
        // Vertex 2 lies past the two vertices of the source, so its value must outlast both copies
        // below.
        ASSERT_TRUE((larger.*a.set)(2, marker(2, 6)));
        ASSERT_TRUE(larger.copy_vertex_data(&src, false));
        EXPECT_EQ((larger.*a.get)(1), marker(1, 4));
        EXPECT_EQ((larger.*a.get)(2), marker(2, 6));

        // A source that never had them clears them on the copied vertices.
        GeometryCore plain;
        // This source never created the attribute, so its vertices read the default. The copy has
        // to write that default over vertex 1, or the value from the first source would stay with
        // vertices it no longer belongs to.
        ASSERT_TRUE(alloc(plain, 2, INTERLEAVED));
        ASSERT_TRUE(larger.copy_vertex_data(&plain, false));
        expect_vec4((larger.*a.get)(1), 0, 0, 0, 1);
        EXPECT_EQ((larger.*a.get)(2), marker(2, 6));
    }
}

TEST(GeometryCoreTest, NamesAndLocationsGoToStandardRecordsOrGenericArrays)
{
    GeometryCore interleaved;
    ASSERT_TRUE(alloc(interleaved, 2, INTERLEAVED));
    // The interleaved layout has four standard attributes, numbered 0 to 3, so 4 is refused. For
    // the others the location is stored with the core, as no generic array exists to carry it.
    EXPECT_FALSE(interleaved.assign_vertex_attrib_name_and_location(4, "x", 9));
    EXPECT_TRUE(interleaved.assign_vertex_attrib_name_and_location(1, "", 7));
    EXPECT_EQ(interleaved.get_uv0_attrib_location(), 7);
    EXPECT_EQ(interleaved.get_position_attrib_location(), 0);
    EXPECT_EQ(interleaved.get_normal_attrib_location(), 2);
    EXPECT_EQ(interleaved.get_color_attrib_location(), 3);

    GeometryCore separate;
    ASSERT_TRUE(alloc(separate, 2, SEPARATE));
    // In the separate layout the name and location go to generic array 2. The normal's location is
    // then read from that array, so both queries agree.
    EXPECT_TRUE(separate.assign_vertex_attrib_name_and_location(2, "my_normal", 11));
    EXPECT_STREQ(separate.get_vertex_attrib_array(2)->get_name(), "my_normal");
    EXPECT_EQ(separate.get_normal_attrib_location(), 11);
    EXPECT_FALSE(separate.assign_vertex_attrib_name_and_location(4, "x", 1));
}

TEST(GeometryCoreTest, GenericAttributeStateSwitchesBuiltInAttributesTheOtherWay)
{
    GeometryCore core;
    // The two states are opposites: switching the generic attributes off turns the built-in ones
    // on, and the other way round. Only the generic state is set here.
    core.set_use_generic_vertex_attribs_state(false);
    EXPECT_FALSE(core.get_use_generic_vertex_attribs_state());
    EXPECT_TRUE(core.use_gl2_built_in_vertex_attribs_get_state());
    core.set_use_generic_vertex_attribs_state(true);
    EXPECT_FALSE(core.use_gl2_built_in_vertex_attribs_get_state());
}

// ---- Copies between cores ----

// A core whose every attribute value names its vertex and attribute.
void fill(GeometryCore& core)
{
    // The markers number the attributes 0 to 3. In a separate layout these first values do not
    // last, because the standard attributes are themselves generic arrays and the next loop writes
    // over them.
    for (unsigned long k = 0; k < core.get_num_vertices(); ++k) {
        core.set_position(k, marker(k, 0));
        core.set_uv0(k, marker(k, 1));
        core.set_normal(k, marker(k, 2));
        core.set_color(k, marker(k, 3));
    }
    // Generic arrays are marked from 10 upward, so a value that strayed from a user array into a
    // record, or back, can be recognised.
    for (unsigned long i = 0; i < core.get_num_vertex_attrib_arrays(); ++i)
        for (unsigned long k = 0; k < core.get_num_vertices(); ++k)
            core.set_vertex_attrib_element(i, k, marker(k, 10 + static_cast<int>(i)));
}

// Compares two cores by their buffer images, which covers records and generic arrays in one step.
// The sizes must match first, since each image is written into a buffer of its own core's size.
// The ASSERT macros end only this helper, not the test that calls it.
void expect_same_vertices(GeometryCore& a, GeometryCore& b)
{
    ASSERT_EQ(a.get_num_vertices(), b.get_num_vertices());
    ASSERT_EQ(a.get_num_vertex_attrib_arrays(), b.get_num_vertex_attrib_arrays());
    ASSERT_EQ(a.get_total_vertex_buffer_size(), b.get_total_vertex_buffer_size());
    std::vector<unsigned char> image_a(a.get_total_vertex_buffer_size());
    std::vector<unsigned char> image_b(b.get_total_vertex_buffer_size());
    ASSERT_TRUE(a.vertex_arrays_to_memory(image_a.data()));
    ASSERT_TRUE(b.vertex_arrays_to_memory(image_b.data()));
    EXPECT_EQ(image_a, image_b);
    for (unsigned long i = 0; i < a.get_num_vertex_attrib_arrays(); ++i)
        EXPECT_STREQ(a.get_vertex_attrib_array(i)->get_name(),
                     b.get_vertex_attrib_array(i)->get_name());
}

TEST(GeometryCoreTest, CopyWithReallocationReproducesTheSourceLayoutAndValues)
{
    const Layout layouts[] = {{"interleaved with user arrays", false, 2},
                              {"separate with user arrays", true, 2}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        GeometryCore src;
        ASSERT_TRUE(alloc(src, 6, layout));
        fill(src);
        GeometryCore dst;
        // The destination starts larger than the source and interleaved, so the copy has to
        // replace its vertex count and, in the second case, its layout as well.
        ASSERT_TRUE(alloc(dst, 50, INTERLEAVED));

        EXPECT_TRUE(dst.copy_vertex_data(&src, true));
        expect_same_vertices(src, dst);
        EXPECT_EQ(dst.has_separate_vertex_arrays(), layout.separate);
        for (unsigned long k = 0; k < 6; ++k) {
            EXPECT_EQ(dst.get_position_4f(k), src.get_position_4f(k));
            EXPECT_EQ(dst.get_color(k), src.get_color(k));
        }
        // Copied vertices exist only in memory, so the destination must ask for an upload even if
        // its old content had been sent.
        EXPECT_TRUE(dst.is_update_vertex_buffer_needed());
    }
}

TEST(GeometryCoreTest, CopyWithoutReallocationNeedsRoomForEveryVertex)
{
    GeometryCore src;
    ASSERT_TRUE(alloc(src, 6, INTERLEAVED));
    fill(src);

    GeometryCore smaller;
    ASSERT_TRUE(alloc(smaller, 5, INTERLEAVED));
    // The room is checked before anything is written: copying the first five vertices and then
    // failing would leave the destination half changed.
    EXPECT_FALSE(smaller.copy_vertex_data(&src, false));
    for (unsigned long k = 0; k < 5; ++k)
        expect_default_vertex(smaller.get_vertex_v2(k));

    GeometryCore same;
    ASSERT_TRUE(alloc(same, 6, INTERLEAVED));
    EXPECT_TRUE(same.copy_vertex_data(&src, false));
    expect_same_vertices(src, same);

    GeometryCore larger;
    ASSERT_TRUE(alloc(larger, 8, INTERLEAVED));
    // A larger destination keeps its own count. Vertices 0 to 5 follow the source, and from vertex
    // 6 on the earlier content stays.
    EXPECT_TRUE(larger.copy_vertex_data(&src, false));
    EXPECT_EQ(larger.get_position_4f(5), marker(5, 0));
    expect_default_vertex(larger.get_vertex_v2(6));

    // Records have no home in a core without an interleaved array.
    GeometryCore separate;
    ASSERT_TRUE(alloc(separate, 6, SEPARATE));
    // The vertex counts are equal here, so the refusal comes from the layout alone. The four
    // arrays of the destination must stay in place.
    EXPECT_FALSE(separate.copy_vertex_data(&src, false));
    EXPECT_EQ(separate.get_num_vertex_attrib_arrays(), 4u);
}

TEST(GeometryCoreTest, CopiesRefuseMissingSourcesAndLeaveASelfCopyAlone)
{
    GeometryCore core;
    GeometryCore empty;
    ASSERT_TRUE(alloc(core, 3, INTERLEAVED));
    ASSERT_TRUE(core.alloc_face_data(2, false));
    fill(core);
    EXPECT_FALSE(core.copy_vertex_data(nullptr, true));
    // The refusal has to come before the reallocation, because otherwise a copy from an empty core
    // would throw away the vertices already here.
    EXPECT_FALSE(core.copy_vertex_data(&empty, true));
    EXPECT_FALSE(core.copy_face_data(nullptr, true));
    EXPECT_FALSE(core.copy_face_data(&empty, true));
    EXPECT_FALSE(core.copy_vertex_attrib_arrays(nullptr));
    EXPECT_FALSE(core.copy_vertex_attrib_arrays(&empty));

    // With reallocation asked for, a copy onto itself would free its source before reading it, so
    // the call has to succeed without doing any work.
    EXPECT_TRUE(core.copy_vertex_data(&core, true));
    EXPECT_TRUE(core.copy_face_data(&core, true));
    EXPECT_EQ(core.get_num_vertices(), 3u);
    EXPECT_EQ(core.get_num_faces(), 2u);
    EXPECT_EQ(core.get_position_4f(2), marker(2, 0));
}

TEST(GeometryCoreTest, FaceCopiesNeedTheSameCountAndConvertIndexWidths)
{
    struct Case {
        const char* name;
        unsigned long src_faces;
        bool src_u32;
        unsigned long dst_faces;
        bool dst_u32;
        bool realloc;
        bool copied;
    };
    // Without reallocation the counts must be equal, but the widths may differ, and the indices
    // are then converted one by one. With reallocation, the destination's own count does not
    // matter.
    const Case cases[] = {
        {"different count", 4, false, 3, false, false, false},
        {"different count, reallocated", 4, false, 3, false, true, true},
        {"same count, 16 bits", 4, false, 4, false, false, true},
        {"32 into 16 bits", 4, true, 4, false, false, true},
        {"16 into 32 bits", 4, false, 4, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeometryCore src;
        ASSERT_TRUE(src.alloc_face_data(c.src_faces, c.src_u32));
        for (unsigned long f = 0; f < c.src_faces; ++f) {
            src.set_face_indices(f, 3 * f, 3 * f + 1, 3 * f + 2);
            // Normals and material ids are written through raw pointers with no bound check, so f
            // has to stay below the allocated face count.
            src.get_face_normals()[f] = marker(f, 0);
            src.get_face_material_ids()[f] = static_cast<int32_t>(f + 100);
        }
        GeometryCore dst;
        ASSERT_TRUE(dst.alloc_face_data(c.dst_faces, c.dst_u32));
        // The value -1 does not occur in the source, whose ids start at 100, so it shows whether a
        // refused copy wrote anything.
        for (unsigned long f = 0; f < c.dst_faces; ++f)
            dst.get_face_material_ids()[f] = -1;

        EXPECT_EQ(dst.copy_face_data(&src, c.realloc), c.copied);
        if (!c.copied) {
            EXPECT_EQ(dst.get_num_faces(), c.dst_faces);
            EXPECT_EQ(dst.get_face_material_ids()[0], -1);
            continue;
        }
        ASSERT_EQ(dst.get_num_faces(), c.src_faces);
        for (unsigned long f = 0; f < c.src_faces; ++f) {
            uint32_t a, b, cc;
            // The destination's width tells which of the two face arrays exists, and the pointer
            // to the other one is null. Widening both kinds to uint32_t lets one set of checks
            // serve them.
            if (dst.get_face_index_width() == 16) {
                const vyk::FaceU16& face = dst.get_faces_u16()[f];
                a = face.a, b = face.b, cc = face.c;
            } else {
                const vyk::FaceU32& face = dst.get_faces_u32()[f];
                a = face.a, b = face.b, cc = face.c;
            }
            // The largest index is 3 * 3 + 2 = 11, so converting from 32 to 16 bits loses nothing
            // and the same values are expected in each row.
            EXPECT_EQ(a, 3 * f);
            EXPECT_EQ(b, 3 * f + 1);
            EXPECT_EQ(cc, 3 * f + 2);
            EXPECT_EQ(dst.get_face_normals()[f], marker(f, 0));
            EXPECT_EQ(dst.get_face_material_ids()[f], static_cast<int32_t>(f + 100));
        }
    }
}

TEST(GeometryCoreTest, PrimitiveIndexListsAreNotCopiedAsFaces)
{
    GeometryCore src;
    ASSERT_TRUE(src.alloc_face_data_v3(6, vyk::PRIMITIVE_TYPE_POINTS));
    GeometryCore dst;
    // The source holds a bare index list and no face array, so it is refused even with
    // reallocation allowed and the destination still empty.
    EXPECT_FALSE(dst.copy_face_data(&src, true));
}

// ---- The vertex buffer image ----

TEST(GeometryCoreTest, VertexBufferImageRoundTripsByteForByte)
{
    const Layout layouts[] = {{"interleaved with user arrays", false, 3},
                              {"separate with user arrays", true, 2}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Arrays of every width, so that their offsets in the image differ.
        GeometryCoreAllocParams params;
        params.use_separate_arrays = layout.separate;
        params.num_vertices = 7;
        params.num_user_attribs = layout.user_attribs;
        // The dimensions run 4, 3, 2, 1 and then start again, so neighbouring arrays differ in
        // size and a wrong offset or stride moves bytes in the image.
        for (unsigned long i = 0; i < 16; ++i)
            params.set_vertex_attrib_dim(i, static_cast<int>(4 - i % 4));
        GeometryCore src;
        GeometryCore dst;
        src.set_alloc_params(params);
        dst.set_alloc_params(params);
        ASSERT_TRUE(src.alloc_vertex_data());
        ASSERT_TRUE(dst.alloc_vertex_data());
        fill(src);

        const uint32_t size = src.get_total_vertex_buffer_size();
        // One byte more than needed is allocated and filled with 0xCD, so a write just past the
        // end shows without any memory checker.
        std::vector<unsigned char> image(size + 1, 0xCD);
        ASSERT_TRUE(src.vertex_arrays_to_memory(image.data()));
        EXPECT_EQ(image[size], 0xCD) << "written past the image";
        image.resize(size);

        // The allocation had already set this flag, so it is cleared to prove that reading the
        // image sets it again.
        dst.update_interleaved_vertex_array_set_state(false);
        ASSERT_TRUE(dst.vertex_arrays_from_memory(image.data()));
        for (unsigned long i = 0; i < dst.get_num_vertex_attrib_arrays(); ++i)
            EXPECT_TRUE(dst.get_vertex_attrib_array(i)->is_update_needed()) << "array " << i;
        // The separate layout has no interleaved array, so nothing of that kind can be due for
        // upload and the answer stays false.
        EXPECT_EQ(dst.is_update_interleaved_vertex_array_needed(), !layout.separate);

        // Writing the destination out again and comparing all the bytes also covers the user
        // arrays, which the position and colour checks below do not read.
        std::vector<unsigned char> again(size);
        ASSERT_TRUE(dst.vertex_arrays_to_memory(again.data()));
        EXPECT_EQ(again, image);
        for (unsigned long k = 0; k < 7; ++k) {
            EXPECT_EQ(dst.get_position_4f(k), src.get_position_4f(k));
            EXPECT_EQ(dst.get_color(k), src.get_color(k));
        }

        // The interleaved block leads the image.
        std::vector<unsigned char> block(size, 0);
        // Without an interleaved array the call answers false. Otherwise the first 7 * 64 = 448
        // bytes of the full image are the records, and the generic arrays follow them.
        EXPECT_EQ(src.interleaved_vertex_array_to_memory(block.data()), !layout.separate);
        if (!layout.separate) {
            EXPECT_EQ(memcmp(block.data(), image.data(), 7 * 64), 0);
        }
    }
}

TEST(GeometryCoreTest, ImageCopiesRefuseANullAddress)
{
    GeometryCore core;
    ASSERT_TRUE(alloc(core, 2, INTERLEAVED));
    // Both directions refuse a null address, in the combined calls as well as in those for one
    // part, so each function must check for itself and not rely on its caller.
    EXPECT_FALSE(core.vertex_arrays_to_memory(nullptr));
    EXPECT_FALSE(core.interleaved_vertex_array_to_memory(nullptr));
    EXPECT_FALSE(core.separate_vertex_arrays_to_memory(nullptr));
    EXPECT_FALSE(core.vertex_arrays_from_memory(nullptr));
    EXPECT_FALSE(core.interleaved_vertex_array_from_memory(nullptr));
    EXPECT_FALSE(core.separate_vertex_arrays_from_memory(nullptr));
}

TEST(GeometryCoreTest, UpdateFlagsTellWhatTheRendererMustSend)
{
    GeometryCore core;
    // Nothing to send without an interleaved array, whatever the flag says.
    EXPECT_FALSE(core.is_update_interleaved_vertex_array_needed());

    ASSERT_TRUE(alloc(core, 3, {"interleaved with a user array", false, 1}));
    EXPECT_TRUE(core.is_update_interleaved_vertex_array_needed());
    // A user array fresh from allocation is not marked, although the records beside it are.
    EXPECT_FALSE(core.is_update_separate_vertex_arrays_needed());
    core.update_interleaved_vertex_array_set_state(false);
    EXPECT_FALSE(core.is_update_vertex_buffer_needed());
    // Writing a vector equal to the old value still marks the array: the mark records that a write
    // took place, not that the content changed. One marked generic array is enough to make the
    // whole vertex buffer count as out of date.
    ASSERT_TRUE(core.set_vertex_attrib_element(0, 1, vec4()));
    EXPECT_TRUE(core.is_update_separate_vertex_arrays_needed());
    EXPECT_TRUE(core.is_update_vertex_buffer_needed());

    // These flags are only stored and read back here. Setting them sends nothing, so code that
    // uploads a buffer has to set them itself.
    core.ib_update_faces_list_set_state(true);
    EXPECT_TRUE(core.is_ib_update_faces_list_needed());
    core.vb_uploaded_set_state(true);
    core.ib_uploaded_set_state(true);
    EXPECT_TRUE(core.is_vb_uploaded());
    EXPECT_TRUE(core.is_ib_uploaded());
    core.index_buffer_name = 12;
    EXPECT_EQ(core.get_ibo(), 12u);
}

}  // namespace

}  // namespace geometry_core_test
