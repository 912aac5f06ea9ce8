// The GPU-buffer functions on a real headless window, called on the thread that renders it: the
// GL usage a creator's texts choose, what creators refuse, values written through a mapping and
// read back, a compute program and a quad fed from buffers, atomic counters, and the matrices a
// selector text picks.
#include "host/capi/capi_gpu_buffer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/base/mat4.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/object.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/scene/camera.h"
#include "host/capi/capi_camera.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_texture.h"
#include "host/scene/scene_node_type.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_gpu_buffer_gl_test {

namespace {

using hosttest::gl_proc;
using Floats4 = std::array<float, 4>;

// Runs the script buffer functions against a real GL context and compares their effect with what
// the GL itself reports. The helper create makes a buffer and returns its id, data_of leads from
// that id to the engine's record, and buffer_parameter and gl_words query the GL through the
// object named there, while read_4f reads back through the script API. Values are set between a
// successful map and its unmap, and their contents are read after the unmap. Both GL helpers leave
// their target unbound, so a test must not count on a binding made before them.
const int SIZE = 16;

// A uniform block whose second vector colours the quad; std140 makes it 32 bytes.
const char* const TINT_BLOCK_PIXEL_SHADER =
    "#version 330\n"
    "layout(std140) uniform Tint { vec4 unused; vec4 tint; };\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n";

// Each invocation writes one word at its own global index, so no two of them share an element.
// With four invocations in a group, two groups fill values[0] to values[7] with 100, 103 and so on
// up to 121.
const char* const FILL_COMPUTE_SHADER =
    "#version 430\n"
    "layout(local_size_x = 4) in;\n"
    "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
    "void main() { values[gl_GlobalInvocationID.x] = 100u + 3u * gl_GlobalInvocationID.x; }\n";

class CapiGpuBufferGL : public capitest::CapiGLTest {
protected:
    // open_window reports trouble with ASSERT macros, which return only from open_window itself.
    // The wrapper makes SetUp see that failure, so no test body runs on a null window.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("buffers", SIZE, SIZE)); }

    // Passes no state text. A refusal is recorded but does not end the test, which then goes on
    // with the id.
    int create(const char* type, const char* usage, unsigned int size)
    {
        int id = 0;
        EXPECT_EQ(qoz_gpu_buffer_create(0, &id, type, usage, size, nullptr), 1) << type;
        return id;
    }

    // Gives null when the window has no buffer under the id. The record belongs to the buffer, so
    // callers only look at it.
    vyk::GpuBufferData* data_of(int id)
    {
        vyk::GpuBuffer* buffer = window->fetch_VYK_gpu_buffer(id);
        return buffer ? buffer->get_data() : nullptr;
    }

    // A program made of the quad's vertex stage and that pixel stage, linked by a first bind.
    int linked_program(const char* pixel)
    {
        int id = 0;
        EXPECT_EQ(QOZ_C_GpuProgram_Create(0, &id, nullptr, hosttest::QUAD_VERTEX_SHADER, pixel,
                                          nullptr, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(qoz_gpu_program_bind(0, id), 1);
        EXPECT_EQ(qoz_gpu_program_bind(0, 0), 1);
        return id;
    }

    // Counts buffer nodes alone, so the programs that several tests create do not disturb the
    // expected numbers.
    static unsigned long buffer_count()
    {
        unsigned long count = 0;
        qoz::capi::scene_node_count(qoz::SCENE_NODE_TYPE_GPU_BUFFER, &count);
        return count;
    }

    // The GL's own answer for the buffer, asked on its type's target.
    static GLint buffer_parameter(const vyk::GpuBufferData* data, GLenum target, GLenum name)
    {
        auto bind = gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer");
        auto get = gl_proc<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv");
        GLint value = 0;
        // The query goes by target, not by object, so the buffer has to be bound first. Binding 0
        // afterwards leaves the target empty instead of restoring what was bound before.
        bind(target, data->buffer_object);
        get(target, name, &value);
        bind(target, 0);
        return value;
    }

    // The values start as zeros, so a refused read records its own failure and then compares as
    // four zeros.
    static Floats4 read_4f(int id, unsigned long offset)
    {
        Floats4 values{};
        EXPECT_EQ(qoz_gpu_buffer_sub_data_read_4f(0, id, offset, values.data()), 1) << offset;
        return values;
    }
};

// ---- Creating ----

TEST_F(CapiGpuBufferGL, UsageTextsChooseTheGLUsage)
{
    const int program = linked_program(TINT_BLOCK_PIXEL_SHADER);
    struct Case {
        bool uniform_form;
        const char* usage;
        GLint expected;
    };
    // The text need not be the full name of a GL usage: "GL_STATIC" gives GL_STATIC_DRAW. Null and
    // a text that holds no usage both give GL_STATIC_READ. The uniform form has rows of its own
    // because it is a separate creator that also reads the text.
    const Case cases[] = {
        {false, nullptr, GL_STATIC_READ},
        {false, "GL_STATIC", GL_STATIC_DRAW},
        {false, "GL_DYNAMIC_COPY", GL_DYNAMIC_COPY},
        {false, "GL_STREAM_READ", GL_STREAM_READ},
        {true, "xyz", GL_STATIC_READ},
        {true, nullptr, GL_STATIC_READ},
        {true, "GL_DYNAMIC_DRAW", GL_DYNAMIC_DRAW},
    };
    for (const Case& c : cases) {
        const std::string label =
            std::string(c.uniform_form ? "uniform " : "storage ") + (c.usage ? c.usage : "null");
        int id = 0;
        // The uniform creator takes no byte size, since it finds one from the program's block; the
        // other form is given 16 bytes.
        if (c.uniform_form)
            ASSERT_EQ(qoz_gpu_buffer_create_uniform(0, &id, c.usage, program, 0, nullptr), 1);
        else
            ASSERT_EQ(qoz_gpu_buffer_create(0, &id, "SHADER_STORAGE", c.usage, 16, nullptr), 1);
        vyk::GpuBufferData* data = data_of(id);
        ASSERT_NE(data, nullptr) << label;
        // Must hold before the usage is asked: a GL buffer without storage reports the default
        // GL_STATIC_DRAW, which would look like a correct answer for the "GL_STATIC" row.
        ASSERT_TRUE(data->is_allocated()) << label;
        const GLenum target = c.uniform_form ? GL_UNIFORM_BUFFER : GL_SHADER_STORAGE_BUFFER;
        EXPECT_EQ(buffer_parameter(data, target, GL_BUFFER_USAGE), c.expected) << label;
    }
}

TEST_F(CapiGpuBufferGL, EachTypeTextGivesItsTarget)
{
    const struct {
        const char* type;
        vyk::GPU_BUFFER_TYPE expected;
    } cases[] = {
        {"UNIFORM", vyk::GPU_BUFFER_TYPE_UNIFORM},
        {"SHADER_STORAGE", vyk::GPU_BUFFER_TYPE_SHADER_STORAGE},
        {"ATOMIC_COUNTER", vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER},
        // Any other text, one that only starts like a type name too, makes a vertex buffer.
        {"VERTEX", vyk::GPU_BUFFER_TYPE_VERTEX},
        {"UNIFORM_", vyk::GPU_BUFFER_TYPE_VERTEX},
        {"", vyk::GPU_BUFFER_TYPE_VERTEX},
    };
    for (const auto& c : cases) {
        vyk::GpuBufferData* data = data_of(create(c.type, "GL_DYNAMIC_DRAW", 64));
        ASSERT_NE(data, nullptr) << c.type;
        EXPECT_EQ(data->type, c.expected) << c.type;
        // A buffer larger than the 64 bytes asked for is accepted; only a shorter one fails.
        EXPECT_GE(data->size, 64u) << c.type;
    }
}

TEST_F(CapiGpuBufferGL, RefusedCreationsLeaveNoNode)
{
    const int program = linked_program(TINT_BLOCK_PIXEL_SHADER);
    struct Case {
        const char* what;
        int result;
    };
    // One variable serves all the refused calls, so a single check at the end shows that none of
    // them wrote an id.
    int id = -5;
    // The creators run while this array is being initialised, in the order of the rows. The loop
    // below only reports the results, so the id and node checks after it cover the whole table.
    const Case cases[] = {
        {"size 0", qoz_gpu_buffer_create(0, &id, "SHADER_STORAGE", nullptr, 0, nullptr)},
        {"null type", qoz_gpu_buffer_create(0, &id, nullptr, nullptr, 16, nullptr)},
        {"null id", qoz_gpu_buffer_create(0, nullptr, "UNIFORM", nullptr, 16, nullptr)},
        {"no window", qoz_gpu_buffer_create(99, &id, "UNIFORM", nullptr, 16, nullptr)},
        {"no program", qoz_gpu_buffer_create_uniform(0, &id, nullptr, program + 100, 0, nullptr)},
        {"uniform null id",
         qoz_gpu_buffer_create_uniform(0, nullptr, nullptr, program, 0, nullptr)},
        {"uniform no window", qoz_gpu_buffer_create_uniform(99, &id, nullptr, program, 0, nullptr)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, 0) << c.what;
    EXPECT_EQ(id, -5);
    EXPECT_EQ(buffer_count(), 0u);
}

TEST_F(CapiGpuBufferGL, FailedAllocationStillFilesTheNode)
{
    const int program = linked_program(TINT_BLOCK_PIXEL_SHADER);
    int id = 0;
    // The program has a single block, at index 0, so this index names none and there is no size to
    // allocate. The creator still answers 1 and hands out an id: success alone does not mean that
    // the buffer has memory, which is what is_allocated tells.
    ASSERT_EQ(qoz_gpu_buffer_create_uniform(0, &id, nullptr, program, 0xFFFFFFFFu, nullptr), 1);
    ASSERT_NE(data_of(id), nullptr);
    EXPECT_FALSE(data_of(id)->is_allocated());
    EXPECT_EQ(buffer_count(), 1u);
    // With no memory there is nothing to map, count or copy.
    float value = 5.0f;
    unsigned int counter = 9;
    EXPECT_EQ(qoz_gpu_buffer_map_range(0, id, 0, 4, "GL_MAP_WRITE_BIT"), 0);
    EXPECT_EQ(qoz_gpu_buffer_atomic_counter_get_value(0, id, 0, &counter), 0);
    EXPECT_EQ(qoz_gpu_buffer_sub_data_read_1f(0, id, 0, &value), 0);
    // The outputs keep their presets of 5 and 9, so a refused read or counter query leaves the
    // caller's variable alone.
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(counter, 9u);
}

TEST_F(CapiGpuBufferGL, StateTextAsksForImmutableStorage)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_buffer_create(0, &id, "SHADER_STORAGE", "GL_DYNAMIC_DRAW", 32,
                                    "immutable_storage map_write dynamic_storage"), 1);
    vyk::GpuBufferData* data = data_of(id);
    ASSERT_NE(data, nullptr);
    // The GL reports this flag as true only for memory made with glBufferStorage. A buffer filled
    // through glBufferData would give GL_FALSE, so this tells whether the state text took effect.
    EXPECT_EQ(buffer_parameter(data, GL_SHADER_STORAGE_BUFFER, GL_BUFFER_IMMUTABLE_STORAGE),
              GL_TRUE);
}

// ---- Mapping and values ----

TEST_F(CapiGpuBufferGL, MappedValuesLandAtTheirOffsetAndNothingSpillsPastTheRange)
{
    const int id = create("SHADER_STORAGE", "GL_DYNAMIC_COPY", 64);
    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    // A background other than zero lets a stray write show in the blocks around the one that is
    // set.
    const float nines[4] = {9, 9, 9, 9};
    for (unsigned long offset = 0; offset < 64; offset += 16)
        ASSERT_EQ(qoz_gpu_buffer_sub_data_write_4f(0, id, offset, nines), 1);

    ASSERT_EQ(qoz_gpu_buffer_map(0, id, nullptr), 1);
    EXPECT_EQ(qoz_gpu_buffer_set_value_4f(0, id, 16, 1, 2, 3, 4), 1);
    // Two floats from byte 60 would end at byte 68, four past the buffer, so the end of the value
    // has to be checked and not just its start. The next call starts right at the first byte
    // outside.
    EXPECT_EQ(qoz_gpu_buffer_set_value_2f(0, id, 60, 7, 7), 0) << "reaches past byte 64";
    EXPECT_EQ(qoz_gpu_buffer_set_value_1ui(0, id, 64, 7u), 0);
    // Added to the mapped address, this offset wraps and would land 16 bytes before the buffer, so
    // comparing addresses alone would not be enough to refuse it.
    EXPECT_EQ(qoz_gpu_buffer_set_value_1f(0, id, 0xFFFFFFFFFFFFFFF0ul, 7), 0) << "wraps around";
    ASSERT_EQ(qoz_gpu_buffer_unmap(0, id), 1);
    // The mapping ended with the unmap, so a write that would fit the buffer is refused now.
    EXPECT_EQ(qoz_gpu_buffer_set_value_1f(0, id, 0, 7), 0) << "unmapped";

    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    EXPECT_EQ(read_4f(id, 0), (Floats4{9, 9, 9, 9}));
    EXPECT_EQ(read_4f(id, 16), (Floats4{1, 2, 3, 4}));
    EXPECT_EQ(read_4f(id, 32), (Floats4{9, 9, 9, 9}));
    // Covers bytes 60 to 63 as well: the refused two-float write must not have stored its first
    // half.
    EXPECT_EQ(read_4f(id, 48), (Floats4{9, 9, 9, 9}));
}

TEST_F(CapiGpuBufferGL, RangeMappingCountsOffsetsFromTheRangeStart)
{
    const int id = create("SHADER_STORAGE", "GL_DYNAMIC_DRAW", 64);
    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    const float zeros[4] = {};
    for (unsigned long offset = 0; offset < 64; offset += 16)
        ASSERT_EQ(qoz_gpu_buffer_sub_data_write_4f(0, id, offset, zeros), 1);

    // Maps bytes 16 to 31 only. From here until the unmap, the offsets given to the set functions
    // count from byte 16 of the buffer.
    ASSERT_EQ(qoz_gpu_buffer_map_range(0, id, 16, 16, "GL_MAP_WRITE_BIT"), 1);
    // Offset 4 in the range is byte 20 of the buffer, and three floats fill bytes 20 to 31,
    // exactly up to the end of the range. Read back from byte 16 this gives 0, 5, 6, 7.
    EXPECT_EQ(qoz_gpu_buffer_set_value_3f(0, id, 4, 5, 6, 7), 1);
    // This would be byte 32, which the 64-byte buffer does have. The limit is therefore the length
    // of the mapping and not the size of the buffer.
    EXPECT_EQ(qoz_gpu_buffer_set_value_1f(0, id, 16, 8), 0) << "past the 16 mapped bytes";
    ASSERT_EQ(qoz_gpu_buffer_unmap(0, id), 1);

    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    EXPECT_EQ(read_4f(id, 16), (Floats4{0, 5, 6, 7}));
    EXPECT_EQ(read_4f(id, 32), (Floats4{0, 0, 0, 0}));

    // Bit names joined by a bar give every bit they name.
    const char* const joined = "GL_MAP_WRITE_BIT|GL_MAP_INVALIDATE_BUFFER_BIT";
    ASSERT_EQ(qoz_gpu_buffer_map_range(0, id, 0, 16, joined), 1);
    // Has to be asked while the buffer is mapped, because the GL clears the access flags on unmap.
    // The helper unbinds the target but the mapping stays, and the unmap below still finds the
    // buffer by its id.
    EXPECT_EQ(buffer_parameter(data_of(id), GL_SHADER_STORAGE_BUFFER, GL_BUFFER_ACCESS_FLAGS),
              GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    ASSERT_EQ(qoz_gpu_buffer_unmap(0, id), 1);
}

TEST_F(CapiGpuBufferGL, SubDataCopiesEachWidth)
{
    const int id = create("SHADER_STORAGE", "GL_DYNAMIC_COPY", 64);
    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    // Zeros in each 16-byte block show where a narrow write stops: the floats after its last
    // component must still be 0.
    const float zeros[4] = {};
    for (unsigned long offset = 0; offset < 64; offset += 16)
        ASSERT_EQ(qoz_gpu_buffer_sub_data_write_4f(0, id, offset, zeros), 1);
    const float values[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    const unsigned int word = 0xCAFEu;
    // The same source array is written at each width into a block of its own, so one float, two
    // floats and three floats can be told apart afterwards by how much of 1.5, 2.5, 3.5 arrived.
    ASSERT_EQ(qoz_gpu_buffer_sub_data_write_1f(0, id, 0, values), 1);
    ASSERT_EQ(qoz_gpu_buffer_sub_data_write_2f(0, id, 16, values), 1);
    ASSERT_EQ(qoz_gpu_buffer_sub_data_write_3f(0, id, 32, values), 1);
    ASSERT_EQ(qoz_gpu_buffer_sub_data_write_1ui(0, id, 48, &word), 1);

    EXPECT_EQ(read_4f(id, 0), (Floats4{1.5f, 0, 0, 0}));
    EXPECT_EQ(read_4f(id, 16), (Floats4{1.5f, 2.5f, 0, 0}));
    EXPECT_EQ(read_4f(id, 32), (Floats4{1.5f, 2.5f, 3.5f, 0}));
    float one = 0, two[2] = {}, three[3] = {};
    unsigned int read_word = 0;
    EXPECT_EQ(qoz_gpu_buffer_sub_data_read_1f(0, id, 0, &one), 1);
    EXPECT_EQ(qoz_gpu_buffer_sub_data_read_2f(0, id, 16, two), 1);
    EXPECT_EQ(qoz_gpu_buffer_sub_data_read_3f(0, id, 32, three), 1);
    EXPECT_EQ(qoz_gpu_buffer_sub_data_read_1ui(0, id, 48, &read_word), 1);
    EXPECT_EQ(one, 1.5f);
    // The last component is compared, as that is the one a read of too few floats would leave at
    // 0.
    EXPECT_EQ(two[1], 2.5f);
    EXPECT_EQ(three[2], 3.5f);
    EXPECT_EQ(read_word, word);
    // Null pointers are refused in both directions, reading and writing.
    EXPECT_EQ(qoz_gpu_buffer_sub_data_read_4f(0, id, 0, nullptr), 0);
    EXPECT_EQ(qoz_gpu_buffer_sub_data_write_4f(0, id, 0, nullptr), 0);
}

// What the GL holds for the buffer, read on its own binding whatever else is bound.
std::array<unsigned int, 4> gl_words(const vyk::GpuBufferData* data, GLenum target)
{
    auto bind = gl_proc<PFNGLBINDBUFFERPROC>("glBindBuffer");
    auto read = gl_proc<PFNGLGETBUFFERSUBDATAPROC>("glGetBufferSubData");
    std::array<unsigned int, 4> words{};
    bind(target, data->buffer_object);
    read(target, 0, sizeof words, words.data());
    bind(target, 0);
    return words;
}

// Each of these functions names its buffer by id: another buffer bound on the same target (the
// one created last, or one the script bound) must neither take the data nor give it.
TEST_F(CapiGpuBufferGL, TransfersReachTheBufferTheyNameWhateverIsBound)
{
    using Words = std::array<unsigned int, 4>;
    struct Case {
        const char* type;
        GLenum target;
    };
    // Both types go through the same steps, so the counter functions must also work on a storage
    // buffer and the plain transfers on a counter buffer.
    for (const Case& c : {Case{"SHADER_STORAGE", GL_SHADER_STORAGE_BUFFER},
                          Case{"ATOMIC_COUNTER", GL_ATOMIC_COUNTER_BUFFER}}) {
        SCOPED_TRACE(c.type);
        const int named = create(c.type, "GL_DYNAMIC_COPY", 16);
        const int other = create(c.type, "GL_DYNAMIC_COPY", 16);
        const unsigned int zeros[4] = {};
        // The four-float write serves here as a copy of 16 raw bytes. Zero bits mean 0 both as an
        // unsigned int and as a float, so the cast does not change what is stored.
        ASSERT_EQ(qoz_gpu_buffer_sub_data_write_4f(0, other, 0,
                                                   reinterpret_cast<const float*>(zeros)), 1);
        // The other buffer is bound again ahead of the transfers because an earlier transfer may
        // have changed the binding. A function that relied on the current binding would then write
        // to the wrong buffer or read its zeros.
        ASSERT_EQ(qoz_gpu_buffer_bind(0, other), 1);

        const unsigned int word = 0xCAFEu;
        ASSERT_EQ(qoz_gpu_buffer_sub_data_write_1ui(0, named, 0, &word), 1);
        // Counter 2 lies at byte 8, which makes it the third word in the comparison with the GL's
        // contents below.
        ASSERT_EQ(qoz_gpu_buffer_atomic_counter_set_value(0, named, 2, 7u), 1);
        ASSERT_EQ(qoz_gpu_buffer_bind(0, other), 1);
        unsigned int read_word = 0;
        unsigned int counter = 0;
        EXPECT_EQ(qoz_gpu_buffer_sub_data_read_1ui(0, named, 0, &read_word), 1);
        ASSERT_EQ(qoz_gpu_buffer_bind(0, other), 1);
        EXPECT_EQ(qoz_gpu_buffer_atomic_counter_get_value(0, named, 2, &counter), 1);

        EXPECT_EQ(read_word, word);
        EXPECT_EQ(counter, 7u);
        EXPECT_EQ(gl_words(data_of(named), c.target), (Words{word, 0, 7u, 0}));
        EXPECT_EQ(gl_words(data_of(other), c.target), (Words{0, 0, 0, 0}));
    }
}

// A range mapping and its end also name their buffer.
TEST_F(CapiGpuBufferGL, RangeMapAndUnmapReachTheBufferTheyName)
{
    const int named = create("SHADER_STORAGE", "GL_DYNAMIC_DRAW", 16);
    const int other = create("SHADER_STORAGE", "GL_DYNAMIC_DRAW", 16);
    const float zeros[4] = {};
    ASSERT_EQ(qoz_gpu_buffer_sub_data_write_4f(0, named, 0, zeros), 1);
    ASSERT_EQ(qoz_gpu_buffer_sub_data_write_4f(0, other, 0, zeros), 1);

    ASSERT_EQ(qoz_gpu_buffer_bind(0, other), 1);
    ASSERT_EQ(qoz_gpu_buffer_map_range(0, named, 0, 16, "GL_MAP_WRITE_BIT"), 1);
    EXPECT_EQ(qoz_gpu_buffer_set_value_1f(0, named, 4, 5.0f), 1);
    // With the other buffer bound, an unmap that went by the binding would miss the named buffer
    // and leave it mapped.
    ASSERT_EQ(qoz_gpu_buffer_bind(0, other), 1);
    ASSERT_EQ(qoz_gpu_buffer_unmap(0, named), 1);

    // Asks the GL itself, since the answer of the unmap does not tell which buffer it ended. This
    // also has to come before the reads, as the GL refuses to read back a buffer under an ordinary
    // mapping.
    EXPECT_EQ(buffer_parameter(data_of(named), GL_SHADER_STORAGE_BUFFER, GL_BUFFER_MAPPED),
              GL_FALSE);
    EXPECT_EQ(read_4f(named, 0), (Floats4{0, 5, 0, 0}));
    EXPECT_EQ(read_4f(other, 0), (Floats4{0, 0, 0, 0}));
}

TEST_F(CapiGpuBufferGL, MissingWindowOrBufferAnswersZero)
{
    const int id = create("SHADER_STORAGE", nullptr, 16);
    const int program = linked_program(TINT_BLOCK_PIXEL_SHADER);
    float values[4] = {};
    unsigned int counter = 0;
    // The first round pairs a missing window with a real buffer, the second a real window with the
    // id of a program. Each round has one thing wrong, so both the window lookup and the kind of
    // the node get tested.
    for (int window_id : {99, 0}) {
        const int buffer = window_id == 0 ? program : id;  // a program is no buffer
        const std::string label = window_id == 0 ? "not a buffer" : "no window";
        EXPECT_EQ(qoz_gpu_buffer_bind(window_id, buffer), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_unbind(window_id, buffer), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_bind_base(window_id, buffer, 0), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_bind_range(window_id, buffer, 0, 0, 4), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_map(window_id, buffer, nullptr), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_map_range(window_id, buffer, 0, 4, "GL_MAP_WRITE_BIT"), 0)
            << label;
        EXPECT_EQ(qoz_gpu_buffer_unmap(window_id, buffer), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_atomic_counter_set_value(window_id, buffer, 0, 1), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_atomic_counter_get_value(window_id, buffer, 0, &counter), 0)
            << label;
        EXPECT_EQ(qoz_gpu_buffer_sub_data_write_4f(window_id, buffer, 0, values), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_sub_data_read_4f(window_id, buffer, 0, values), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_set_value_4f(window_id, buffer, 0, 1, 2, 3, 4), 0) << label;
        EXPECT_EQ(qoz_gpu_buffer_set_matrix4x4(window_id, buffer, 0, 0, "camera view"), 0)
            << label;
    }
}

// ---- Feeding programs ----

TEST_F(CapiGpuBufferGL, ComputeProgramFillsTheStorageBuffer)
{
    int program = 0;
    ASSERT_EQ(QOZ_C_GpuProgram_Create(0, &program, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, FILL_COMPUTE_SHADER), 1);
    const int id = create("SHADER_STORAGE", "GL_DYNAMIC_COPY", 32);
    // Index 0 matches the binding = 0 in the shader's buffer declaration; on another index the
    // shader would not write into this buffer.
    ASSERT_EQ(qoz_gpu_buffer_bind_base(0, id, 0), 1);
    ASSERT_EQ(qoz_gpu_program_bind(0, program), 1);
    // Two groups of four invocations write eight words, which is exactly the 32 bytes of the
    // buffer.
    ASSERT_EQ(QOZ_C_GpuProgram_RunCompute(0, program, 2, 1, 1), 1);
    // Shader writes to a storage buffer are not ordered with later GL commands by themselves. This
    // barrier makes them visible to buffer reads; without it the loop below could see old
    // contents.
    gl_proc<PFNGLMEMORYBARRIERPROC>("glMemoryBarrier")(GL_BUFFER_UPDATE_BARRIER_BIT);

    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    for (unsigned int i = 0; i < 8; ++i) {
        unsigned int value = 0;
        ASSERT_EQ(qoz_gpu_buffer_sub_data_read_1ui(0, id, 4ul * i, &value), 1);
        EXPECT_EQ(value, 100u + 3u * i) << i;
    }
}

TEST_F(CapiGpuBufferGL, UniformBufferSizedToItsBlockColoursAQuad)
{
    const int program = linked_program(TINT_BLOCK_PIXEL_SHADER);
    vyk::GpuProgram* engine_program = window->fetch_VYK_gpu_program(program);
    ASSERT_NE(engine_program, nullptr);
    const GLuint program_object = engine_program->get_data_ptr()->program_object;
    GLint block_size = 0;
    // Asks the linked program for the size the GL gave the block, so the buffer is compared with
    // the driver's figure and not with a number written here.
    gl_proc<PFNGLGETACTIVEUNIFORMBLOCKIVPROC>("glGetActiveUniformBlockiv")(
        program_object, 0, GL_UNIFORM_BLOCK_DATA_SIZE, &block_size);
    ASSERT_GT(block_size, 0);

    int id = 0;
    // No size is passed in: the creator has to take it from block 0 of the program, which must be
    // linked by then, as linked_program ensures.
    ASSERT_EQ(qoz_gpu_buffer_create_uniform(0, &id, "GL_DYNAMIC_DRAW", program, 0, nullptr), 1);
    vyk::GpuBufferData* data = data_of(id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(buffer_parameter(data, GL_UNIFORM_BUFFER, GL_BUFFER_SIZE), block_size);

    ASSERT_EQ(qoz_gpu_buffer_map(0, id, "GL_WRITE_ONLY"), 1);
    // Red goes into the vector that the shader ignores, at byte 0, and green into tint, at byte
    // 16. A quad that comes out red would mean that the second offset was lost.
    ASSERT_EQ(qoz_gpu_buffer_set_value_4f(0, id, 0, 1, 0, 0, 1), 1);
    ASSERT_EQ(qoz_gpu_buffer_set_value_4f(0, id, 16, 0, 1, 0, 1), 1);
    ASSERT_EQ(qoz_gpu_buffer_unmap(0, id), 1);
    // Buffer and block meet at binding point 2, and both sides have to name the same number.
    // Blocks start out on point 0, so using 2 also shows that the index given to bind_base is
    // respected.
    ASSERT_EQ(qoz_gpu_buffer_bind_base(0, id, 2), 1);
    gl_proc<PFNGLUNIFORMBLOCKBINDINGPROC>("glUniformBlockBinding")(program_object, 0, 2);

    EXPECT_EQ(hosttest::draw_quad_with(window->get_renderer(), engine_program, SIZE),
              hosttest::GREEN);
}

TEST_F(CapiGpuBufferGL, AtomicCounterReadsWhatWasSet)
{
    const int id = create("ATOMIC_COUNTER", "GL_DYNAMIC_DRAW", 16);
    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    ASSERT_EQ(qoz_gpu_buffer_atomic_counter_set_value(0, id, 0, 3u), 1);
    ASSERT_EQ(qoz_gpu_buffer_atomic_counter_set_value(0, id, 2, 7u), 1);
    unsigned int value = 0;
    ASSERT_EQ(qoz_gpu_buffer_atomic_counter_get_value(0, id, 2, &value), 1);
    EXPECT_EQ(value, 7u);
    // Counter 0 is read after counter 2, so it must have kept its 3 when the 7 was stored beside
    // it.
    ASSERT_EQ(qoz_gpu_buffer_atomic_counter_get_value(0, id, 0, &value), 1);
    EXPECT_EQ(value, 3u);
    unsigned int at_byte_8 = 0;
    // The counter functions count in counters and the plain reads in bytes: counter 2 is found at
    // byte 2 x 4 = 8.
    ASSERT_EQ(qoz_gpu_buffer_sub_data_read_1ui(0, id, 8, &at_byte_8), 1);
    EXPECT_EQ(at_byte_8, 7u) << "counter k lies at byte 4 k";
    EXPECT_EQ(qoz_gpu_buffer_atomic_counter_get_value(0, id, 2, nullptr), 0);
}

// ---- Matrices ----

vyk::mat4 matrix_from(std::initializer_list<float> values)
{
    // Only the address of the first value is handed on, without a length, so the list has to hold
    // all 16 floats.
    vyk::mat4 m;
    m.from_float_array(values.begin());
    return m;
}

TEST_F(CapiGpuBufferGL, MatrixSelectorsPickTheNodesMatrix)
{
    // Distinct, non-commuting matrices, so that a wrong pick or order shows.
    const vyk::mat4 view = matrix_from({1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 5, 6, 7, 1});
    const vyk::mat4 projection = matrix_from({2, 0, 1, 0, 0, 3, 0, 2, 1, 0, 4, 0, 0, 1, 0, 1});
    int camera = 0;
    ASSERT_EQ(QOZ_C_Camera_Create_Perspective(&camera, 60, 1, 1, 100), 1);
    // Both matrices are replaced right after creation, so the expected values are the ones above
    // and not those derived from the angle and the clip distances.
    ASSERT_EQ(qoz_camera_set_view_matrix(camera, view.ptr()), 1);
    ASSERT_EQ(qoz_camera_set_projection_matrix(camera, projection.ptr()), 1);

    int parent = 0, child = 0;
    ASSERT_EQ(qoz_object_create(&parent), 1);
    ASSERT_EQ(qoz_object_create(&child), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(parent, 10, 20, 30), 1);
    // The scale makes the order of the product matter. If the parent scales first and then moves,
    // the child's origin (1, 2, 3) lands at (12, 24, 36); the reversed product would put it at
    // (11, 22, 33).
    ASSERT_EQ(QOZ_C_Object_Set_Scale(parent, 2, 2, 2), 1);
    ASSERT_EQ(QOZ_C_Object_Set_Position(child, 1, 2, 3), 1);
    ASSERT_EQ(qoz_node_add_child(parent, child), 1);
    vyk::Object* parent_object = window->fetch_VYK_object(parent);
    vyk::Object* child_object = window->fetch_VYK_object(child);
    ASSERT_TRUE(parent_object && child_object);
    // Read from the engine only after the positions, the scale and the link are set, so the
    // expected products are built from the same local transforms that the selectors use.
    const vyk::mat4 parent_local = parent_object->get_transform();
    const vyk::mat4 child_local = child_object->get_transform();

    struct Case {
        const char* text;
        int node;
        bool written;
        vyk::mat4 expected;
    };
    // A selector needs both the kind of node and the matrix. "camera viewport" still picks the
    // view matrix, so the text after "camera view" is not matched strictly, yet view_projection,
    // which begins the same way, must be told apart. A kind or a matrix name alone is refused, as
    // is a camera selector used on an object.
    const Case cases[] = {
        {"camera view_projection", camera, true, projection * view},
        {"camera viewport", camera, true, view},
        {"camera view", camera, true, view},
        {"camera projection", camera, true, projection},
        {"camera", camera, false, {}},
        {"camera view", child, false, {}},
        {"object", child, false, {}},
        {"object local_transform", child, true, child_local},
        {"object global_transform", child, true, parent_local * child_local},
        {"object global_transform", camera + 1000, false, {}},
        {"view_projection", camera, false, {}},
    };
    const int id = create("SHADER_STORAGE", "GL_DYNAMIC_READ", 128);
    for (const Case& c : cases) {
        ASSERT_EQ(qoz_gpu_buffer_map(0, id, "GL_READ_WRITE"), 1);
        // Refilling the buffer with -1 for each case removes the matrix of the case before, so a
        // refused selector cannot seem to have written something.
        for (unsigned long offset = 0; offset < 128; offset += 4)
            ASSERT_EQ(qoz_gpu_buffer_set_value_1f(0, id, offset, -1), 1);
        // Byte 64 is float 16, so an accepted matrix fills the second half of the 32 floats and
        // ends exactly at the end of the buffer.
        EXPECT_EQ(qoz_gpu_buffer_set_matrix4x4(0, id, 64, c.node, c.text), c.written ? 1 : 0)
            << c.text;
        ASSERT_EQ(qoz_gpu_buffer_unmap(0, id), 1);
        ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
        float stored[32] = {};
        // The index counts floats, four in each read, while the read takes a byte offset, hence
        // the factor 4.
        for (unsigned long at = 0; at < 32; at += 4)
            ASSERT_EQ(qoz_gpu_buffer_sub_data_read_4f(0, id, at * 4, stored + at), 1);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(stored[i], -1.0f) << c.text << " before the offset, " << i;
            // A refused selector must leave the -1 filling in the second half too, so the same
            // comparison serves both outcomes.
            const float expected = c.written ? c.expected.ptr()[i] : -1.0f;
            EXPECT_FLOAT_EQ(stored[16 + i], expected) << c.text << " element " << i;
        }
    }
    EXPECT_EQ(qoz_gpu_buffer_set_matrix4x4(0, id, 0, camera, nullptr), 0);
}

TEST_F(CapiGpuBufferGL, BindlessValueNeedsATextureOfTheWindow)
{
    const int id = create("SHADER_STORAGE", "GL_DYNAMIC_DRAW", 16);
    ASSERT_EQ(qoz_gpu_buffer_map(0, id, nullptr), 1);
    // The buffer's own id names an existing node of the wrong kind, and the next call uses an id
    // under which nothing was created. Both must be refused.
    EXPECT_EQ(qoz_gpu_buffer_set_value_1ui64_bindless_texture(0, id, 0, id), 0)
        << "a buffer is no texture";
    EXPECT_EQ(qoz_gpu_buffer_set_value_1ui64_bindless_texture(0, id, 0, 12345), 0);

    // The handle as the texture's record holds it: 0 where the GL makes none resident.
    int texture = 0;
    ASSERT_EQ(qoz_texture_create_2d(0, &texture, 2, 2, 3, false), 1);
    // The answer is left unchecked because bindless textures are an extension that a GL may lack.
    // The test compares with whatever handle the texture's record holds afterwards.
    qoz_texture_bindless_make_resident(0, texture, 1);
    // The three words from byte 4 on are set to ones, so that a stored handle of 0 differs from
    // bytes that were never written.
    ASSERT_EQ(qoz_gpu_buffer_set_value_1ui(0, id, 4, 0xFFFFFFFFu), 1);
    ASSERT_EQ(qoz_gpu_buffer_set_value_1ui(0, id, 8, 0xFFFFFFFFu), 1);
    ASSERT_EQ(qoz_gpu_buffer_set_value_1ui(0, id, 12, 0xFFFFFFFFu), 1);
    // The eight bytes go to 4 to 11. Offset 4 is no multiple of 8, so the function must accept a
    // handle that is not aligned to its own size.
    EXPECT_EQ(qoz_gpu_buffer_set_value_1ui64_bindless_texture(0, id, 4, texture), 1);
    // The value would end at byte 12 + 8 = 20 of a 16-byte buffer.
    EXPECT_EQ(qoz_gpu_buffer_set_value_1ui64_bindless_texture(0, id, 12, texture), 0)
        << "eight bytes from byte 12 pass the end";
    ASSERT_EQ(qoz_gpu_buffer_unmap(0, id), 1);

    const uint64_t handle = window->fetch_VYK_texture(texture)->get_data_ptr()->bindless_handle;
    ASSERT_EQ(qoz_gpu_buffer_bind(0, id), 1);
    float as_floats[2] = {};
    unsigned int last = 0;
    // The two-float read is used as a plain copy of eight bytes. The memcpy below turns them back
    // into a 64-bit value without treating the bits as numbers.
    ASSERT_EQ(qoz_gpu_buffer_sub_data_read_2f(0, id, 4, as_floats), 1);
    uint64_t stored = 0;
    memcpy(&stored, as_floats, sizeof stored);
    ASSERT_EQ(qoz_gpu_buffer_sub_data_read_1ui(0, id, 12, &last), 1);
    EXPECT_EQ(stored, handle);
    // The last word must still be ones: the accepted handle did not spill past byte 11, and the
    // refused one did not leave its first half at byte 12.
    EXPECT_EQ(last, 0xFFFFFFFFu);
}

}  // namespace

}  // namespace capi_gpu_buffer_gl_test
