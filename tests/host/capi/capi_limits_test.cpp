// Counts and sizes from scripts that would take gigabytes: the global arrays, empty textures
// (their sides and their bytes) and font bitmaps, GPU buffers, generated meshes, and the blocks
// the script libraries make from a count. Each is refused with its failure value and one error
// line naming the function, the count and the limit, or held to what it serves, before any block
// is sized from it: the program links tests/support/allocation_count.cpp, which records the
// largest block asked for and refuses those past a gigabyte, so a missing check fails here
// instead of taking the machine's memory.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/node_type.h"
#include "core/mesh/mesh_gear.h"
#include "core/scene/polyline.h"
#include "host/base/qoz_globals.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_gpu_buffer.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_utils.h"
#include "host/capi/capi_utils_shared_variable.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_type.h"
#include "host/lua/kmod_lua.h"
#include "host/lua/lua_lib_polyline.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/allocation_count.h"

namespace capi_limits_test {

namespace {

using Lines = std::vector<std::string>;

const int RGBA = vyk::PIXEL_FORMAT_RGBA_U8;
const int NO_ID = -7;
// Nothing a refused call makes comes near this: the node it would have filed is smaller.
const uint64_t SMALL_BLOCK = uint64_t{1} << 20;

// What 2^31, 2^53 and -2^31 - 1 become as the 64-bit sizes the scripts' readers give.
const unsigned long TWO_TO_31 = 1ul << 31;
const unsigned long TWO_TO_53 = 1ul << 53;
const unsigned long MINUS_TWO_TO_31_MINUS_1 = static_cast<unsigned long>(-2147483649L);
const unsigned long MINUS_ONE = static_cast<unsigned long>(-1L);

// The error lines logged while it lives.
class ErrorLog {
public:
    ErrorLog()
    {
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
    }
    Lines lines() { return capture_.lines(); }

private:
    LogCapture capture_;
};

// One refused call: what it answers, the one line it logs and the largest block asked for
// while it ran.
struct Refusal {
    int answer;
    Lines errors;
    uint64_t largest_block;
};

Refusal refusal_of(const std::function<int()>& call)
{
    ErrorLog log;
    allocation_count::reset_largest_allocation();
    const int answer = call();
    return {answer, log.lines(), allocation_count::largest_allocation()};
}

class CapiLimits : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        ASSERT_NE(window(), nullptr);
    }

    size_t nodes(qoz::SCENE_NODE_TYPE kind) { return store->get_num_nodes(kind); }
};

// ---- Global arrays ----

// -2^31 - 1 and -1 wrap to sizes near 2^64, whose element bytes would not fit 64 bits (the
// arrays threw std::length_error and std::bad_array_new_length); 2^31 asked for 8 GiB.
TEST_F(CapiLimits, GlobalArraysPastTheirLimitAnswerZeroAndKeepTheArrayThereIs)
{
    struct Case {
        const char* call;
        std::function<int()> alloc;
        const char* error;
    };
    const std::string ints = "global_array_int_alloc: ";
    const std::string floats = "global_array_float_alloc: ";
    const std::string elements = " elements, more than the 16777216 a global array holds";
    const std::string texts = "global_array_char_alloc: ";
    const std::string bytes = ", more than the 67108864 bytes a global array holds";
    const std::vector<Case> cases = {
        {"int 2^31", [] { return qoz_utils_global_array_int_alloc(TWO_TO_31); }},
        {"int 2^53", [] { return qoz_utils_global_array_int_alloc(TWO_TO_53); }},
        {"int -2^31 - 1",
         [] { return qoz_utils_global_array_int_alloc(MINUS_TWO_TO_31_MINUS_1); }},
        {"int one past the limit", [] { return qoz_utils_global_array_int_alloc(16777217); }},
        {"float 2^31", [] { return qoz_utils_global_array_float_alloc(TWO_TO_31); }},
        {"float 2^53", [] { return qoz_utils_global_array_float_alloc(TWO_TO_53); }},
        {"float -2^31 - 1",
         [] { return qoz_utils_global_array_float_alloc(MINUS_TWO_TO_31_MINUS_1); }},
        {"char 2 of 2^31", [] { return qoz_utils_global_array_char_alloc(2, TWO_TO_31); }},
        {"char -1 of 16", [] { return qoz_utils_global_array_char_alloc(MINUS_ONE, 16); }},
        {"char 2^53 of 16", [] { return qoz_utils_global_array_char_alloc(TWO_TO_53, 16); }},
        {"char 16 of 2^53", [] { return qoz_utils_global_array_char_alloc(16, TWO_TO_53); }},
        {"char 1 of 2^64 - 1", [] { return qoz_utils_global_array_char_alloc(1, MINUS_ONE); }},
        {"char one byte past the limit",
         [] { return qoz_utils_global_array_char_alloc(1, 67108864); }},
    };
    const Lines expected = {
        ints + "2147483648" + elements,
        ints + "9007199254740992" + elements,
        ints + "18446744071562067967" + elements,
        ints + "16777217" + elements,
        floats + "2147483648" + elements,
        floats + "9007199254740992" + elements,
        floats + "18446744071562067967" + elements,
        texts + "2 texts of 2147483648 characters" + bytes,
        texts + "18446744073709551615 texts of 16 characters" + bytes,
        texts + "9007199254740992 texts of 16 characters" + bytes,
        texts + "16 texts of 9007199254740992 characters" + bytes,
        texts + "1 texts of 18446744073709551615 characters" + bytes,
        texts + "1 texts of 67108864 characters" + bytes,
    };
    ASSERT_EQ(qoz_utils_global_array_int_alloc(3), 1);
    ASSERT_EQ(qoz_utils_global_array_float_alloc(3), 1);
    ASSERT_EQ(qoz_utils_global_array_char_alloc(3, 5), 1);
    ASSERT_EQ(qoz_utils_global_array_int_set(2, 42), 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].call);
        const Refusal refused = refusal_of(cases[i].alloc);
        EXPECT_EQ(refused.answer, 0);
        EXPECT_EQ(refused.errors, Lines{expected[i]});
        EXPECT_LT(refused.largest_block, SMALL_BLOCK);
    }
    EXPECT_EQ(qoz::G.script_array_int_size(), 3u);
    EXPECT_EQ(qoz::G.script_array_float_size(), 3u);
    EXPECT_EQ(qoz::G.script_array_char_size(), 3u);
    int kept = 0;
    EXPECT_EQ(qoz_utils_global_array_int_get(2, &kept), 1);
    EXPECT_EQ(kept, 42);
}

// The limits themselves are allowed: 2^24 elements, 64 MiB of texts in one block of that size.
TEST_F(CapiLimits, GlobalArraysAtTheirLimitAreMadeInOneBlockOfTheirSize)
{
    allocation_count::reset_largest_allocation();
    EXPECT_EQ(qoz_utils_global_array_char_alloc(1 << 20, 63), 1);
    EXPECT_EQ(allocation_count::largest_allocation(), uint64_t{64} << 20);
    EXPECT_EQ(qoz::G.script_array_char_size(), 1u << 20);
    EXPECT_EQ(qoz_utils_global_array_char_set((1 << 20) - 1, "last"), 1);
    char text[64] = {};
    EXPECT_EQ(qoz_utils_global_array_char_get((1 << 20) - 1, text), 1);
    EXPECT_STREQ(text, "last");

    EXPECT_EQ(qoz_utils_global_array_float_alloc(16777216), 1);
    EXPECT_EQ(qoz_utils_global_array_float_set(16777215, 2.5f), 1);
    EXPECT_EQ(qoz_utils_global_array_float_set(16777216, 2.5f), 0);
}

// A shared variable's array: 2^31 integers took 8 GiB.
TEST_F(CapiLimits, SharedVariableArraysPastTheirLimitAreNotMade)
{
    struct Case {
        const char* type;
        unsigned long count;
        std::string error;
    };
    const std::string function = "qoz_utils_shared_variable_create_v2: ";
    const Case cases[] = {
        {"integer", TWO_TO_31,
         function + "2147483648 elements, more than the 16777216 a shared variable holds"},
        {"float", MINUS_ONE,
         function +
             "18446744073709551615 elements, more than the 16777216 a shared variable holds"},
        {"string", 1048577,
         function + "1048577 elements, more than the 1048576 a shared variable holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int id = NO_ID;
        const Refusal refused = refusal_of(
            [&] { return qoz_utils_shared_variable_create_v2(0, &id, "big", c.type, c.count); });
        EXPECT_EQ(refused.answer, 0);
        EXPECT_EQ(refused.errors, Lines{c.error});
        EXPECT_LT(refused.largest_block, SMALL_BLOCK);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(qoz_utils_shared_variable_is_exist(0, "big"), 0);
    }
}

// ---- Textures ----

// Past the renderer's largest side (the recording renderer cannot tell, so 16384) or its most
// array layers (2048): before, 2^31 texels were made and cleared (8 GiB) and the call answered
// an id although the GL would refuse the texture.
TEST_F(CapiLimits, EmptyTexturesPastTheRenderersLimitsAnswerZeroBeforeTheirPixelsAreMade)
{
    struct Case {
        const char* call;
        std::function<int(int*)> create;
        std::string error;
    };
    const std::string side = " texels, more than the 16384 a texture side holds";
    const Case cases[] = {
        {"create_2d 2^31 x 1",
         [](int* id) { return qoz_texture_create_2d(0, id, TWO_TO_31, 1, RGBA, false); },
         "qoz_texture_create_2d: 2147483648" + side},
        {"create_2d 1 x 16385",
         [](int* id) { return qoz_texture_create_2d(0, id, 1, 16385, RGBA, false); },
         "qoz_texture_create_2d: 16385" + side},
        {"create_1d 2^31",
         [](int* id) { return qoz_texture_create_1d(0, id, TWO_TO_31, RGBA); },
         "qoz_texture_create_1d: 2147483648" + side},
        {"create_2d_array -1 x 1 x 1",
         [](int* id) { return qoz_texture_create_2d_array(0, id, 4294967295ul, 1, 1, RGBA); },
         "qoz_texture_create_2d_array: 4294967295" + side},
        {"create_2d_array 1 x 1 x 2049",
         [](int* id) { return qoz_texture_create_2d_array(0, id, 1, 1, 2049, RGBA); },
         "qoz_texture_create_2d_array: 2049 layers, more than the 2048 a texture array holds"},
        {"create_cubemap 2^31",
         [](int* id) { return qoz_texture_create_cubemap(0, id, TWO_TO_31, RGBA, false); },
         "qoz_texture_create_cubemap: 2147483648" + side},
        // The font file is not read: the bitmap's size is refused first.
        {"create_from_truetype_file 2^31 - 1 x 2",
         [](int* id) {
             return qoz_texture_create_from_truetype_file(0, id, "any.ttf", 32, 2147483647, 2);
         },
         "qoz_texture_create_from_truetype_file: 2147483647" + side},
        // A font's baked bitmap becomes its texture: 46,341 texels a side took 2 GiB.
        {"kq_font.create 46,341 x 46,341",
         [](int* id) {
             return qoz_utils_stbtt_font_load(0, id, "any.ttf", 32, 46341, 46341, 32, 96);
         },
         "qoz_utils_stbtt_font_load: 46341" + side},
        {"kq_font.create_from_built_in 2 x 2^31",
         [](int* id) {
             return qoz_utils_stbtt_font_load_built_in(0, id, "hacked", 32, 2, TWO_TO_31);
         },
         "qoz_utils_stbtt_font_load_built_in: 2147483648" + side},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
        int id = NO_ID;
        const Refusal refused = refusal_of([&] { return c.create(&id); });
        EXPECT_EQ(refused.answer, 0);
        EXPECT_EQ(refused.errors, Lines{c.error});
        EXPECT_LT(refused.largest_block, SMALL_BLOCK);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(nodes(qoz::SCENE_NODE_TYPE_TEXTURE), before);
    }
    int id = NO_ID;
    EXPECT_EQ(qoz_texture_create_2d(0, &id, 16384, 1, RGBA, false), 1) << "the limit is allowed";
    EXPECT_NE(id, NO_ID);
}

// Sides within the renderer's limits can still ask for gigabytes: 16384 x 16384 float texels
// were 4 GiB made and cleared (40 s) and the id answered. The bytes, mipmaps included, are
// planned first and refused past what a texture may take, with one line.
TEST_F(CapiLimits, EmptyTexturesPastTheBytesOfATextureAnswerZeroBeforeTheirPixelsAreMade)
{
    struct Case {
        const char* call;
        std::function<int(int*)> create;
        std::string error;
    };
    const int FLOATS = vyk::PIXEL_FORMAT_RGBA_F32;
    const std::string limit = ", more than the 536870912 a texture holds";
    const Case cases[] = {
        {"create_2d 16384 x 16384 float",
         [&](int* id) { return qoz_texture_create_2d(0, id, 16384, 16384, FLOATS, false); },
         "qoz_texture_create_2d: 5726623056 bytes for 16384 x 16384 texels of 16 bytes with "
         "their mipmaps" + limit},
        {"create_2d_array 4096 x 4096 x 2048 float",
         [&](int* id) { return qoz_texture_create_2d_array(0, id, 4096, 4096, 2048, FLOATS); },
         "qoz_texture_create_2d_array: 733007740928 bytes for 2048 x 4096 x 4096 texels of 16 "
         "bytes with their mipmaps" + limit},
        {"create_cubemap 16384",
         [](int* id) { return qoz_texture_create_cubemap(0, id, 16384, RGBA, false); },
         "qoz_texture_create_cubemap: 8589934584 bytes for 6 x 16384 x 16384 texels of 4 bytes "
         "with their mipmaps" + limit},
        {"create_2d 11586 x 11586",
         [](int* id) { return qoz_texture_create_2d(0, id, 11586, 11586, RGBA, false); },
         "qoz_texture_create_2d: 715906024 bytes for 11586 x 11586 texels of 4 bytes with their "
         "mipmaps" + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = nodes(qoz::SCENE_NODE_TYPE_TEXTURE);
        int id = NO_ID;
        const Refusal refused = refusal_of([&] { return c.create(&id); });
        EXPECT_EQ(refused.answer, 0);
        EXPECT_EQ(refused.errors, Lines{c.error});
        EXPECT_LT(refused.largest_block, SMALL_BLOCK);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(nodes(qoz::SCENE_NODE_TYPE_TEXTURE), before);
    }
}

// ---- GPU buffers ----

// A script's -1 reads as 2^32 - 1: a 4 GiB GL buffer was made and its id answered.
TEST_F(CapiLimits, GpuBuffersOfNoBytesOrPastTheRenderersLimitAreNotMade)
{
    struct Case {
        unsigned int size;
        std::string error;
    };
    const Case cases[] = {
        {0, "qoz_gpu_buffer_create: a GPU buffer of 0 bytes"},
        {4294967295u,
         "qoz_gpu_buffer_create: 4294967295 bytes, more than the 134217728 a GPU buffer holds"},
        {134217729u,
         "qoz_gpu_buffer_create: 134217729 bytes, more than the 134217728 a GPU buffer holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const size_t before = nodes(qoz::SCENE_NODE_TYPE_GPU_BUFFER);
        int id = NO_ID;
        const Refusal refused = refusal_of(
            [&] { return qoz_gpu_buffer_create(0, &id, "SHADER_STORAGE", "", c.size, ""); });
        EXPECT_EQ(refused.answer, 0);
        EXPECT_EQ(refused.errors, Lines{c.error});
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(nodes(qoz::SCENE_NODE_TYPE_GPU_BUFFER), before);
    }
    int id = NO_ID;
    EXPECT_EQ(qoz_gpu_buffer_create(0, &id, "SHADER_STORAGE", "", 134217728u, ""), 1);
}

// ---- Meshes ----

// Every generator works out what its parameters build before it builds: past 67,108,863
// vertices it is refused with one line naming the creator, and no mesh stays. Counts below
// 2^31 once went on to allocate (a gear of 987,654 teeth took 6.3 GiB), those past it logged
// the build's failure twice.
TEST_F(CapiLimits, MeshGeneratorsPastAMeshsVerticesAreRefusedBeforeTheyBuild)
{
    struct Case {
        const char* call;
        std::function<int(int*)> create;
        std::string error;
    };
    const std::string limit = " vertices, more than the 67108863 a mesh holds";
    const Case cases[] = {
        {"gear of 2^31 - 1 teeth",
         [](int* id) { return qoz_mesh_create_gear(0, id, 1, 2, 0.5f, 2147483647, 1); },
         "qoz_mesh_create_gear: 85899345880" + limit},
        {"gear of 1,677,722 teeth",
         [](int* id) { return qoz_mesh_create_gear(0, id, 1, 2, 0.5f, 1677722, 1); },
         "qoz_mesh_create_gear: 67108880" + limit},
        {"box of 1 x 2,796,203 x 1 cells",
         [](int* id) { return QOZ_C_Mesh_Create_Box(0, id, 1, 1, 1, 1, 2796203, 1); },
         "QOZ_C_Mesh_Create_Box: 67108884" + limit},
        {"plane of 10,000 x 10,000 cells",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 1, 1, 10000, 10000, 0, 0, 0); },
         "QOZ_C_Mesh_Create_Plane: 100020001" + limit},
        {"sphere of 2^31 - 1 slices and stacks",
         [](int* id) { return QOZ_C_Mesh_Create_Sphere(0, id, 1, 2147483647, 2147483647); },
         "QOZ_C_Mesh_Create_Sphere: 4611686018427387904" + limit},
        {"torus of 8,192 slices",
         [](int* id) { return QOZ_C_Mesh_Create_Torus(0, id, 1, 0.5f, 8192); },
         "QOZ_C_Mesh_Create_Torus: 67125249" + limit},
        {"cylinder of 8,191 stacks and slices",
         [](int* id) { return QOZ_C_Mesh_Create_Cylinder(0, id, 1, 1, 8191, 8191); },
         "QOZ_C_Mesh_Create_Cylinder: 67108864" + limit},
        {"ellipse of 100,000 slices and 1,000 rings",
         [](int* id) { return QOZ_C_Mesh_Create_Ellipse(0, id, 1, 1, 100000, 1000, 360); },
         "QOZ_C_Mesh_Create_Ellipse: 100001001" + limit},
        {"disc of 2^31 - 1 slices",
         [](int* id) { return QOZ_C_Mesh_Create_Disc(0, id, 1, 0.5f, 2147483647); },
         "QOZ_C_Mesh_Create_Disc: 12884901882" + limit},
        {"icosphere of 12 passes",
         [](int* id) { return qoz_mesh_create_icosphere(0, id, 1, 12); },
         "qoz_mesh_create_icosphere: 1006632960" + limit},
        {"torus knot of 65,535 steps and facets",
         [](int* id) {
             return QOZ_C_Mesh_Create_PQTorus(0, id, 65535, 65535, 1, 1, 0, 0, 0, 1, 1, 2, 3);
         },
         "QOZ_C_Mesh_Create_PQTorus: 4294967297" + limit},
        {"parametric sphere of 10,000 slices and stacks",
         [](int* id) { return qoz_mesh_create_parametric_sphere(0, id, 10000, 10000); },
         "qoz_mesh_create_parametric_sphere: 100020001" + limit},
        {"trefoil knot of 10,000 slices and stacks",
         [](int* id) { return qoz_mesh_create_trefoil_knot(0, id, 10000, 10000); },
         "qoz_mesh_create_trefoil_knot: 100020001" + limit},
        {"Klein bottle of 10,000 slices and stacks",
         [](int* id) { return qoz_mesh_create_klein_bottle(0, id, 10000, 10000); },
         "qoz_mesh_create_klein_bottle: 100020001" + limit},
        // Faceted: three vertices a triangle.
        {"subdivided sphere of 11 splits",
         [](int* id) { return qoz_mesh_create_subdivided_sphere(0, id, 11); },
         "qoz_mesh_create_subdivided_sphere: 251658240" + limit},
        {"rock of 12 splits", [](int* id) { return qoz_mesh_create_rock(0, id, 7, 12); },
         "qoz_mesh_create_rock: 167772162" + limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = nodes(qoz::SCENE_NODE_TYPE_MESH);
        int id = NO_ID;
        const Refusal refused = refusal_of([&] { return c.create(&id); });
        EXPECT_EQ(refused.answer, 0);
        EXPECT_EQ(refused.errors, Lines{c.error});
        EXPECT_LT(refused.largest_block, SMALL_BLOCK);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(nodes(qoz::SCENE_NODE_TYPE_MESH), before);
    }
}

// Within the vertex limit, the arrays a generator would fill are held to what a generated mesh
// may take (512 MiB, which the build's working memory keeps under a gigabyte): a gear of
// 987,654 teeth took 3.8 GB and answered a mesh id, a box of 987,654 rows 2 GB. Each is refused
// with one line naming the creator, the bytes, the counts and the limit, before the build; a
// gear one tooth within the limit is planned in full, and a smaller one is built.
TEST_F(CapiLimits, MeshGeneratorsPastTheBytesOfAGeneratedMeshAreRefusedBeforeTheyBuild)
{
    struct Case {
        const char* call;
        std::function<int(int*)> create;
        std::string error;
    };
    const std::string limit = ", more than the 536870912 a generated mesh holds";
    // The Lua-only create_box_v2 is create_box behind a warning.
    const Case cases[] = {
        {"gear of 987,654 teeth",
         [](int* id) { return qoz_mesh_create_gear(0, id, 1, 1, 1, 987654, 1); },
         "qoz_mesh_create_gear: 3855801216 bytes for 39506160 vertices and 65185164 indices" +
             limit},
        {"box of 1 x 987,654 x 1 cells",
         [](int* id) { return QOZ_C_Mesh_Create_Box(0, id, 1, 1, 1, 1, 987654, 1); },
         "QOZ_C_Mesh_Create_Box: 2149136192 bytes for 23703708 vertices and 23703708 indices" +
             limit},
        // 3,904 bytes a tooth: 40 vertices of 80 bytes, 22 faces of 32.
        {"gear of 137,519 teeth",
         [](int* id) { return qoz_mesh_create_gear(0, id, 1, 1, 1, 137519, 1); },
         "qoz_mesh_create_gear: 536874176 bytes for 5500760 vertices and 9076254 indices" +
             limit},
        // Quad edges count too: 80 bytes a vertex, 32 a face and 16 a cell's edges.
        {"plane of 1,800 x 1,800 cells",
         [](int* id) { return QOZ_C_Mesh_Create_Plane(0, id, 1, 1, 1800, 1800, 0, 0, 0); },
         "QOZ_C_Mesh_Create_Plane: 570528080 bytes for 3243601 vertices and 19440000 indices" +
             limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = nodes(qoz::SCENE_NODE_TYPE_MESH);
        int id = NO_ID;
        const Refusal refused = refusal_of([&] { return c.create(&id); });
        EXPECT_EQ(refused.answer, 0);
        EXPECT_EQ(refused.errors, Lines{c.error});
        EXPECT_LT(refused.largest_block, SMALL_BLOCK);
        EXPECT_EQ(id, NO_ID);
        EXPECT_EQ(nodes(qoz::SCENE_NODE_TYPE_MESH), before);
    }
    vyk::MeshGear within;
    within.set_build_params(1, 1, 1, 137518, 1);
    EXPECT_TRUE(within.geometry_fits(within.planned_geometry()));
    // A mesh gives its data back through its clean-up hook, not its destructor.
    within.cleanup_mesh_data(nullptr);

    int id = NO_ID;
    ErrorLog log;
    ASSERT_EQ(qoz_mesh_create_gear(0, &id, 1, 1, 1, 1000, 1), 1);
    EXPECT_EQ(log.lines(), Lines{});
    unsigned long vertices = 0;
    EXPECT_EQ(qoz_object_get_num_vertices(id, &vertices), 1);
    EXPECT_EQ(vertices, 40000u);
}

// The arrays a script sizes itself, with the same limits.
TEST_F(CapiLimits, MeshArraysAScriptSizesArePastTheirLimitRefused)
{
    int mesh = 0;
    ASSERT_EQ(qoz_mesh_create_v2(0, &mesh), 1);
    Refusal refused = refusal_of([&] { return qoz_mesh_alloc_mesh_data(mesh, TWO_TO_31, 1); });
    EXPECT_EQ(refused.answer, 0);
    EXPECT_EQ(refused.errors,
              Lines{"qoz_mesh_alloc_mesh_data: 2147483648 vertices, more than the 67108863 a "
                    "mesh holds"});
    EXPECT_LT(refused.largest_block, SMALL_BLOCK);
    refused = refusal_of([&] { return qoz_mesh_alloc_mesh_data(mesh, 3, 357913942); });
    EXPECT_EQ(refused.answer, 0);
    EXPECT_EQ(refused.errors,
              Lines{"qoz_mesh_alloc_mesh_data: 357913942 faces, more than the 357913941 a mesh "
                    "holds"});
    EXPECT_LT(refused.largest_block, SMALL_BLOCK);

    int geometry = NO_ID;
    refused = refusal_of(
        [&] { return qoz_mesh_mega_geometry_alloc(0, &geometry, MINUS_ONE, 2); });
    EXPECT_EQ(refused.answer, 0);
    EXPECT_EQ(refused.errors,
              Lines{"qoz_mesh_mega_geometry_alloc: 18446744073709551615 vertices, more than the "
                    "67108863 a mega geometry holds"});
    EXPECT_LT(refused.largest_block, SMALL_BLOCK);
    EXPECT_EQ(geometry, NO_ID);
}

// ---- Blocks a script's count sizes ----

// A polyline's table writers keep their records in scratch buffers: a count of 2^27 on a
// polyline of 4 asked for two blocks of 2 GiB (2^26 took 2.1 GiB and kept it). The buffers are
// sized by the polyline's vertices, and the records still reach them.
TEST_F(CapiLimits, PolylineTableWritersMakeNoRecordsPastThePolylinesVertices)
{
    qoz::Kmod_Lua host;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    ASSERT_NE(state, nullptr);
    qoz::LuaLibQozPolyline::free_scratch_buffers();
    ASSERT_TRUE(lua_runs(state, "p = kq_polyline.create_v2(4, 0)\nassert(p ~= 0)"));
    for (const char* writer : {"set_vertices_position", "set_vertices_color"}) {
        SCOPED_TRACE(writer);
        allocation_count::reset_largest_allocation();
        ASSERT_TRUE(lua_runs(state, std::string("kq_polyline.") + writer +
                                        "(p, 0, 2^27, {{x = 0.5, y = 0.25}})"));
        EXPECT_LT(allocation_count::largest_allocation(), SMALL_BLOCK);
    }
    lua_getglobal(state, "p");
    const int id = static_cast<int>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    auto* line = qoz::capi::node_as<vyk::Polyline>(0, id, vyk::NODE_TYPE_POLYLINE);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->get_vertex_position(0).y, 0.25f);
    EXPECT_EQ(line->get_vertex_color(0).y, 0.25f);
    host.kill_script_state(state);
    qoz::LuaLibQozPolyline::free_scratch_buffers();
}

}  // namespace

}  // namespace capi_limits_test
