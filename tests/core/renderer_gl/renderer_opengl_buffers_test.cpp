// GPU buffer objects of the OpenGL renderer on a real context: allocation and its storage,
// transfers, mapping, copies, atomic counters, forced usages and the storage buffers handled by
// GL name.
#include <cstring>
#include <string>
#include <vector>

#include "core/gpu/gpu_buffer.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::InspectableRenderer;

// Indexed by the record's type code, so the order must follow the GPU_BUFFER_TYPE values 0 to 6. A
// new type needs an entry here, or the helpers below would read past the end.
const GLenum TARGETS[] = {GL_ARRAY_BUFFER,   GL_ELEMENT_ARRAY_BUFFER,  GL_PIXEL_UNPACK_BUFFER,
                          GL_UNIFORM_BUFFER, GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER,
                          GL_TEXTURE_BUFFER};

class GpuBufferGLTest : public gltest::RendererGLTest {
protected:
    // Stops on a null renderer, so the tests and gl() can use renderer_ unchecked.
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2);
        ASSERT_NE(renderer_, nullptr) << platform::last_error();
    }

    const vyk::VYK_Renderer_OpenGL_Func& gl() const { return renderer_->gl_functions(); }

    // A parameter of the GL buffer behind the record, read through its own target.
    GLint parameter(vyk::GpuBufferData* data, GLenum name)
    {
        const GLenum target = TARGETS[data->type];
        gl().glBindBuffer(target, data->buffer_object);
        // GL leaves the output alone when it refuses a query, so a failure reads as -1 and not as
        // a plausible value.
        GLint value = -1;
        gl().glGetBufferParameteriv(target, name, &value);
        // Leaves the target unbound, whatever was bound before. A test that calls this helper and
        // then needs the buffer bound, for instance to unmap it, has to bind it again.
        gl().glBindBuffer(target, 0);
        return value;
    }

    // The whole content of the GL buffer behind the record.
    std::vector<unsigned char> content(vyk::GpuBufferData* data)
    {
        // The filler shows up in the comparison if GL writes fewer bytes than the record's size
        // claims, or none.
        std::vector<unsigned char> bytes(data->size, 0xEE);
        const GLenum target = TARGETS[data->type];
        gl().glBindBuffer(target, data->buffer_object);
        gl().glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
        gl().glBindBuffer(target, 0);
        return bytes;
    }

    InspectableRenderer* renderer_ = nullptr;
};

// Repeats the fixture on a context that reports GL 2.1 and skips on others, so its tests count
// only where the old version is really in force.
class GpuBufferGL21Test : public GpuBufferGLTest {
protected:
    void SetUp() override
    {
        GpuBufferGLTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function; without this
        // check the code would go on without a working renderer.
        if (HasFatalFailure())
            return;
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // rfind with position 0 can match only at the start, so this is a prefix test: "2.1 Mesa"
        // passes while "4.2.1" does not.
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }
};

// ---- Allocation ----

TEST_F(GpuBufferGLTest, AllocationFillsTheRecordOnce)
{
    vyk::GpuBuffer buffer;
    vyk::GpuBufferData* data = buffer.get_data();
    const unsigned char initial[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Calls the renderer directly on the record instead of going through GpuBuffer, so the fields
    // checked next are those the renderer fills in.
    ASSERT_TRUE(renderer_->gpu_buffer_alloc(nullptr, data, vyk::GPU_BUFFER_TYPE_VERTEX,
                                            vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 12, initial));
    EXPECT_NE(data->buffer_object, 0u);
    EXPECT_EQ(data->renderer_id, static_cast<uint32_t>(renderer_->get_id()));
    EXPECT_EQ(data->size, 12u);
    EXPECT_EQ(data->type, vyk::GPU_BUFFER_TYPE_VERTEX);
    EXPECT_EQ(data->usage, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);
    EXPECT_FALSE(data->bound);
    // Allocation has to bind the buffer to fill it, yet must leave the target empty and the record
    // marked as unbound.
    EXPECT_EQ(gl_int(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(parameter(data, GL_BUFFER_USAGE), GL_DYNAMIC_DRAW);
    EXPECT_EQ(content(data), std::vector<unsigned char>(initial, initial + 12));

    // An allocated record stays as it is.
    const uint32_t name = data->buffer_object;
    // Type, usage, size and data all differ from the first call, so a second allocation would
    // change the name or the size. The answer is still true, because the record does hold a
    // buffer.
    EXPECT_TRUE(renderer_->gpu_buffer_alloc(nullptr, data, vyk::GPU_BUFFER_TYPE_INDEX,
                                            vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, 64, nullptr));
    EXPECT_EQ(data->buffer_object, name);
    EXPECT_EQ(data->size, 12u);

    // A type without a target gets no buffer.
    vyk::GpuBufferData unknown;
    // Seven is the first code past the known types. The call must fail before a GL name is stored,
    // which is_allocated confirms.
    EXPECT_FALSE(renderer_->gpu_buffer_alloc(nullptr, &unknown,
                                             static_cast<vyk::GPU_BUFFER_TYPE>(7),
                                             vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, 16, nullptr));
    EXPECT_FALSE(unknown.is_allocated());
    EXPECT_FALSE(renderer_->gpu_buffer_alloc(nullptr, nullptr, vyk::GPU_BUFFER_TYPE_VERTEX,
                                             vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, 16, nullptr));

    EXPECT_TRUE(renderer_->gpu_buffer_free(data));
    const PFNGLISBUFFERPROC is_buffer =
        reinterpret_cast<PFNGLISBUFFERPROC>(platform::gl_get_proc_address("glIsBuffer"));
    // Asks GL itself whether the name is gone, since a cleared record alone would not show that
    // the buffer was deleted.
    EXPECT_FALSE(is_buffer(name));
    EXPECT_EQ(data->buffer_object, 0u);
    // Freeing cleared the name, so a second free finds nothing to do and answers false without a
    // GL error.
    EXPECT_FALSE(renderer_->gpu_buffer_free(data));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuBufferGLTest, UniformBufferIsRaisedToTheOffsetAlignment)
{
    const GLint alignment = gl_int(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT);
    // Raising the size can be seen only if the alignment exceeds the four bytes asked for.
    ASSERT_GT(alignment, 4) << "the context aligns uniform buffers on too few bytes to show this";
    vyk::GpuBuffer buffer;
    vyk::GpuBufferData* data = buffer.get_data();
    const unsigned char initial[4] = {0xAB, 0xCD, 0xEF, 0x12};
    ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_UNIFORM,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 4, initial));
    EXPECT_EQ(data->offset_alignment, static_cast<uint32_t>(alignment));
    // The size is raised, not just noted: on a context with alignment 256, a request for 4 bytes
    // gives a 256 byte buffer. The GL query that follows confirms the real storage agrees with the
    // record.
    EXPECT_EQ(data->size, static_cast<uint32_t>(alignment));
    EXPECT_EQ(parameter(data, GL_BUFFER_SIZE), alignment);
    // The caller's four bytes, then zeros: nothing is read beyond the caller's data.
    std::vector<unsigned char> expected(static_cast<size_t>(alignment), 0);
    // Copies the four given bytes over the zeros; everything after them must have been padded by
    // the allocation.
    memcpy(expected.data(), initial, sizeof initial);
    EXPECT_EQ(content(data), expected);

    // A buffer at least as large as the alignment keeps its size.
    vyk::GpuBuffer large;
    // 1024 is above the offset alignment, so nothing is rounded. It also shows that storage
    // buffers take their own alignment limit and not the uniform one.
    ASSERT_TRUE(large.alloc(renderer_, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                            vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 1024, nullptr));
    EXPECT_EQ(large.get_data()->size, 1024u);
    EXPECT_EQ(large.get_data()->offset_alignment,
              static_cast<uint32_t>(gl_int(GL_SHADER_STORAGE_BUFFER_OFFSET_ALIGNMENT)));
}

TEST_F(GpuBufferGLTest, UniformBufferTakesTheSizeOfTheProgramsBlock)
{
    const char* const vertex = "#version 330\nvoid main() { gl_Position = vec4(0.0); }\n";
    // Under std140 the vec4 takes 16 bytes and each array element is padded to 16, so the block is
    // 16 + 3 * 16 = 64 bytes. Tightly packed it would be 28, so the expected 64 can come only from
    // the linked program.
    const char* const pixel =
        "#version 330\nlayout(std140) uniform Params { vec4 tint; float weights[3]; };\n"
        "out vec4 colour;\nvoid main() { colour = tint * weights[2]; }\n";
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer_, vertex, pixel, nullptr, nullptr, nullptr, nullptr, "blocky");
    ASSERT_TRUE(program->is_valid());
    vyk::GpuProgramData* program_data = program->get_data_ptr();
    // Block indices and sizes exist only for a linked program, so this comes before any uniform
    // buffer is sized from it.
    ASSERT_TRUE(renderer_->gpu_program_link(program_data));

    vyk::GpuBuffer by_name;
    ASSERT_TRUE(by_name.alloc_uniform_buffer(renderer_, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                             program_data, "Params", nullptr));
    const unsigned int index =
        renderer_->gpu_program_get_uniform_block_index(program_data, "Params");
    EXPECT_EQ(by_name.get_data()->uniform_block_index, index);
    EXPECT_EQ(by_name.get_data()->type, vyk::GPU_BUFFER_TYPE_UNIFORM);
    EXPECT_EQ(by_name.get_data()->size, 64u);

    vyk::GpuBuffer by_index;
    // Gives the index directly instead of the name and must arrive at the same size.
    ASSERT_TRUE(by_index.alloc_uniform_buffer_v2(renderer_, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                                 program_data, index, nullptr));
    EXPECT_EQ(by_index.get_data()->size, 64u);

    vyk::GpuBuffer refused;
    EXPECT_FALSE(refused.alloc_uniform_buffer(renderer_, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                              program_data, "Nothing", nullptr));
    // 0xFFFFFFFF is GL_INVALID_INDEX, what GL answers for a block name it does not know; it must
    // be refused like the unknown name above.
    EXPECT_FALSE(refused.alloc_uniform_buffer_v2(renderer_, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                                 program_data, 0xFFFFFFFFu, nullptr));
    drain_gl_errors();
    // The program has one block, so index 40 does not exist and GL reports an error when asked
    // about it. The error flags are cleared before and after, so they cannot be taken for those of
    // another call.
    EXPECT_FALSE(refused.alloc_uniform_buffer_v2(renderer_, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW,
                                                 program_data, 40, nullptr));
    drain_gl_errors();
    // One object went through all three refusals, so none of them may have left a buffer in it.
    EXPECT_FALSE(refused.get_data()->is_allocated());
}

TEST_F(GpuBufferGLTest, ImmutableStorageTakesTheRecordsFlags)
{
    // The names may be separated by spaces or by commas. Dynamic storage and map-write appear in
    // both expected masks although neither list names them; the other bits follow the names given.
    const struct {
        const char* names;
        GLint flags;
    } cases[] = {
        {"immutable_storage client_storage",
         GL_DYNAMIC_STORAGE_BIT | GL_MAP_WRITE_BIT | GL_CLIENT_STORAGE_BIT},
        {"immutable_storage,map_read,map_persistent,map_coherent",
         GL_DYNAMIC_STORAGE_BIT | GL_MAP_READ_BIT | GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT |
             GL_MAP_COHERENT_BIT},
    };
    for (const auto& c : cases) {
        vyk::GpuBuffer buffer;
        // The state has to be set before allocation, because the flags of immutable storage cannot
        // be changed afterwards.
        ASSERT_TRUE(buffer.set_state(c.names, true));
        ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                                 vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, 256, nullptr));
        EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_IMMUTABLE_STORAGE), GL_TRUE) << c.names;
        // Compared for equality, so an extra flag fails as surely as a missing one.
        EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_STORAGE_FLAGS), c.flags) << c.names;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuBufferGLTest, ImmutableStorageFallsBackToBufferDataWithoutTheEntryPoint)
{
    // Clearing the pointer in the renderer's function table imitates a driver without buffer
    // storage, while the context itself stays the same.
    renderer_->state().func.glBufferStorage = nullptr;
    vyk::GpuBuffer buffer;
    ASSERT_TRUE(buffer.set_state("immutable_storage", true));
    const float initial[4] = {1, 2, 3, 4};
    ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                             vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW, sizeof initial, initial));
    EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_IMMUTABLE_STORAGE), GL_FALSE);
    // Shows the ordinary path was taken with the usage asked for. GL reports dynamic draw for
    // immutable storage, so stream draw could not come from there.
    EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_USAGE), GL_STREAM_DRAW);
    EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_SIZE), static_cast<GLint>(sizeof initial));
}

// ---- Forced usages ----

TEST_F(GpuBufferGLTest, ForcedUsageFollowsTheBufferTypeCode)
{
    // A different usage for each type, so that a usage stored under another type shows.
    const struct {
        vyk::GPU_BUFFER_TYPE type;
        vyk::BUFFER_OBJECT_USAGE forced;
        GLenum gl_usage;
    } cases[] = {
        {vyk::GPU_BUFFER_TYPE_VERTEX, vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW, GL_STREAM_DRAW},
        {vyk::GPU_BUFFER_TYPE_INDEX, vyk::BUFFER_OBJECT_USAGE_STATIC_COPY, GL_STATIC_COPY},
        {vyk::GPU_BUFFER_TYPE_PIXEL_UNPACK, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, GL_DYNAMIC_DRAW},
        {vyk::GPU_BUFFER_TYPE_UNIFORM, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_READ, GL_DYNAMIC_READ},
        {vyk::GPU_BUFFER_TYPE_SHADER_STORAGE, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY,
         GL_DYNAMIC_COPY},
        {vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER, vyk::BUFFER_OBJECT_USAGE_STREAM_READ, GL_STREAM_READ},
        {vyk::GPU_BUFFER_TYPE_TEXTURE, vyk::BUFFER_OBJECT_USAGE_STREAM_COPY, GL_STREAM_COPY},
    };
    // All types are forced before any buffer is allocated, so a value written to a neighbour's
    // slot is not hidden by a later, correct one.
    for (const auto& c : cases)
        ASSERT_TRUE(renderer_->gpu_buffer_set_global_usage(c.type, c.forced));
    for (const auto& c : cases) {
        EXPECT_EQ(renderer_->gpu_buffer_get_global_usage(c.type), c.forced) << c.type;
        vyk::GpuBuffer buffer;
        // Static read is in none of the forced entries, so seeing it in GL would mean the forced
        // usage was ignored.
        ASSERT_TRUE(
            buffer.alloc(renderer_, c.type, vyk::BUFFER_OBJECT_USAGE_STATIC_READ, 256, nullptr));
        EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_USAGE), static_cast<GLint>(c.gl_usage))
            << c.type;
        // The record keeps the usage asked for.
        EXPECT_EQ(buffer.get_data()->usage, vyk::BUFFER_OBJECT_USAGE_STATIC_READ);
    }

    // The storage buffers by name share the forced usage of the storage type.
    renderer_->force_shader_storage_buffer_object_usage(vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW);
    // Forcing by the storage-specific call must replace the dynamic copy set for the storage type
    // in the loop above: both calls work on one entry.
    EXPECT_EQ(renderer_->gpu_buffer_get_global_usage(vyk::GPU_BUFFER_TYPE_SHADER_STORAGE),
              vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW);
    const unsigned int name =
        renderer_->shader_storage_buffer_create(64, vyk::BUFFER_OBJECT_USAGE_STATIC_DRAW, nullptr);
    ASSERT_NE(name, 0u);
    // Creation leaves the storage target unbound, so the buffer has to be bound before its usage
    // can be queried.
    renderer_->shader_storage_buffer_bind(name);
    GLint usage = 0;
    gl().glGetBufferParameteriv(GL_SHADER_STORAGE_BUFFER, GL_BUFFER_USAGE, &usage);
    // Stream draw is the forced usage; the static draw given to the creation call must not reach
    // GL.
    EXPECT_EQ(usage, GL_STREAM_DRAW);

    // Unforcing gives the asked usage back; types beyond the table are refused.
    ASSERT_TRUE(renderer_->gpu_buffer_set_global_usage(vyk::GPU_BUFFER_TYPE_VERTEX,
                                                       vyk::BUFFER_OBJECT_USAGE_DEFAULT));
    vyk::GpuBuffer unforced;
    ASSERT_TRUE(unforced.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                               vyk::BUFFER_OBJECT_USAGE_STATIC_READ, 16, nullptr));
    EXPECT_EQ(parameter(unforced.get_data(), GL_BUFFER_USAGE), GL_STATIC_READ);
    // The codes just below and just above the valid range 0 to 6. Setting is refused, and reading
    // code 7 answers the default usage, which means that nothing is forced.
    for (int type : {-1, 7})
        EXPECT_FALSE(renderer_->gpu_buffer_set_global_usage(static_cast<vyk::GPU_BUFFER_TYPE>(type),
                                                            vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW));
    EXPECT_EQ(renderer_->gpu_buffer_get_global_usage(static_cast<vyk::GPU_BUFFER_TYPE>(7)),
              vyk::BUFFER_OBJECT_USAGE_DEFAULT);
}

TEST_F(GpuBufferGLTest, UsageCodesHaveTheirGLUsage)
{
    // The position in this table is the usage code. Codes 1 to 9 are the nine GL usages; the
    // default code 0 and the code 10 past the end both fall back to static draw, as does the
    // negative code tested afterwards.
    const GLenum expected[] = {GL_STATIC_DRAW,  GL_STATIC_DRAW,  GL_STATIC_READ,  GL_STATIC_COPY,
                               GL_DYNAMIC_DRAW, GL_DYNAMIC_READ, GL_DYNAMIC_COPY, GL_STREAM_DRAW,
                               GL_STREAM_READ,  GL_STREAM_COPY,  GL_STATIC_DRAW};
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(
            renderer_->_convert_bufer_object_usage(static_cast<vyk::BUFFER_OBJECT_USAGE>(code)),
            expected[code])
            << code;
    EXPECT_EQ(renderer_->_convert_bufer_object_usage(static_cast<vyk::BUFFER_OBJECT_USAGE>(-3)),
              static_cast<unsigned int>(GL_STATIC_DRAW));
}

// ---- Transfers and mapping ----

TEST_F(GpuBufferGLTest, SubDataRoundTripsThroughTheBoundBuffer)
{
    vyk::GpuBuffer buffer;
    ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
    // The transfers work on whatever is bound to the buffer's target, so binding must come first.
    // It also sets the record's bound flag, which unbind clears again.
    buffer.bind(renderer_);
    EXPECT_TRUE(buffer.get_data()->bound);
    EXPECT_EQ(gl_int(GL_ARRAY_BUFFER_BINDING),
              static_cast<GLint>(buffer.get_data()->buffer_object));
    const float written[2] = {1.25f, -8.0f};
    // Eight bytes at offset 4 cover bytes 4 to 11 of the 16. Reading back with the same offset and
    // size must return the two floats unchanged.
    ASSERT_TRUE(
        renderer_->gpu_buffer_sub_data_write(buffer.get_data(), 4, sizeof written, written));
    float read[2] = {};
    ASSERT_TRUE(renderer_->gpu_buffer_sub_data_read(buffer.get_data(), 4, sizeof read, read));
    EXPECT_EQ(read[0], 1.25f);
    EXPECT_EQ(read[1], -8.0f);
    buffer.unbind(renderer_);
    EXPECT_FALSE(buffer.get_data()->bound);
    EXPECT_EQ(gl_int(GL_ARRAY_BUFFER_BINDING), 0);

    // A record without a buffer is refused before GL is called, and so is a null destination; the
    // final error check proves that no call got through.
    vyk::GpuBufferData unallocated;
    EXPECT_FALSE(renderer_->gpu_buffer_sub_data_write(&unallocated, 0, 4, written));
    EXPECT_FALSE(renderer_->gpu_buffer_sub_data_read(&unallocated, 0, 4, read));
    EXPECT_FALSE(renderer_->gpu_buffer_sub_data_read(buffer.get_data(), 0, 4, nullptr));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuBufferGLTest, ValueWrittenAtOffset8OfARealMappingLandsInTheBuffer)
{
    vyk::GpuBuffer buffer;
    const std::vector<unsigned char> zeros(32, 0);
    ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 32, zeros.data()));
    // Maps without a bind by the test, so map has to reach the right buffer by itself.
    ASSERT_NE(buffer.map(renderer_, "GL_READ_WRITE"), nullptr);
    EXPECT_EQ(buffer.get_data()->mapped_length, 32u);
    // Two floats at byte offset 8 fill bytes 8 to 15. The checks at the end find zeros in bytes 0
    // to 7 and 16 to 31, so nothing spilled over on either side.
    EXPECT_TRUE(buffer.set_value_2f(renderer_, 8, 1.5f, -2.0f));
    buffer.unmap(renderer_);
    EXPECT_EQ(buffer.get_data()->mapped, nullptr);
    // After unmap the record holds no pointer, and the setter must refuse rather than write to the
    // old address. The 1.5 and -2.0 found later confirm that the 3.0 values never arrived.
    EXPECT_FALSE(buffer.set_value_2f(renderer_, 8, 3.0f, 3.0f));

    const std::vector<unsigned char> bytes = content(buffer.get_data());
    float values[2] = {};
    // Copying the bytes into floats avoids reading the byte array through a float pointer, which
    // the language does not allow.
    memcpy(values, bytes.data() + 8, sizeof values);
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], -2.0f);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              std::vector<unsigned char>(8, 0));
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 16, bytes.end()),
              std::vector<unsigned char>(16, 0));
}

TEST_F(GpuBufferGLTest, MapAccessComesFromItsName)
{
    // Names are matched exactly. The lower-case spelling and null are not errors but map for
    // writing only, so a caller who wanted to read gets a mapping that is not meant for it.
    const struct {
        const char* access;
        GLint gl_access;
    } whole[] = {
        {"GL_READ_ONLY", GL_READ_ONLY},   {"GL_READ_WRITE", GL_READ_WRITE},
        {"GL_WRITE_ONLY", GL_WRITE_ONLY}, {"gl_read_only", GL_WRITE_ONLY},
        {nullptr, GL_WRITE_ONLY},
    };
    for (const auto& c : whole) {
        vyk::GpuBuffer buffer;
        ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                                 vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
        ASSERT_NE(renderer_->gpu_buffer_map(buffer.get_data(), c.access), nullptr);
        EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_ACCESS), c.gl_access)
            << (c.access ? c.access : "null");
        // parameter() has just unbound the target, and unmapping acts on the bound buffer; without
        // this bind the mapping would stay open.
        buffer.bind(renderer_);
        renderer_->gpu_buffer_unmap(buffer.get_data());
    }

    // Flags are found by name whether a bar or a space separates them, and a single name works as
    // well.
    const struct {
        const char* flags;
        GLint bits;
    } ranges[] = {
        {"GL_MAP_READ_BIT|GL_MAP_WRITE_BIT", GL_MAP_READ_BIT | GL_MAP_WRITE_BIT},
        {"GL_MAP_WRITE_BIT GL_MAP_INVALIDATE_RANGE_BIT",
         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT},
        {"GL_MAP_READ_BIT", GL_MAP_READ_BIT},
    };
    for (const auto& c : ranges) {
        vyk::GpuBuffer buffer;
        ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                                 vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 64, nullptr));
        buffer.bind(renderer_);
        // Maps bytes 16 to 47 of the 64. mapped_length must be the 32 bytes of the range and not
        // the buffer's size, since it tells how much may be reached through the pointer.
        ASSERT_NE(buffer.map_range(renderer_, 16, 32, c.flags), nullptr) << c.flags;
        EXPECT_EQ(buffer.get_data()->mapped_length, 32u);
        EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_ACCESS_FLAGS), c.bits) << c.flags;
        // Needed for the same reason as in the loop above: reading the access flags left the
        // target unbound.
        buffer.bind(renderer_);
        buffer.unmap(renderer_);
    }

    // An unallocated record maps nothing, even with another buffer bound to its target.
    vyk::GpuBuffer other;
    ASSERT_TRUE(other.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                            vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
    // With a real buffer on the vertex target, a map call that skipped the check of the record
    // would succeed on the wrong buffer and return a pointer instead of null.
    other.bind(renderer_);
    vyk::GpuBufferData unallocated;
    unallocated.type = vyk::GPU_BUFFER_TYPE_VERTEX;
    EXPECT_EQ(renderer_->gpu_buffer_map(&unallocated, "GL_READ_WRITE"), nullptr);
    EXPECT_EQ(renderer_->gpu_buffer_map_range(&unallocated, 0, 16, "GL_MAP_WRITE_BIT"), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuBufferGLTest, FlushAndFreeEndTheRecordsMapping)
{
    vyk::GpuBuffer flushed;
    ASSERT_TRUE(flushed.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                              vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
    flushed.bind(renderer_);
    // With explicit flushing, GL promises to keep only the ranges that are flushed, so the value
    // has to be written before the flush and inside its range.
    ASSERT_NE(flushed.map_range(renderer_, 0, 16, "GL_MAP_WRITE_BIT GL_MAP_FLUSH_EXPLICIT_BIT"),
              nullptr);
    EXPECT_TRUE(flushed.set_value_1f(renderer_, 0, 4.0f));
    // Flushes the four bytes just written. Afterwards the record has no mapping, so a flush is the
    // last thing a caller may do with it; the next write is refused.
    renderer_->gpu_buffer_flush_mapped_range(flushed.get_data(), 0, 4);
    EXPECT_EQ(flushed.get_data()->mapped, nullptr);
    EXPECT_FALSE(flushed.set_value_1f(renderer_, 0, 5.0f));
    // Flushing a range does not unmap a buffer in GL, so the unmap still has to follow before the
    // content is read.
    flushed.unmap(renderer_);
    float value = 0.0f;
    flushed.bind(renderer_);
    flushed.sub_data_read(renderer_, 0, sizeof value, &value);
    // The flushed 4.0 is there and the refused 5.0 is not.
    EXPECT_EQ(value, 4.0f);

    vyk::GpuBuffer freed;
    ASSERT_TRUE(freed.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                            vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, nullptr));
    ASSERT_NE(freed.map(renderer_, "GL_WRITE_ONLY"), nullptr);
    // Freed while still mapped: GL ends the mapping when it deletes the buffer, so the record's
    // pointer would dangle unless it is cleared together with the length.
    ASSERT_TRUE(freed.free(renderer_));
    EXPECT_EQ(freed.get_data()->mapped, nullptr);
    EXPECT_EQ(freed.get_data()->mapped_length, 0u);
    EXPECT_FALSE(freed.set_value_1f(renderer_, 0, 1.0f));
}

TEST_F(GpuBufferGLTest, CopyRunsBetweenTwoBuffersOfOneType)
{
    const unsigned int source_bytes[4] = {11, 22, 33, 44};
    const unsigned int zeros[4] = {};
    vyk::GpuBuffer source, destination;
    ASSERT_TRUE(source.alloc(renderer_, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                             vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY, 16, source_bytes));
    ASSERT_TRUE(destination.alloc(renderer_, vyk::GPU_BUFFER_TYPE_SHADER_STORAGE,
                                  vyk::BUFFER_OBJECT_USAGE_DYNAMIC_COPY, 16, zeros));
    // Source offset 4, destination offset 8, length 8. Elements 1 and 2 of the source, 22 and 33,
    // land in elements 2 and 3; the first two elements keep their zeros. Swapped offsets would put
    // 33 and 44 at element 1.
    source.copy(renderer_, &destination, 4, 8, 8);
    const std::vector<unsigned char> bytes = content(destination.get_data());
    unsigned int values[4] = {};
    memcpy(values, bytes.data(), sizeof values);
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(values[1], 0u);
    EXPECT_EQ(values[2], 22u);
    EXPECT_EQ(values[3], 33u);

    vyk::GpuBufferData unallocated;
    // Either end without a buffer is enough to refuse the copy.
    EXPECT_FALSE(renderer_->gpu_buffer_copy(source.get_data(), &unallocated, 0, 0, 4));
    EXPECT_FALSE(renderer_->gpu_buffer_copy(nullptr, destination.get_data(), 0, 0, 4));
    // The copy targets must be empty after a successful copy as well as after the refused ones.
    EXPECT_EQ(gl_int(GL_COPY_READ_BUFFER_BINDING), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuBufferGLTest, AtomicCounterIsSetAndReadAtItsByteOffset)
{
    vyk::GpuBuffer counters;
    const unsigned int zeros[4] = {};
    ASSERT_TRUE(counters.alloc(renderer_, vyk::GPU_BUFFER_TYPE_ATOMIC_COUNTER,
                               vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 16, zeros));
    counters.bind(renderer_);
    // The first number counts counters, not bytes: counter 3 lies at byte 3 * 4 = 12. Used as a
    // byte offset it would straddle the first two counters, which the raw check of element 0 would
    // show.
    ASSERT_TRUE(counters.atomic_counter_set_value(renderer_, 3, 7));
    unsigned int value = 0;
    ASSERT_TRUE(counters.atomic_counter_get_value(renderer_, 3, &value));
    EXPECT_EQ(value, 7u);

    // Reads the raw bytes as well, because a set and a get that shared the same wrong offset would
    // still agree with each other.
    const std::vector<unsigned char> bytes = content(counters.get_data());
    unsigned int raw[4] = {};
    memcpy(raw, bytes.data(), sizeof raw);
    EXPECT_EQ(raw[0], 0u);
    EXPECT_EQ(raw[2], 0u);
    EXPECT_EQ(raw[3], 7u);

    vyk::GpuBufferData unallocated;
    EXPECT_FALSE(renderer_->atomic_counter_set_value(&unallocated, 0, 1));
    EXPECT_FALSE(renderer_->atomic_counter_get_value(counters.get_data(), 0, nullptr));
}

TEST_F(GpuBufferGLTest, IndexedBindingsRecordTheirIndex)
{
    vyk::GpuBuffer unallocated;
    const GLint bound_before = gl_int(GL_UNIFORM_BUFFER_BINDING);
    // Without a buffer the index is still noted in the record, but nothing is bound in GL and the
    // record stays unbound.
    unallocated.bind_base(renderer_, 2);
    EXPECT_EQ(unallocated.get_data()->binding_point, 2u);
    EXPECT_FALSE(unallocated.get_data()->bound);
    EXPECT_EQ(gl_int(GL_UNIFORM_BUFFER_BINDING), bound_before);
    // 0xFFFFFFFF is not taken as a binding point, so the 2 from the call before remains.
    unallocated.bind_base(renderer_, 0xFFFFFFFFu);
    EXPECT_EQ(unallocated.get_data()->binding_point, 2u);

    vyk::GpuBuffer uniforms;
    ASSERT_TRUE(uniforms.alloc(renderer_, vyk::GPU_BUFFER_TYPE_UNIFORM,
                               vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, 512, nullptr));
    // Binding point 3, start 256, length 128. GL wants the start to be a multiple of the uniform
    // offset alignment, which it limits to at most 256, so 256 fits on any context.
    uniforms.bind_range(renderer_, 3, 256, 128);
    EXPECT_TRUE(uniforms.get_data()->bound);
    EXPECT_EQ(uniforms.get_data()->binding_point, 3u);
    GLint name = 0, start = -1;
    // Indexed binding points have their own state, so the indexed query is needed; the plain one
    // would answer for the general target.
    gl().glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &name);
    gl().glGetIntegeri_v(GL_UNIFORM_BUFFER_START, 3, &start);
    EXPECT_EQ(name, static_cast<GLint>(uniforms.get_data()->buffer_object));
    EXPECT_EQ(start, 256);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuBufferGLTest, StorageBuffersByNameMapAndBindThroughTheStorageTarget)
{
    const unsigned int initial[4] = {5, 6, 7, 8};
    // Returns a bare GL name without any record, so the caller has to keep it and hand it to each
    // later call, ending with the kill.
    const unsigned int name =
        renderer_->shader_storage_buffer_create(16, vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW, initial);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(gl_int(GL_SHADER_STORAGE_BUFFER_BINDING), 0);

    unsigned int* mapped = static_cast<unsigned int*>(renderer_->shader_storage_buffer_map(name));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[2], 7u);
    // The mapping serves both ways: the initial 7 was read through it, and this write has to reach
    // the buffer once it is unmapped.
    mapped[2] = 70;
    renderer_->shader_storage_buffer_unmap(name);
    // Unlike creation, unmapping leaves the buffer bound to the storage target. The read that
    // follows depends on that, as it binds nothing itself.
    EXPECT_EQ(gl_int(GL_SHADER_STORAGE_BUFFER_BINDING), static_cast<GLint>(name));
    unsigned int read[4] = {};
    gl().glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof read, read);
    EXPECT_EQ(read[2], 70u);

    renderer_->shader_storage_buffer_bind_base(name, 4);
    GLint at_four = 0;
    gl().glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 4, &at_four);
    EXPECT_EQ(at_four, static_cast<GLint>(name));

    // Zero is GL's name for no buffer; mapping it yields null and killing it answers false,
    // without raising a GL error.
    EXPECT_EQ(renderer_->shader_storage_buffer_map(0), nullptr);
    EXPECT_EQ(renderer_->shader_storage_buffer_map_range(0, 0, 4), nullptr);
    EXPECT_FALSE(renderer_->shader_storage_buffer_kill(0));
    EXPECT_TRUE(renderer_->shader_storage_buffer_kill(name));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- GL 2.1 ----

TEST_F(GpuBufferGL21Test, VertexBufferAllocatesMapsAndReadsBack)
{
    vyk::GpuBuffer buffer;
    const float initial[4] = {1, 2, 3, 4};
    ASSERT_TRUE(buffer.alloc(renderer_, vyk::GPU_BUFFER_TYPE_VERTEX,
                             vyk::BUFFER_OBJECT_USAGE_STREAM_DRAW, sizeof initial, initial));
    // Checks that the usage reaches GL on the old version too. The helper leaves the vertex target
    // unbound, hence the bind that follows.
    EXPECT_EQ(parameter(buffer.get_data(), GL_BUFFER_USAGE), GL_STREAM_DRAW);
    buffer.bind(renderer_);
    const float changed = 30.0f;
    // Byte 8 is the third float, so the initial 3 becomes 30. Reading 30 through the mapping shows
    // that both the write and the map reached the same buffer.
    buffer.sub_data_write(renderer_, 8, sizeof changed, &changed);
    ASSERT_NE(buffer.map(renderer_, "GL_READ_ONLY"), nullptr);
    float third = 0.0f;
    EXPECT_TRUE(buffer.get_value_1f(renderer_, 8, &third));
    EXPECT_EQ(third, 30.0f);
    buffer.unmap(renderer_);
    EXPECT_TRUE(buffer.free(renderer_));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
