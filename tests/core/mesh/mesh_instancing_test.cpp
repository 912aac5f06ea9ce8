// Mesh instancing: the per-instance arrays and their names, element and whole-array access
// through each named stream, the count of instances drawn, repeated set-ups and instance
// transforms in every order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/quat.h"
#include "core/base/tripod.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/vertex_attrib_array.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/instancing_init_params.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/mesh/mesh_test_util.h"

namespace {

using mesh_test::alloc;
using mesh_test::make;
using mesh_test::Owned;
using mesh_test::vectors_near;
using object_test::matrices_near;
using vyk::InstancingInitParams;
using vyk::mat4;
using vyk::Mesh;
using vyk::MeshData;
using vyk::vec4;
using vyk::VertexAttribArray;

// In stream order: entry k belongs to stream k, and the set-up test below compares them with the
// arrays by that position.
const char* const BUILT_IN_NAMES[] = {"qoz3d_Instance_Position", "qoz3d_Instance_Rotation",
                                      "qoz3d_Instance_Scale", "qoz3d_Instance_Color",
                                      "qoz3d_Instance_Misc"};

// A mesh of a few interleaved vertices, so its generic arrays are the instancing ones.
Owned<Mesh> make_instanced(unsigned long instances)
{
    Owned<Mesh> mesh = make<Mesh>();
    // These are EXPECT checks because the ASSERT macros can only be used in functions returning
    // void.
    EXPECT_TRUE(alloc(*mesh, 3));
    InstancingInitParams params;
    EXPECT_TRUE(mesh->instancing_init(instances, params));
    return mesh;
}

// ---- Set-up ----

TEST(MeshInstancingTest, SetUpCreatesFivePerInstanceArraysWithBuiltInNames)
{
    Owned<Mesh> mesh = make_instanced(100);
    MeshData* data = mesh->get_mesh_data();
    EXPECT_EQ(mesh->get_num_instances(), 100u);
    // A fresh set-up draws all its instances until a smaller number is asked for.
    EXPECT_EQ(data->num_instances_to_draw, 100u);
    // Stops the test here if the count is wrong, because the loop below looks up five arrays.
    ASSERT_EQ(data->get_num_vertex_attrib_arrays(), 5u);

    const int first = mesh->get_instance_pos_va_index();
    // Interleaved vertices take no generic array, so the first instance array gets index 0.
    EXPECT_EQ(first, 0);
    const int indices[] = {mesh->get_instance_pos_va_index(), mesh->get_instance_rot_va_index(),
                           mesh->get_instance_scale_va_index(), mesh->get_instance_color_va_index(),
                           mesh->get_instance_misc_va_index()};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(BUILT_IN_NAMES[k]);
        EXPECT_EQ(indices[k], first + k);
        VertexAttribArray* array = data->get_vertex_attrib_array(static_cast<unsigned long>(indices[k]));
        ASSERT_NE(array, nullptr);
        EXPECT_STREQ(array->get_name(), BUILT_IN_NAMES[k]);
        // After the four locations the interleaved vertex feeds: the slots programs bind the
        // built-in names to.
        EXPECT_EQ(array->get_location(), 4 + k);
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        EXPECT_EQ(array->get_divisor(), 1);
        EXPECT_EQ(array->get_num_elements(), 100u);
    }
}

// The name ends in the location: the first instance array, at 4, is called qoz3d_Instance_Attrib4.
TEST(MeshInstancingTest, WithoutBuiltInNamesArraysAreNamedByTheirLocation)
{
    // Separate vertices take generic arrays 0 to 3, so the instance arrays are at 4 to 6.
    Owned<Mesh> mesh = make<Mesh>();
    // The last argument asks for separate arrays instead of interleaved vertices.
    ASSERT_TRUE(alloc(*mesh, 3, true));
    InstancingInitParams params;
    params.use_built_in_names = false;
    params.num_vertex_attribs = 3;
    ASSERT_TRUE(mesh->instancing_init(10, params));
    EXPECT_EQ(mesh->get_instance_pos_va_index(), 4);
    MeshData* data = mesh->get_mesh_data();
    // The location also serves as the array index here, since separate vertices fill indices 0 to
    // 3 and the instance arrays follow directly.
    for (unsigned long location : {4ul, 5ul, 6ul})
        EXPECT_EQ(data->get_vertex_attrib_array(location)->get_name(),
                  "qoz3d_Instance_Attrib" + std::to_string(location));
    // Four vertex arrays and three instance arrays.
    EXPECT_EQ(data->get_num_vertex_attrib_arrays(), 7u);
}

// Either count being zero is enough for a refusal, even when the other is usable. The mesh must
// then look as if it had never been set up, with -1 as the index that stands for no array.
TEST(MeshInstancingTest, SetUpWithNothingToCreateChangesNothing)
{
    struct Case {
        const char* name;
        unsigned long instances;
        unsigned long arrays;
    };
    const Case cases[] = {{"no instances", 0, 5}, {"no arrays", 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<Mesh> mesh = make<Mesh>();
        ASSERT_TRUE(alloc(*mesh, 3));
        InstancingInitParams params;
        params.num_vertex_attribs = c.arrays;
        EXPECT_FALSE(mesh->instancing_init(c.instances, params));
        EXPECT_EQ(mesh->get_num_instances(), 0u);
        EXPECT_EQ(mesh->get_instance_pos_va_index(), -1);
        EXPECT_EQ(mesh->get_mesh_data()->get_num_vertex_attrib_arrays(), 0u);
    }
}

TEST(MeshInstancingTest, ALaterSetUpMayNotOutgrowTheFirstArrays)
{
    Owned<Mesh> mesh = make_instanced(100);
    MeshData* data = mesh->get_mesh_data();
    InstancingInitParams params;

    // One instance more than the first arrays hold is refused, and both the count and the arrays
    // stay as they were.
    EXPECT_FALSE(mesh->instancing_init(101, params));
    EXPECT_EQ(mesh->get_num_instances(), 100u);
    EXPECT_EQ(data->get_num_vertex_attrib_arrays(), 5u);

    // Fewer instances are re-counted over the first arrays, which stay the ones in use.
    ASSERT_TRUE(mesh->instancing_init(40, params));
    EXPECT_EQ(mesh->get_num_instances(), 40u);
    EXPECT_EQ(data->num_instances_to_draw, 40u);
    // The second set-up still adds its own five arrays behind the first five, although the
    // position index below goes on naming the first.
    EXPECT_EQ(data->get_num_vertex_attrib_arrays(), 10u);
    EXPECT_EQ(mesh->get_instance_pos_va_index(), 0);
    // The setter takes no length, so it has to read as many values as there are instances now.
    // Forty are enough only because the count went down from 100.
    std::vector<vec4> values(40, vec4(1, 2, 3, 4));
    EXPECT_TRUE(mesh->set_instance_positions(values.data()));
}

// A refused or failed set-up is logged and leaves the mesh as it was: no counts without every
// array, and no arrays left behind, on a fresh mesh and on one set up before.
TEST(MeshInstancingTest, ARefusedOrFailedSetUpIsLoggedAndChangesNothing)
{
    struct Case {
        const char* name;
        unsigned long instances;
        unsigned long arrays;
        // Which array of this set-up is made without data (a slot of dimension 0), from 0; or
        // -1.
        int array_without_data;
        // A refusal only once the earlier set-up's arrays take their room.
        bool only_after_earlier = false;
    };
    // With a 16-byte vec4 this is 268,435,455. One more takes exactly 2^32 bytes, which a 32-bit
    // size would wrap to 0.
    const unsigned long most = UINT32_MAX / sizeof(vec4);
    // The huge counts are ones that narrowing to 32 bits would hide: 2^32 would turn into 0.
    // Twelve arrays are refused only after an earlier set-up, where they come on top of five and
    // make 17, the same total as in the row before.
    const Case cases[] = {
        {"no instances", 0, 5, -1},
        {"2^32 instances", 1ul << 32, 5, -1},
        {"2^64 - 1 instances, a script's -1", ~0ul, 5, -1},
        {"one more than a 32-bit size holds as vec4s", most + 1, 5, -1},
        {"more arrays than a data holds", 10, 17, -1},
        {"more arrays than the data has room for after an earlier set-up", 10, 12, -1, true},
        {"an array that cannot be made half way", 10, 5, 2},
    };
    for (bool earlier : {false, true}) {
        for (const Case& c : cases) {
            // On a fresh mesh twelve arrays fit, so there would be no refusal to test.
            if (c.only_after_earlier && !earlier)
                continue;
            SCOPED_TRACE(std::string(c.name) + (earlier ? ", after a set-up of 20" : ""));
            Owned<Mesh> mesh = make<Mesh>();
            ASSERT_TRUE(alloc(*mesh, 3));
            InstancingInitParams params;
            if (earlier) {
                ASSERT_TRUE(mesh->instancing_init(20, params));
            }
            MeshData* data = mesh->get_mesh_data();
            // The number of arrays before the call under test: 0 on a fresh mesh, 5 after the
            // earlier set-up. New arrays would start at this index.
            const unsigned long arrays = data->get_num_vertex_attrib_arrays();
            // Gives the chosen slot a dimension of 0 so that its array cannot be made. With slot 2
            // the arrays before it have already been created when the failure comes, which is what
            // makes the clean-up necessary. The slot is counted from the new arrays: 2 on a fresh
            // mesh, 7 after an earlier set-up.
            if (c.array_without_data >= 0) {
                vyk::MeshDataVertexAttribsAllocParams dims = mesh->get_vertex_alloc_params();
                dims.set_vertex_attrib_dim(arrays + static_cast<unsigned long>(c.array_without_data), 0);
                mesh->set_vertex_alloc_params(dims);
            }
            // Taken just before the call, so the checks below compare with the state of either a
            // fresh mesh or one already set up.
            const uint64_t instances = data->num_instances;
            const int first = mesh->get_instance_pos_va_index();

            // Created only now, so that it listens to the call under test and not to the set-up
            // before it.
            LogCapture log;
            params.num_vertex_attribs = c.arrays;
            EXPECT_FALSE(mesh->instancing_init(c.instances, params));
            EXPECT_TRUE(log.has_line_starting("Mesh ")) << "the refusal is logged";
            EXPECT_EQ(data->num_instances, instances);
            // The number drawn is compared with the number of instances because the earlier set-up
            // draws all of its 20, and a fresh mesh has 0 of both.
            EXPECT_EQ(data->num_instances_to_draw, instances);
            EXPECT_EQ(mesh->get_instance_pos_va_index(), first);
            EXPECT_EQ(data->get_num_vertex_attrib_arrays(), arrays);
            // An equal count alone would not show a leftover, so each slot from the old count up
            // to the limit must be empty too.
            for (unsigned long i = arrays; i < vyk::GeometryCore::MAX_VERTEX_ATTRIBS; ++i)
                EXPECT_EQ(data->get_vertex_attrib_array(i), nullptr) << "array " << i;
        }
    }
}

// Asking for more than exist is cut down to the count, 101 to 100, and asking for 0 draws nothing.
// The instance count itself never moves, so a later call could raise the number again.
TEST(MeshInstancingTest, InstancesToRenderNeverExceedTheInstanceCount)
{
    struct Case {
        unsigned long asked;
        uint64_t drawn;
    };
    const Case cases[] = {{101, 100}, {50, 50}, {100, 100}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        Owned<Mesh> mesh = make_instanced(100);
        mesh->instancing_set_num_instances_to_render(c.asked);
        EXPECT_EQ(mesh->get_mesh_data()->num_instances_to_draw, c.drawn);
        EXPECT_EQ(mesh->get_num_instances(), 100u);
    }
}

// ---- Streams ----

struct Stream {
    const char* name;
    // Pointers to the member functions of one named stream, which let the tests below run the same
    // checks over all five streams.
    void (Mesh::*set)(unsigned long, const vec4&);
    vec4 (Mesh::*get)(unsigned long);
    vec4* (Mesh::*vec4_ptr)();
    float* (Mesh::*float_ptr)();
    bool (Mesh::*set_all)(vec4*);
    // Takes the source, the first instance to write and how many. The source is read from its own
    // start, not from the position of the first instance.
    bool (Mesh::*set_sub)(vec4*, unsigned long, unsigned long);
    int (Mesh::*index)();
};
// The order has to match the stream numbers, because the element test uses a row's position as the
// number of the user stream as well.
const Stream STREAMS[] = {
    {"position", &Mesh::set_instance_position, &Mesh::get_instance_position,
     &Mesh::get_instance_positions_vec4_ptr, &Mesh::get_instance_positions_float_ptr,
     &Mesh::set_instance_positions, &Mesh::set_instance_positions_sub, &Mesh::get_instance_pos_va_index},
    {"rotation", &Mesh::set_instance_rotation, &Mesh::get_instance_rotation,
     &Mesh::get_instance_rotations_vec4_ptr, &Mesh::get_instance_rotations_float_ptr,
     &Mesh::set_instance_rotations, &Mesh::set_instance_rotations_sub, &Mesh::get_instance_rot_va_index},
    {"scale", &Mesh::set_instance_scale, &Mesh::get_instance_scale, &Mesh::get_instance_scales_vec4_ptr,
     &Mesh::get_instance_scales_float_ptr, &Mesh::set_instance_scales, &Mesh::set_instance_scales_sub,
     &Mesh::get_instance_scale_va_index},
    {"colour", &Mesh::set_instance_color, &Mesh::get_instance_color, &Mesh::get_instance_colors_vec4_ptr,
     &Mesh::get_instance_colors_float_ptr, &Mesh::set_instance_colors, &Mesh::set_instance_colors_sub,
     &Mesh::get_instance_color_va_index},
    {"misc", &Mesh::set_instance_misc, &Mesh::get_instance_misc, &Mesh::get_instance_miscs_vec4_ptr,
     &Mesh::get_instance_miscs_float_ptr, &Mesh::set_instance_miscs, &Mesh::set_instance_miscs_sub,
     &Mesh::get_instance_misc_va_index},
};

// Writes one element through the named setter and reads it back in three ways: the named getter,
// the array itself and the numbered user stream. All must show the same storage.
TEST(MeshInstancingTest, ElementsGoIntoTheirOwnStreamAndIgnoreInstancesPastTheCount)
{
    for (unsigned long k = 0; k < 5; ++k) {
        const Stream& s = STREAMS[k];
        SCOPED_TRACE(s.name);
        Owned<Mesh> mesh = make_instanced(100);
        Mesh& m = *mesh;
        MeshData* data = m.get_mesh_data();
        VertexAttribArray* array = data->get_vertex_attrib_array(static_cast<unsigned long>((m.*s.index)()));
        // Cleared first, so that the flag seen after the write can only come from that write.
        array->update_needed(false);

        (m.*s.set)(7, vec4(1, 2, 3, 4));
        EXPECT_TRUE(vectors_near((m.*s.get)(7), vec4(1, 2, 3, 4)));
        EXPECT_TRUE(vectors_near(array->get_element_vec4(7), vec4(1, 2, 3, 4)));
        EXPECT_TRUE(array->is_update_needed());
        EXPECT_TRUE(vectors_near(m.get_instance_user_vertex_stream_value(k, 7), vec4(1, 2, 3, 4)));
        EXPECT_EQ((m.*s.vec4_ptr)(), array->get_data_vec4_ptr());
        EXPECT_EQ((m.*s.vec4_ptr)(), m.get_instance_user_vertex_stream(k));
        EXPECT_EQ((m.*s.float_ptr)(), array->get_data_f32_ptr());
        // No other stream changed.
        for (unsigned long other = 0; other < 5; ++other) {
            // An element that was never written reads as (0, 0, 0, 1), so any other value here
            // would mean the write reached the wrong stream.
            if (other != k) {
                EXPECT_TRUE(vectors_near(m.get_instance_user_vertex_stream_value(other, 7), vec4(0, 0, 0, 1)));
            }
        }

        (m.*s.set)(100, vec4(9, 9, 9, 9));
        // Instance 100 is one past the last of 0 to 99: the write is dropped and the read gives
        // the default value.
        EXPECT_TRUE(vectors_near((m.*s.get)(100), vec4(0, 0, 0, 1)));
        // Within the arrays, but past the instances being drawn after a smaller re-count.
        InstancingInitParams params;
        // One array is enough, since this set-up only serves to bring the count down from 100 to
        // 10; the first arrays stay in use.
        params.num_vertex_attribs = 1;
        ASSERT_TRUE(m.instancing_init(10, params));
        (m.*s.set)(50, vec4(9, 9, 9, 9));
        // Read from the array directly, because the named getter returns this same default for an
        // instance past the count and would not show whether the write had landed.
        EXPECT_TRUE(vectors_near(array->get_element_vec4(50), vec4(0, 0, 0, 1)));
        // Values written before the re-count are still there.
        EXPECT_TRUE(vectors_near((m.*s.get)(7), vec4(1, 2, 3, 4)));
    }
}

TEST(MeshInstancingTest, WholeAndPartialArrayWritesCoverTheInstances)
{
    std::vector<vec4> values;
    // Value i carries i in x, so each check can tell which source element ended up in an instance.
    for (int i = 0; i < 100; ++i)
        values.push_back(vec4(float(i), 0, 0, 1));
    for (const Stream& s : STREAMS) {
        SCOPED_TRACE(s.name);
        Owned<Mesh> before = make<Mesh>();
        // Before any set-up there is no array to fill, so the write fails and the pointer is null.
        EXPECT_FALSE(((*before).*s.set_all)(values.data()));
        EXPECT_EQ(((*before).*s.vec4_ptr)(), nullptr);

        Owned<Mesh> mesh = make_instanced(100);
        Mesh& m = *mesh;
        ASSERT_TRUE((m.*s.set_all)(values.data()));
        EXPECT_TRUE(vectors_near((m.*s.get)(99), vec4(99, 0, 0, 1)));

        // Instances 10 to 14 receive values 0 to 4, so instance 14 now holds 4, while 15, just
        // past the range, keeps its old value.
        ASSERT_TRUE((m.*s.set_sub)(values.data(), 10, 5));
        EXPECT_TRUE(vectors_near((m.*s.get)(14), vec4(4, 0, 0, 1)));
        EXPECT_TRUE(vectors_near((m.*s.get)(15), vec4(15, 0, 0, 1)));
        // 98 + 5 reaches past 100, and the write is refused as a whole. Had it been cut short,
        // instance 98 would hold value 0.
        EXPECT_FALSE((m.*s.set_sub)(values.data(), 98, 5));
        EXPECT_TRUE(vectors_near((m.*s.get)(98), vec4(98, 0, 0, 1)));
    }
}

// Seven arrays give the five named streams, numbered 0 to 4, and two more, 5 and 6, that can be
// reached only by number.
TEST(MeshInstancingTest, UserStreamsFollowTheNamedOnes)
{
    Owned<Mesh> mesh = make<Mesh>();
    ASSERT_TRUE(alloc(*mesh, 3));
    InstancingInitParams params;
    params.num_vertex_attribs = 7;
    ASSERT_TRUE(mesh->instancing_init(4, params));
    // Streams past the built-in names keep the data's own array name.
    EXPECT_STREQ(mesh->get_mesh_data()->get_vertex_attrib_array(6)->get_name(), "qoz3d_Attrib6");

    mesh->set_instance_user_vertex_stream_value(6, 3, vec4(5, 6, 7, 8));
    EXPECT_TRUE(vectors_near(mesh->get_instance_user_vertex_stream_value(6, 3), vec4(5, 6, 7, 8)));
    vec4 values[4] = {vec4(1, 1, 1, 1), vec4(2, 2, 2, 2), vec4(3, 3, 3, 3), vec4(4, 4, 4, 4)};
    ASSERT_TRUE(mesh->set_instance_user_vertex_stream(5, values));
    // Writes one value at instance 3, so the 4s put there by the whole-array write are replaced by
    // the first source value.
    ASSERT_TRUE(mesh->set_instance_user_vertex_stream_sub(5, values, 3, 1));
    EXPECT_TRUE(vectors_near(mesh->get_instance_user_vertex_stream(5)[3], vec4(1, 1, 1, 1)));

    // Stream 7 is one past the last, so there is no pointer to hand out, a write fails and a read
    // gives the default value.
    EXPECT_EQ(mesh->get_instance_user_vertex_stream(7), nullptr);
    EXPECT_FALSE(mesh->set_instance_user_vertex_stream(7, values));
    EXPECT_TRUE(vectors_near(mesh->get_instance_user_vertex_stream_value(7, 0), vec4(0, 0, 0, 1)));
}

// ---- Transforms ----

TEST(MeshInstancingTest, InstanceTransformsCombineTranslationRotationAndScaleInTheirOrder)
{
    // Translation (1, 2, 3), a quarter turn about z, scale (2, 3, 4), applied to the point
    // (1, 0, 0): each order is worked by hand, rightmost factor first.
    struct Case {
        // Held as an int so that the table can also carry 7, which is none of the named orders.
        int order;
        vec4 moved;
    };
    // TRS, for one, scales to (2, 0, 0), turns that to (0, 2, 0) and moves it to (1, 4, 3). RST
    // moves to (2, 2, 3), scales to (4, 6, 12) and turns that to (-6, 4, 12). The unknown order 7
    // leaves the point where it was.
    const Case cases[] = {
        {vyk::TRANSFORM_ORDER_TRS, vec4(1, 4, 3, 1)},
        {vyk::TRANSFORM_ORDER_RTS, vec4(-2, 3, 3, 1)},
        {vyk::TRANSFORM_ORDER_TSR, vec4(1, 5, 3, 1)},
        {vyk::TRANSFORM_ORDER_RST, vec4(-6, 4, 12, 1)},
        {7, vec4(1, 0, 0, 1)},
    };
    // Uses the second of two instances, so that reading the wrong element would show.
    Owned<Mesh> mesh = make_instanced(2);
    vyk::quat q;
    q.from_axis_angle(90, vec4(0, 0, 1, 0), false);
    mesh->set_instance_position(1, vec4(1, 2, 3, 1));
    // The rotation stream holds the quaternion as x, y, z, w.
    mesh->set_instance_rotation(1, vec4(q.x, q.y, q.z, q.w));
    mesh->set_instance_scale(1, vec4(2, 3, 4, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order);
        const mat4 m = mesh->get_instance_transform(1, static_cast<vyk::TRANSFORM_ORDER>(c.order));
        // The wider tolerance allows for rounding in the quaternion and the matrix products.
        EXPECT_TRUE(vectors_near(m * vec4(1, 0, 0, 1), c.moved, 1e-5f));
    }
    // Instance 2 is past the end and gets the default matrix.
    EXPECT_TRUE(matrices_near(mesh->get_instance_transform(2, vyk::TRANSFORM_ORDER_TRS), mat4()));
}

TEST(MeshInstancingTest, WithoutRotationOrScaleEveryOrderIsThePlainTranslation)
{
    Owned<Mesh> mesh = make_instanced(1);
    mesh->set_instance_position(0, vec4(4, 5, 6, 1));
    // Rotation and scale are written out as neutral values. An untouched scale would read (0, 0,
    // 0, 1) and flatten everything to a point.
    mesh->set_instance_rotation(0, vec4(0, 0, 0, 1));
    mesh->set_instance_scale(0, vec4(1, 1, 1, 1));
    mat4 translation;
    translation.init_translate(4, 5, 6);
    // With neutral rotation and scale only the translation is left in the product, so the order of
    // the factors cannot matter.
    for (int order = 0; order < 4; ++order)
        EXPECT_TRUE(matrices_near(mesh->get_instance_transform(0, static_cast<vyk::TRANSFORM_ORDER>(order)),
                                  translation))
            << "order " << order;
}

TEST(MeshInstancingTest, TransformsNeedPositionRotationAndScaleArrays)
{
    Owned<Mesh> mesh = make<Mesh>();
    ASSERT_TRUE(alloc(*mesh, 3));
    // Without a set-up there are no streams to read, so the default matrix comes back.
    EXPECT_TRUE(matrices_near(mesh->get_instance_transform(0, vyk::TRANSFORM_ORDER_TRS), mat4()));
    InstancingInitParams params;
    // Two arrays provide position and rotation but no scale.
    params.num_vertex_attribs = 2;
    ASSERT_TRUE(mesh->instancing_init(3, params));
    mesh->set_instance_position(0, vec4(4, 5, 6, 1));
    // The position just written must not show: with one of the three arrays absent the result is
    // the default matrix, not a partial transform.
    EXPECT_TRUE(matrices_near(mesh->get_instance_transform(0, vyk::TRANSFORM_ORDER_TRS), mat4()));
}

}  // namespace
