// GPU buffers: the state record (flags by name, type stack, blocks), and the buffer node's
// allocation, forwarding, mapping, typed values and atomic counters against a renderer that
// plays the GPU's part of the record.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "tests/core/base/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace gpu_buffer_test {

namespace {

using vyk::BUFFER_OBJECT_USAGE;
using vyk::GPU_BUFFER_TYPE;
using vyk::GpuBuffer;
using vyk::GpuBufferData;
using vyk::RecordingRenderer;

// Formats a value with the recorder's own formatter, so expected call texts can contain arguments
// known only at run time, such as the address of a record or a byte array.
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// What the GPU side writes into a record: allocation names the buffer and keeps its kind,
// usage and size (uniform, storage and texture buffers raised to a 256-byte offset
// alignment); free clears the name.
class FakeGpuRenderer : public RecordingRenderer {
public:
    // Public because the expected sizes in the reallocation cases are written in terms of it.
    static constexpr uint32_t ALIGNMENT = 256;

    // Lets the base class handle the call first, so it is recorded like any other and its answer
    // decides whether the record is filled in at all. The data pointer is only passed on; no
    // contents are stored here.
    bool gpu_buffer_alloc(vyk::RendererGpu* gpu, GpuBufferData* buffer, GPU_BUFFER_TYPE type,
                          BUFFER_OBJECT_USAGE usage, unsigned int size, const void* data) override
    {
        bool ok = RecordingRenderer::gpu_buffer_alloc(gpu, buffer, type, usage, size, data);
        // A refused allocation leaves the record untouched, and a record that already has a name
        // keeps that name, kind and size.
        if (!ok || buffer->is_allocated())
            return ok;
        // Each allocation takes a fresh name, so a test can tell a kept buffer from a replaced one
        // by comparing names.
        buffer->buffer_object = next_name_++;
        buffer->type = type;
        buffer->usage = usage;
        buffer->size = size;
        // The size is raised to the alignment, not rounded up to a multiple of it: 16 becomes 256,
        // while 300 stays 300. Other kinds, such as vertex and atomic counter buffers, keep the
        // exact size asked for.
        if (type == vyk::GPU_BUFFER_TYPE_UNIFORM || type == vyk::GPU_BUFFER_TYPE_SHADER_STORAGE ||
            type == vyk::GPU_BUFFER_TYPE_TEXTURE) {
            buffer->offset_alignment = ALIGNMENT;
            if (size < ALIGNMENT)
                buffer->size = ALIGNMENT;
        }
        return true;
    }

    // The base call is made for the recording and its answer is dropped. The result depends only
    // on whether the record had a name, so a second free in a row answers false.
    bool gpu_buffer_free(GpuBufferData* buffer) override
    {
        RecordingRenderer::gpu_buffer_free(buffer);
        if (!buffer->is_allocated())
            return false;
        // Only the name is cleared. Kind, usage and size keep their old values until the next
        // allocation overwrites them, so they say nothing about a freed buffer.
        buffer->buffer_object = 0;
        return true;
    }

private:
    // Starts at 1 because a name of 0 means unallocated.
    uint32_t next_name_ = 1;
};

// Ties the text name of a flag to its member in the record, so that one loop can check the flags
// by name instead of repeating a line for each.
struct FlagRef {
    const char* name;
    bool GpuBufferData::*flag;
    // The value the flag must have in a newly built record.
    bool initial;
};

// Shared by the default, set_state and null-text tests. A flag that is not listed here goes
// unchecked by all of them.
const FlagRef FLAGS[] = {
    {"immutable_storage", &GpuBufferData::immutable_storage, false},
    {"dynamic_storage", &GpuBufferData::dynamic_storage, true},
    {"client_storage", &GpuBufferData::client_storage, false},
    {"map_read", &GpuBufferData::map_read, false},
    {"map_write", &GpuBufferData::map_write, true},
    {"map_invalidate_range", &GpuBufferData::map_invalidate_range, false},
    {"map_invalidate_buffer", &GpuBufferData::map_invalidate_buffer, true},
    {"map_flush_explicit", &GpuBufferData::map_flush_explicit, false},
    {"map_unsynchronized", &GpuBufferData::map_unsynchronized, false},
    {"map_persistent", &GpuBufferData::map_persistent, false},
    {"map_coherent", &GpuBufferData::map_coherent, false},
};

// Joins the names in FLAGS into one text, each followed by a space, so that a single set_state
// call can put all of them into a known state.
std::string all_flag_names()
{
    std::string names;
    for (const FlagRef& f : FLAGS)
        names += std::string(f.name) + " ";
    return names;
}

// ---- The record ----

TEST(GpuBufferDataTest, NewRecordIsAnUnallocatedUniformBufferWithItsDefaults)
{
    GpuBufferData a;
    // A second record exists only so that the two ids can be compared.
    GpuBufferData b;
    EXPECT_EQ(a.size, 0u);
    EXPECT_EQ(a.type, vyk::GPU_BUFFER_TYPE_UNIFORM);
    EXPECT_EQ(a.renderer_id, 0u);
    EXPECT_FALSE(a.bound);
    EXPECT_EQ(a.mapped, nullptr);
    EXPECT_EQ(a.mapped_length, 0u);
    EXPECT_EQ(a.buffer_object, 0u);
    EXPECT_FALSE(a.is_allocated());
    EXPECT_EQ(a.usage, vyk::BUFFER_OBJECT_USAGE_STATIC_READ);
    EXPECT_EQ(a.binding_point, 0xFFFFFFFFu);
    EXPECT_EQ(a.uniform_block_index, 0xFFFFFFFFu);
    EXPECT_EQ(a.offset_alignment, 0u);
    for (const FlagRef& f : FLAGS)
        EXPECT_EQ(a.*f.flag, f.initial) << f.name;
    EXPECT_EQ(a.block_limit, 0u);
    EXPECT_EQ(a.block_size, 0u);
    EXPECT_EQ(a.get_current_block_index(), 0u);
    EXPECT_GT(a.id, 0);
    EXPECT_NE(a.id, b.id);

    // Setting the name alone is enough to make the record count as allocated; size and kind play
    // no part.
    a.buffer_object = 5;
    EXPECT_TRUE(a.is_allocated());
}

// Flags are recognised by their names occurring in the text, whatever stands between them. This is
// unambiguous because no name in FLAGS is contained in another.
TEST(GpuBufferDataTest, SetStateChangesExactlyTheNamedFlags)
{
    struct Case {
        const char* names;
        // The flags that must take the new value; the rest of FLAGS must keep the opposite one.
        std::vector<std::string> named;
    };
    // The texts cover an empty string, words that name no flag, several separators, and two names
    // run together with nothing between them. The order of the names differs from the order in
    // FLAGS, so it must not matter.
    const Case cases[] = {
        {"", {}},
        {"no flag named here", {}},
        {"map_read", {"map_read"}},
        {"map_write|map_coherent", {"map_write", "map_coherent"}},
        {"immutable_storage, map_write map_persistent;map_coherent",
         {"immutable_storage", "map_write", "map_persistent", "map_coherent"}},
        {"map_invalidate_buffermap_flush_explicit", {"map_invalidate_buffer", "map_flush_explicit"}},
        {"client_storage dynamic_storage map_unsynchronized map_invalidate_range",
         {"client_storage", "dynamic_storage", "map_unsynchronized", "map_invalidate_range"}},
    };
    for (const Case& c : cases) {
        // Both directions are tried because a flag that already has the wanted value would hide a
        // call that did nothing.
        for (bool value : {false, true}) {
            SCOPED_TRACE(testing::Message() << "\"" << c.names << "\" set to " << value);
            GpuBufferData record;
            // Every flag starts at the opposite, so that a change shows whichever way it goes.
            ASSERT_TRUE(record.set_state(all_flag_names().c_str(), !value));
            // The answer is true even when the text names no flag; only a null text is refused.
            EXPECT_TRUE(record.set_state(c.names, value));
            for (const FlagRef& f : FLAGS) {
                bool is_named = false;
                for (const std::string& n : c.named)
                    is_named = is_named || n == f.name;
                // For "map_read" set to false, every flag starts true, map_read must end false and
                // the other ten must still be true.
                EXPECT_EQ(record.*f.flag, is_named ? value : !value) << f.name;
            }
        }
    }
}

TEST(GpuBufferDataTest, SetStateRefusesANullTextAndChangesNothing)
{
    GpuBufferData record;
    // The value true would show on the flags that start false, so an accidental change cannot hide
    // behind the defaults.
    EXPECT_FALSE(record.set_state(nullptr, true));
    for (const FlagRef& f : FLAGS)
        EXPECT_EQ(record.*f.flag, f.initial) << f.name;
}

TEST(GpuBufferDataTest, TypeStackRestoresPushedTypesLastFirstAndAnEmptyPopKeepsTheType)
{
    GpuBufferData record;
    // A push saves the current type and leaves it in place, so the type is changed by a separate
    // assignment afterwards.
    record.push_buffer_type();  // uniform
    record.type = vyk::GPU_BUFFER_TYPE_SHADER_STORAGE;
    record.push_buffer_type();
    record.type = vyk::GPU_BUFFER_TYPE_VERTEX;

    // The vertex type was never pushed, so it is lost here. The stack holds uniform below storage,
    // and storage comes back first.
    record.pop_buffer_type();
    EXPECT_EQ(record.type, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE);
    record.pop_buffer_type();
    EXPECT_EQ(record.type, vyk::GPU_BUFFER_TYPE_UNIFORM);

    // The stack is now empty. The type is set to one that was never pushed, so a pop that restored
    // a stale entry or a default would show.
    record.type = vyk::GPU_BUFFER_TYPE_TEXTURE;
    record.pop_buffer_type();
    EXPECT_EQ(record.type, vyk::GPU_BUFFER_TYPE_TEXTURE);
}

TEST(GpuBufferDataTest, BlockIndexCyclesUpToTheLimitAndGivesByteOffsets)
{
    GpuBufferData record;
    // The limit is the highest index, not the number of blocks: a limit of 2 gives the indexes 0,
    // 1 and 2 before it wraps to 0.
    record.block_limit = 2;
    record.block_size = 256;
    // A new record starts at index 0 and the first increment comes before the first check, so the
    // list begins with 1. The matching byte offsets are 256, 512, 0 and 256.
    const uint64_t expected[] = {1, 2, 0, 1};
    for (uint64_t index : expected) {
        record.inc_block_index();
        EXPECT_EQ(record.get_current_block_index(), index);
        EXPECT_EQ(record.get_block_offset_in_bytes(), index * 256);
    }

    // With the default limit of 0, an increment lands on 0 again, so the index never leaves the
    // first block.
    GpuBufferData unlimited;
    unlimited.inc_block_index();
    EXPECT_EQ(unlimited.get_current_block_index(), 0u);
}

// ---- The buffer node ----

TEST(GpuBufferTest, NewBufferIsAnUnallocatedResourceNodeOfTypeGpuBuffer)
{
    GpuBuffer buffer;
    EXPECT_EQ(buffer.get_type(), vyk::NODE_TYPE_GPU_BUFFER);
    EXPECT_TRUE(buffer.is_type_of(vyk::NODE_TYPE_RESOURCE));
    EXPECT_TRUE(buffer.is_type_of(vyk::NODE_TYPE_NODE));
    ASSERT_NE(buffer.get_data(), nullptr);
    EXPECT_FALSE(buffer.get_data()->is_allocated());
    // The node keeps no renderer id of its own: a value written into the record is what
    // get_renderer_id gives back.
    buffer.get_data()->renderer_id = 9;
    EXPECT_EQ(buffer.get_renderer_id(), 9);
    EXPECT_TRUE(buffer.set_state("map_read", true));
    EXPECT_TRUE(buffer.get_data()->map_read);
}

// Every operation takes the renderer as an argument and must tolerate null. Those with a result
// answer false or null, apart from free and _cleanup, and those without one must simply return.
TEST(GpuBufferTest, WithoutARendererNothingIsAllocatedMappedOrCounted)
{
    GpuBuffer buffer;
    GpuBuffer other;
    unsigned int value = 0;
    EXPECT_FALSE(buffer.alloc(nullptr, vyk::GPU_BUFFER_TYPE_VERTEX,
                              vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, 64, nullptr));
    EXPECT_FALSE(buffer.alloc_uniform_buffer(nullptr, vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW,
                                             nullptr, "block", nullptr));
    EXPECT_FALSE(buffer.alloc_uniform_buffer_v2(nullptr, vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW,
                                                nullptr, 0, nullptr));
    EXPECT_EQ(buffer.map(nullptr, "GL_READ_WRITE"), nullptr);
    EXPECT_EQ(buffer.map_range(nullptr, 0, 16, "GL_MAP_WRITE_BIT"), nullptr);
    EXPECT_FALSE(buffer.atomic_counter_set_value(nullptr, 0, 1));
    EXPECT_FALSE(buffer.atomic_counter_get_value(nullptr, 0, &value));
    buffer.sub_data_write(nullptr, 0, 4, &value);
    buffer.sub_data_read(nullptr, 0, 4, &value);
    // The target is a real buffer, so the missing renderer is the only thing wrong with this copy.
    buffer.copy(nullptr, &other, 0, 0, 4);
    buffer.bind(nullptr);
    buffer.bind_base(nullptr, 1);
    buffer.bind_range(nullptr, 1, 0, 4);
    buffer.unbind(nullptr);
    buffer.unmap(nullptr);
    // Without a renderer, free answers true even though nothing was allocated. With a renderer it
    // passes on the renderer's answer, which can be false for the same buffer.
    EXPECT_TRUE(buffer.free(nullptr));
    EXPECT_TRUE(buffer._cleanup(nullptr));
    EXPECT_FALSE(buffer.get_data()->is_allocated());
}

// Uses the plain recorder rather than the fake, because only the forwarding matters here: which
// renderer function is called and with what arguments.
TEST(GpuBufferTest, OperationsHandTheRecordToTheRenderer)
{
    RecordingRenderer renderer;
    GpuBuffer buffer;
    GpuBuffer other;
    GpuBufferData* data = buffer.get_data();
    unsigned char bytes[8] = {};
    struct Case {
        // The operation is kept as a callable so that it runs after the recorder has been cleared,
        // not while the table is being built.
        std::function<void()> call;
        std::string expected;
    };
    // Enum arguments are recorded as numbers, so shader storage reads 4, stream draw 7 and dynamic
    // draw 4. The leading null in gpu_buffer_alloc is the RendererGpu argument. The binding point
    // 0xFFFFFFFF must arrive as 4294967295, which shows it is passed on unsigned and not filtered
    // out by the node.
    const Case cases[] = {
        {[&] { buffer.alloc(&renderer, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                            vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW, 64, bytes); },
         "gpu_buffer_alloc(null, " + text(data) + ", 4, 7, 64, " + text(bytes) + ")"},
        {[&] { buffer.alloc_uniform_buffer(&renderer, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW,
                                           nullptr, "Lights", bytes); },
         "uniform_buffer_alloc(" + text(data) + ", 4, null, \"Lights\", " + text(bytes) + ")"},
        {[&] { buffer.alloc_uniform_buffer_v2(&renderer, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW,
                                              nullptr, 2, nullptr); },
         "uniform_buffer_alloc_v2(" + text(data) + ", 4, null, 2, null)"},
        {[&] { buffer.sub_data_write(&renderer, 4, 8, bytes); },
         "gpu_buffer_sub_data_write(" + text(data) + ", 4, 8, " + text(bytes) + ")"},
        {[&] { buffer.sub_data_read(&renderer, 4, 8, bytes); },
         "gpu_buffer_sub_data_read(" + text(data) + ", 4, 8, " + text(bytes) + ")"},
        {[&] { buffer.copy(&renderer, &other, 1, 2, 3); },
         "gpu_buffer_copy(" + text(data) + ", " + text(other.get_data()) + ", 1, 2, 3)"},
        {[&] { buffer.bind(&renderer); }, "gpu_buffer_bind(" + text(data) + ")"},
        {[&] { buffer.unbind(&renderer); }, "gpu_buffer_unbind(" + text(data) + ")"},
        {[&] { buffer.bind_base(&renderer, 3); }, "gpu_buffer_bind_base(" + text(data) + ", 3)"},
        {[&] { buffer.bind_base(&renderer, 0xFFFFFFFF); },
         "gpu_buffer_bind_base(" + text(data) + ", 4294967295)"},
        {[&] { buffer.bind_range(&renderer, 1, 16, 32); },
         "gpu_buffer_bind_range(" + text(data) + ", 1, 16, 32)"},
        {[&] { buffer.map(&renderer, "GL_READ_ONLY"); },
         "gpu_buffer_map(" + text(data) + ", \"GL_READ_ONLY\")"},
        {[&] { buffer.map_range(&renderer, 8, 4, "GL_MAP_READ_BIT"); },
         "gpu_buffer_map_range(" + text(data) + ", 8, 4, \"GL_MAP_READ_BIT\")"},
        {[&] { buffer.unmap(&renderer); }, "gpu_buffer_unmap(" + text(data) + ")"},
        {[&] { buffer.free(&renderer); }, "gpu_buffer_free(" + text(data) + ")"},
        {[&] { buffer._cleanup(&renderer); }, "gpu_buffer_free(" + text(data) + ")"},
    };
    for (const Case& c : cases) {
        renderer.clear_calls();
        c.call();
        // Comparing the whole list, not just searching it, also proves that each operation makes
        // exactly one renderer call.
        EXPECT_EQ(renderer.call_texts(), std::vector<std::string>{c.expected});
    }
}

TEST(GpuBufferTest, CopyToANullBufferDoesNothing)
{
    RecordingRenderer renderer;
    GpuBuffer buffer;
    // The renderer is present here, so an empty call list shows that the node itself stops the
    // copy before forwarding it.
    buffer.copy(&renderer, nullptr, 0, 0, 16);
    EXPECT_TRUE(renderer.calls().empty());
}

TEST(GpuBufferTest, FreeAnswersWhatTheRendererAnswers)
{
    FakeGpuRenderer renderer;
    GpuBuffer buffer;
    // Nothing has been allocated yet, so the fake finds no name to clear and answers false, and
    // the node hands that on.
    EXPECT_FALSE(buffer.free(&renderer));
    ASSERT_TRUE(buffer.alloc(&renderer, vyk::GPU_BUFFER_TYPE_VERTEX,
                             vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, 32, nullptr));
    EXPECT_TRUE(buffer.free(&renderer));
    EXPECT_FALSE(buffer.get_data()->is_allocated());
    // Cleanup succeeds whatever the free answered.
    EXPECT_TRUE(buffer._cleanup(&renderer));
}

// A second alloc on a live buffer never reallocates. It succeeds only if the request matches what
// the buffer already is; otherwise it fails with a warning and the buffer stays as it was.
// Changing kind or size needs a free first.
TEST(GpuBufferTest, AnAllocatedBufferKeepsItsKindAndSizeUntilFreed)
{
    struct Case {
        GPU_BUFFER_TYPE first_type;
        unsigned int first_size;
        GPU_BUFFER_TYPE second_type;
        unsigned int second_size;
        bool accepted;
        // The size the record must show after the second request, whether that was accepted or
        // refused.
        uint32_t kept_size;
    };
    const GPU_BUFFER_TYPE storage = vyk::GPU_BUFFER_TYPE_SHADER_STORAGE;
    const GPU_BUFFER_TYPE uniform = vyk::GPU_BUFFER_TYPE_UNIFORM;
    const GPU_BUFFER_TYPE vertex = vyk::GPU_BUFFER_TYPE_VERTEX;
    // A smaller request is refused just like a larger one. Aligned kinds are compared at their
    // raised size: a uniform request for 100 counts as 256 and matches, 300 stays 300 and does
    // not. A storage request for 16 counts as 256, which differs from the 512 already held.
    const Case cases[] = {
        {vertex, 512, vertex, 512, true, 512},
        {vertex, 512, vertex, 1024, false, 512},
        {vertex, 512, vertex, 256, false, 512},
        {vertex, 512, storage, 512, false, 512},
        // Raised to the offset alignment: asking again for the small size is the same buffer.
        {uniform, 16, uniform, 16, true, FakeGpuRenderer::ALIGNMENT},
        {uniform, 16, uniform, 100, true, FakeGpuRenderer::ALIGNMENT},
        {uniform, 16, uniform, FakeGpuRenderer::ALIGNMENT, true, FakeGpuRenderer::ALIGNMENT},
        {uniform, 16, uniform, 300, false, FakeGpuRenderer::ALIGNMENT},
        {storage, 512, storage, 16, false, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first_type << "/" << c.first_size << " then "
                                        << c.second_type << "/" << c.second_size);
        LogCapture capture;
        FakeGpuRenderer renderer;
        GpuBuffer buffer;
        const auto usage = vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW;
        ASSERT_TRUE(buffer.alloc(&renderer, c.first_type, usage, c.first_size, nullptr));
        const uint32_t name = buffer.get_data()->buffer_object;
        // Drops whatever the first allocation logged, so that the line count below concerns the
        // second request alone.
        capture.clear();

        EXPECT_EQ(buffer.alloc(&renderer, c.second_type, usage, c.second_size, nullptr),
                  c.accepted);
        // The node settles the second request by itself: the renderer has seen only the first one,
        // even when the answer is true.
        EXPECT_EQ(renderer.count("gpu_buffer_alloc"), 1u);
        EXPECT_EQ(buffer.get_data()->buffer_object, name);
        EXPECT_EQ(buffer.get_data()->type, c.first_type);
        EXPECT_EQ(buffer.get_data()->size, c.kept_size);
        const bool warned = capture.has_line_starting("GpuBuffer " + std::string(buffer.get_name()) +
                                                      " - already allocated");
        EXPECT_EQ(warned, !c.accepted);
        // A refusal writes the warning and nothing else, and an accepted repeat is silent.
        EXPECT_EQ(capture.lines().size(), c.accepted ? 0u : 1u);

        // Freed, it takes the new request.
        ASSERT_TRUE(buffer.free(&renderer));
        // The freed record still holds the old kind and size, so this passes only if the node
        // looks at whether the buffer is allocated before comparing them.
        EXPECT_TRUE(buffer.alloc(&renderer, c.second_type, usage, c.second_size, nullptr));
        EXPECT_EQ(buffer.get_data()->type, c.second_type);
    }
}

// ---- Mapping and typed values ----

// A buffer of `size` bytes, allocated and mapped onto `bytes` by the renderer.
struct MappedBuffer {
    // Declared before the buffer, so it is destroyed after it.
    FakeGpuRenderer renderer;
    GpuBuffer buffer;

    // The values are written straight into the given bytes, so these must be at least size long
    // and outlive the mapping. It returns nothing because the ASSERT macros need a void function;
    // a failure here ends only this function, not the test that called it.
    void map_onto(unsigned char* bytes, unsigned int size)
    {
        ASSERT_TRUE(buffer.alloc(&renderer, vyk::GPU_BUFFER_TYPE_VERTEX,
                                 vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, size, nullptr));
        // The answer has to be set before the map call that uses it.
        renderer.set_answer("gpu_buffer_map", static_cast<void*>(bytes));
        ASSERT_EQ(buffer.map(&renderer, "GL_READ_WRITE"), bytes);
    }
};

TEST(GpuBufferTest, ValuesGoToTheMappedBytesOnlyWhileMappedAndInside)
{
    unsigned char bytes[16];
    // A non-zero fill makes a stray write visible, even a write of zeros.
    memset(bytes, 0xAB, sizeof bytes);
    MappedBuffer m;
    m.map_onto(bytes, sizeof bytes);
    EXPECT_EQ(m.buffer.get_data()->mapped, bytes);
    EXPECT_EQ(m.buffer.get_data()->mapped_length, 16u);

    // The value functions get a null renderer throughout: they work on the mapped pointer and need
    // no call to the GPU side.
    EXPECT_TRUE(m.buffer.set_value_2f(nullptr, 8, 1.5f, -2.0f));
    const float written[2] = {1.5f, -2.0f};
    EXPECT_EQ(memcmp(bytes + 8, written, 8), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], 0xAB) << "byte " << i;

    unsigned char before[16];
    memcpy(before, bytes, sizeof bytes);
    // Two floats at offset 12 would end at 20, past the 16 mapped bytes. The first float alone
    // would fit, so the unchanged bytes prove that the whole value is refused rather than half
    // written.
    EXPECT_FALSE(m.buffer.set_value_2f(nullptr, 12, 3.0f, 4.0f));
    EXPECT_EQ(memcmp(bytes, before, sizeof bytes), 0);

    m.buffer.unmap(&m.renderer);
    EXPECT_EQ(m.buffer.get_data()->mapped, nullptr);
    EXPECT_EQ(m.buffer.get_data()->mapped_length, 0u);
    // Offset 0 would fit if the buffer were still mapped, so the refusal comes from the missing
    // mapping. The array itself still exists, and the check below shows that it is no longer
    // touched.
    EXPECT_FALSE(m.buffer.set_value_2f(nullptr, 0, 3.0f, 4.0f));
    float x = 0.0f;
    EXPECT_FALSE(m.buffer.get_value_1f(nullptr, 8, &x));
    EXPECT_EQ(memcmp(bytes, before, sizeof bytes), 0);
}

// Runs the same round trip and bounds checks over every kind of value, so a new kind needs only a
// row with its size, its setter and its getter.
TEST(GpuBufferTest, EveryValueKindRoundTripsAndMustLieWhollyInsideTheMapping)
{
    const vyk::vec4 v(1.0f, 2.0f, 3.0f, 4.0f);
    vyk::mat4 m;
    // The elements run from 0 to 7.5 and are all different, so a swapped or transposed element
    // would break the comparison.
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i) * 0.5f;
    struct Case {
        const char* name;
        // The number of bytes the value takes in the buffer; the last offset that fits is worked
        // out from it.
        size_t bytes;
        std::function<bool(GpuBuffer&, unsigned long)> set;
        // Reads the value back and answers whether it is the one that was set.
        std::function<bool(GpuBuffer&, unsigned long, bool*)> get;
    };
    const Case cases[] = {
        {"1ui", 4, [](GpuBuffer& b, unsigned long o) { return b.set_value_1ui(nullptr, o, 0xDEADBEEF); },
         [](GpuBuffer& b, unsigned long o, bool* same) {
             unsigned int x = 0;
             bool ok = b.get_value_1ui(nullptr, o, &x);
             *same = x == 0xDEADBEEF;
             return ok;
         }},
        {"ui64", 8,
         [](GpuBuffer& b, unsigned long o) { return b.set_value_ui64(nullptr, o, 0x0123456789ABCDEFull); },
         [](GpuBuffer& b, unsigned long o, bool* same) {
             uint64_t x = 0;
             bool ok = b.get_value_ui64(nullptr, o, &x);
             *same = x == 0x0123456789ABCDEFull;
             return ok;
         }},
        {"1f", 4, [](GpuBuffer& b, unsigned long o) { return b.set_value_1f(nullptr, o, 7.25f); },
         [](GpuBuffer& b, unsigned long o, bool* same) {
             float x = 0;
             bool ok = b.get_value_1f(nullptr, o, &x);
             *same = x == 7.25f;
             return ok;
         }},
        {"2f", 8, [](GpuBuffer& b, unsigned long o) { return b.set_value_2f(nullptr, o, 1, 2); },
         [](GpuBuffer& b, unsigned long o, bool* same) {
             float x = 0, y = 0;
             bool ok = b.get_value_2f(nullptr, o, &x, &y);
             *same = x == 1 && y == 2;
             return ok;
         }},
        {"3f", 12, [](GpuBuffer& b, unsigned long o) { return b.set_value_3f(nullptr, o, 1, 2, 3); },
         [](GpuBuffer& b, unsigned long o, bool* same) {
             float x = 0, y = 0, z = 0;
             bool ok = b.get_value_3f(nullptr, o, &x, &y, &z);
             *same = x == 1 && y == 2 && z == 3;
             return ok;
         }},
        {"4f", 16, [](GpuBuffer& b, unsigned long o) { return b.set_value_4f(nullptr, o, 1, 2, 3, 4); },
         [](GpuBuffer& b, unsigned long o, bool* same) {
             float x = 0, y = 0, z = 0, w = 0;
             bool ok = b.get_value_4f(nullptr, o, &x, &y, &z, &w);
             *same = x == 1 && y == 2 && z == 3 && w == 4;
             return ok;
         }},
        {"vec4", 16, [&v](GpuBuffer& b, unsigned long o) { return b.set_value_vec4(nullptr, o, v); },
         [&v](GpuBuffer& b, unsigned long o, bool* same) {
             vyk::vec4 x(0, 0, 0, 0);
             bool ok = b.get_value_vec4(nullptr, o, x);
             *same = x == v;
             return ok;
         }},
        {"mat4", 64, [&m](GpuBuffer& b, unsigned long o) { return b.set_value_mat4(nullptr, o, m); },
         [&m](GpuBuffer& b, unsigned long o, bool* same) {
             vyk::mat4 x;
             bool ok = b.get_value_mat4(nullptr, o, x);
             *same = memcmp(x.m, m.m, sizeof m.m) == 0;
             return ok;
         }},
        {"4x4f", 64, [&m](GpuBuffer& b, unsigned long o) { return b.set_value_4x4f(nullptr, o, m.m); },
         [&m](GpuBuffer& b, unsigned long o, bool* same) {
             float x[16] = {};
             bool ok = b.get_value_4x4f(nullptr, o, x);
             *same = memcmp(x, m.m, sizeof x) == 0;
             return ok;
         }},
    };
    // Larger than the largest value, 64 bytes, so that even the matrices have bytes in front of
    // them to check.
    const unsigned int size = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes(size, 0);
        MappedBuffer mapped;
        mapped.map_onto(bytes.data(), size);
        // The value ends exactly at the end of the mapping here: offset 76 for a 4-byte value, 16
        // for a matrix. A bounds check that is off by one would refuse it.
        const unsigned long last = size - c.bytes;

        bool same = false;
        ASSERT_TRUE(c.set(mapped.buffer, last));
        ASSERT_TRUE(c.get(mapped.buffer, last, &same));
        EXPECT_TRUE(same);
        // Nothing before the offset may change; the bytes start at zero, so any write there shows.
        for (unsigned long i = 0; i < last; ++i)
            ASSERT_EQ(bytes[i], 0) << "byte " << i << " written";

        const std::vector<unsigned char> before = bytes;
        // The first two offsets run one byte over and start right at the end. The last two catch a
        // check that adds offset and size: for 4 bytes, ULONG_MAX + 4 wraps to 3 and ULONG_MAX - 3
        // + 4 wraps to 0, both of which would look like they fit in 80.
        for (unsigned long offset : {last + 1, static_cast<unsigned long>(size), ULONG_MAX,
                                     ULONG_MAX - c.bytes + 1}) {
            EXPECT_FALSE(c.set(mapped.buffer, offset)) << "set at " << offset;
            EXPECT_FALSE(c.get(mapped.buffer, offset, &same)) << "get at " << offset;
        }
        EXPECT_EQ(bytes, before);
    }
}

// A null output means "not wanted" to some getters and is an error to others, so callers cannot
// treat them alike.
TEST(GpuBufferTest, ComponentGettersSkipMissingOutputsWhileWholeValueGettersNeedThem)
{
    unsigned char bytes[64] = {};
    MappedBuffer m;
    m.map_onto(bytes, sizeof bytes);
    ASSERT_TRUE(m.buffer.set_value_3f(nullptr, 4, 1.0f, 2.0f, 3.0f));

    float x = 0.0f, z = 0.0f;
    // The middle output is left out, and z must still be the third float, not the next one in
    // line.
    EXPECT_TRUE(m.buffer.get_value_3f(nullptr, 4, &x, nullptr, &z));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    // With no outputs at all the call still answers true, so it tells only that the offset lies
    // inside the mapping. The 64-bit getter behaves the same way.
    EXPECT_TRUE(m.buffer.get_value_4f(nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(m.buffer.get_value_ui64(nullptr, 0, nullptr));
    // These have a valid mapping and offset, so the null pointer alone makes them fail.
    EXPECT_FALSE(m.buffer.get_value_1ui(nullptr, 0, nullptr));
    EXPECT_FALSE(m.buffer.get_value_4x4f(nullptr, 0, nullptr));
    EXPECT_FALSE(m.buffer.set_value_4x4f(nullptr, 0, nullptr));
}

// The usable length of a mapped range is the smaller of the length asked for and what is left of
// the buffer after the offset.
TEST(GpuBufferTest, AMappedRangeReachesItsLengthButNeverPastTheBuffer)
{
    unsigned char bytes[16] = {};
    FakeGpuRenderer renderer;
    GpuBuffer buffer;
    ASSERT_TRUE(buffer.alloc(&renderer, vyk::GPU_BUFFER_TYPE_VERTEX,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
    renderer.set_answer("gpu_buffer_map_range", static_cast<void*>(bytes));

    struct Case {
        unsigned long offset;
        unsigned long length;
        // How many bytes may be used from the start of the range.
        size_t reach;
    };
    // The buffer has 16 bytes. Asking for 100 from offset 8 reaches only 8. Offsets 16 and 40
    // leave nothing, and for 40 the unsigned difference 16 - 40 would wrap to a huge length if it
    // were not caught.
    const Case cases[] = {{0, 8, 8}, {4, 12, 12}, {8, 100, 8}, {16, 4, 0}, {40, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.offset << "+" << c.length);
        // The renderer hands out the same pointer for every range, and it is returned even when
        // the reach is 0. A non-null pointer is therefore no proof that there are bytes to use.
        ASSERT_EQ(buffer.map_range(&renderer, c.offset, c.length, "GL_MAP_WRITE_BIT"), bytes);
        EXPECT_EQ(buffer.get_data()->mapped_length, c.reach);
        // Value offsets count from the start of the range, not of the buffer.
        EXPECT_EQ(buffer.set_value_1f(nullptr, 0, 1.0f), c.reach >= 4);
        if (c.reach >= 4) {
            // The last float inside the range fits, and two floats from the same place do not. For
            // the range 4+12 that is offset 8: one float ends at 12, two would end at 16.
            EXPECT_TRUE(buffer.set_value_1f(nullptr, c.reach - 4, 1.0f));
            EXPECT_FALSE(buffer.set_value_2f(nullptr, c.reach - 4, 1.0f, 2.0f));
        }
        buffer.unmap(&renderer);
    }
}

TEST(GpuBufferTest, AFailedMapLeavesTheBufferUnmapped)
{
    FakeGpuRenderer renderer;
    GpuBuffer buffer;
    ASSERT_TRUE(buffer.alloc(&renderer, vyk::GPU_BUFFER_TYPE_VERTEX,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
    EXPECT_EQ(buffer.map(&renderer, nullptr), nullptr);
    // The buffer does have 16 bytes, but the length must not be taken from it when there is no
    // pointer to go with it.
    EXPECT_EQ(buffer.get_data()->mapped_length, 0u);
    EXPECT_FALSE(buffer.set_value_1ui(nullptr, 0, 1));
}

// ---- Atomic counters ----

TEST(GpuBufferTest, AtomicCountersReachTheRendererOnlyInsideTheBuffer)
{
    FakeGpuRenderer renderer;
    // Makes the renderer agree to every read, so a false from the getter below can only come from
    // the node's own checks.
    renderer.set_answer("atomic_counter_get_value", true);
    GpuBuffer buffer;
    GpuBufferData* data = buffer.get_data();
    unsigned int value = 0;
    // Not allocated: size 0 holds no counter.
    EXPECT_FALSE(buffer.atomic_counter_get_value(&renderer, 0, &value));

    // Holds three 4-byte counters, with indexes 0 to 2. The fake does not raise the size of this
    // kind; at 256 bytes, index 3 would be inside.
    ASSERT_TRUE(buffer.alloc(&renderer, vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 12, nullptr));
    // Removes the allocation from the list, so that only the counter calls are compared.
    renderer.clear_calls();
    // Index 2 is the last one that fits, and it reaches the renderer unchanged rather than as byte
    // offset 8.
    EXPECT_TRUE(buffer.atomic_counter_get_value(&renderer, 2, &value));
    EXPECT_TRUE(buffer.atomic_counter_set_value(&renderer, 2, 7));
    EXPECT_EQ(renderer.call_texts(),
              (std::vector<std::string>{
                  "atomic_counter_get_value(" + text(data) + ", 2, " + text(&value) + ")",
                  "atomic_counter_set_value(" + text(data) + ", 2, 7)"}));

    renderer.clear_calls();
    EXPECT_FALSE(buffer.atomic_counter_get_value(&renderer, 3, &value));
    EXPECT_FALSE(buffer.atomic_counter_set_value(&renderer, 3, 7));
    // A check that computes (index + 1) * 4 would wrap to 0 here and let the index through.
    EXPECT_FALSE(buffer.atomic_counter_set_value(&renderer, ULONG_MAX, 7));
    EXPECT_FALSE(buffer.atomic_counter_get_value(&renderer, 0, nullptr));
    // None of the refused calls, including the one with no output pointer, may have got as far as
    // the renderer.
    EXPECT_TRUE(renderer.calls().empty());
}

}  // namespace

}  // namespace gpu_buffer_test
