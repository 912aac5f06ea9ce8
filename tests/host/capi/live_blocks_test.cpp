// Pointers a script passes to the functions that read bytes through them: the registry of live
// blocks (what the script API handed out, what a language lends for one call), its bounds and
// lifetimes, and the texture functions refusing a pointer no live block stands behind, where
// they once read freed memory or past a small engine object (the address checker's tree shows
// those reads).
#include "host/capi/live_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/vertex.h"
#include "host/capi/capi_gpu_buffer.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_sized.h"
#include "host/capi/capi_vertex_pool.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_type.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"

namespace live_blocks_test {

namespace {

namespace capi = qoz::capi;
using capi::LiveBlocks;
using Lines = std::vector<std::string>;

const int RGBA = vyk::PIXEL_FORMAT_RGBA_U8;

std::string address(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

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

// ---- The registry ----

TEST(LiveBlocksTest, ABlockHoldsTheBytesInsideItAndNoneAroundIt)
{
    unsigned char bytes[32] = {};
    unsigned char* const block = bytes + 8;
    const LiveBlocks::Lent lent(block, 16);
    const struct {
        const char* what;
        const unsigned char* pointer;
        uint64_t count;
        bool held;
    } cases[] = {
        {"the whole block", block, 16, true},
        {"its last byte", block + 15, 1, true},
        {"no bytes inside it", block + 4, 0, true},
        {"one byte past its end", block, 17, false},
        {"from its end", block + 16, 1, false},
        {"no bytes at its end", block + 16, 0, false},
        {"the byte before it", block - 1, 1, false},
        {"a count that wraps the address space", block + 8, UINT64_MAX - 4, false},
        {"the largest count", block, UINT64_MAX, false},
        {"null", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LiveBlocks::get().holds(c.pointer, c.count), c.held);
    }
}

TEST(LiveBlocksTest, LentBytesAreHeldForAsLongAsEachLoan)
{
    unsigned char bytes[8] = {};
    {
        const LiveBlocks::Lent first(bytes, sizeof bytes);
        {
            const LiveBlocks::Lent second(bytes, sizeof bytes);
            EXPECT_TRUE(LiveBlocks::get().holds(bytes, sizeof bytes));
        }
        EXPECT_TRUE(LiveBlocks::get().holds(bytes, sizeof bytes)) << "the first loan runs on";
    }
    EXPECT_FALSE(LiveBlocks::get().holds(bytes, 1));
}

// Render threads lend and check at once, each its own bytes.
TEST(LiveBlocksTest, ConcurrentLoansAndChecksSeeOnlyTheirOwnBlocks)
{
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 2000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&wrong] {
            unsigned char bytes[64] = {};
            for (int round = 0; round < ROUNDS; ++round) {
                {
                    const LiveBlocks::Lent lent(bytes, sizeof bytes);
                    if (!LiveBlocks::get().holds(bytes + 1, 63))
                        ++wrong;
                }
                if (LiveBlocks::get().holds(bytes, 1))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---- Blocks the script API hands out, and pointers passed back ----

class CapiLiveBlocks : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedCore::SetUp());
        ASSERT_NE(window(), nullptr);
        recording = hosttest::recording_of(qoz::capi::window(0));
    }

    int texture(unsigned long side)
    {
        int id = 0;
        EXPECT_EQ(qoz_texture_create_2d(0, &id, side, side, RGBA, false), 1);
        return id;
    }

    void* pointer_of(int node_id)
    {
        void* pointer = nullptr;
        EXPECT_EQ(qoz_node_getptr(node_id, &pointer), 1);
        return pointer;
    }

    size_t textures() { return store->get_num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE); }

    vyk::RecordingRendererBase* recording = nullptr;
};

// A pool's records are a block of four vertices while the pool lives; then no longer.
TEST_F(CapiLiveBlocks, APoolsRecordsAreABlockWhileThePoolLives)
{
    int pool = 0;
    ASSERT_EQ(QOZ_C_VertexPool_Init(4, false, &pool), 1);
    void* records = qoz_vertex_pool_get_vertex_buffer(0, pool);
    ASSERT_NE(records, nullptr);
    EXPECT_TRUE(LiveBlocks::get().holds(records, 4 * sizeof(vyk::Vertex)));
    EXPECT_FALSE(LiveBlocks::get().holds(records, 4 * sizeof(vyk::Vertex) + 1));
    EXPECT_EQ(qoz_vertex_pool_get_position_buffer(0, pool), nullptr) << "interleaved records";
    const size_t records_kept = LiveBlocks::get().count();
    qoz_vertex_pool_get_vertex_buffer(0, pool);
    EXPECT_EQ(LiveBlocks::get().count(), records_kept) << "handed out again, recorded once";

    // The texels of a 2 x 2 texture read from the pool's first 16 bytes.
    const int tex = texture(2);
    recording->clear_calls();
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, tex, records, ULONG_MAX), 1);
    EXPECT_EQ(recording->count("texture_2d_update_pixmap"), 1u);

    ASSERT_EQ(qoz_node_kill(0, pool), 1);
    EXPECT_FALSE(LiveBlocks::get().holds(records, 1));
    recording->clear_calls();
    ErrorLog log;
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, tex, records, ULONG_MAX), 0);
    EXPECT_EQ(recording->count("texture_2d_update_pixmap"), 0u);
    EXPECT_EQ(log.lines(), Lines{"qoz_texture_update_gpu_memory_from_buffer: 16 bytes at " +
                                 address(records) +
                                 ", which no live block the script API handed out holds"});
}

// kq_texture.create_from_memory(kq_node.getptr(killed_mesh), 64, 3): the decoder read the
// mesh's freed memory.
TEST_F(CapiLiveBlocks, AnImageFromAKilledNodesPointerIsRefusedBeforeAnythingIsRead)
{
    int mesh = 0;
    ASSERT_EQ(QOZ_C_Mesh_Create_Quad(0, &mesh, 1, 1), 1);
    void* freed = pointer_of(mesh);
    ASSERT_EQ(qoz_node_kill(0, mesh), 1);
    const size_t before = textures();
    ErrorLog log;
    int id = -7;
    EXPECT_EQ(qoz_texture_create_from_memory(0, &id, static_cast<unsigned char*>(freed), 64, 3,
                                             false, false, false, false),
              0);
    EXPECT_EQ(log.lines(), Lines{"qoz_texture_create_from_memory: 64 bytes at " +
                                 address(freed) +
                                 ", which no live block the script API handed out holds"});
    EXPECT_EQ(id, -7);
    EXPECT_EQ(textures(), before);
}

// kq_texture.update_gpu_memory_from_buffer(tex, kq_node.getptr(gpu_buffer), -1): the renderer
// read a 16 x 16 texture's 1,024 bytes from a small engine object.
TEST_F(CapiLiveBlocks, TexelsFromAnEngineObjectsPointerAreRefused)
{
    int buffer = 0;
    ASSERT_EQ(qoz_gpu_buffer_create(0, &buffer, "UNIFORM", "", 16, ""), 1);
    void* object = pointer_of(buffer);
    const int tex = texture(16);
    recording->clear_calls();
    ErrorLog log;
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, tex, object, ULONG_MAX), 0);
    EXPECT_EQ(recording->count("texture_2d_update_pixmap"), 0u);
    EXPECT_EQ(log.lines(),
              Lines{"qoz_texture_update_gpu_memory_from_buffer: the pointer " + address(object) +
                    " is an engine object's, not a block of bytes a script may read or write"});
}

// A language's own bytes are lent for the call; a pointer into them alone is not enough after.
TEST_F(CapiLiveBlocks, ALanguagesBytesAreReadOnlyDuringTheCallThatLendsThem)
{
    const int tex = texture(2);
    std::vector<unsigned char> texels(16, 9);
    recording->clear_calls();
    EXPECT_EQ(capi::texture_update_gpu_memory_from_lent_bytes(0, tex, texels.data(), 16), 1);
    EXPECT_EQ(capi::texture_update_gpu_memory_from_lent_bytes(0, tex, texels.data(), 15), 0)
        << "fewer bytes than the texture's";
    EXPECT_EQ(recording->count("texture_2d_update_pixmap"), 1u);
    ErrorLog log;
    EXPECT_EQ(qoz_texture_update_gpu_memory_from_buffer(0, tex, texels.data(), 16), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(recording->count("texture_2d_update_pixmap"), 1u);
}

}  // namespace

}  // namespace live_blocks_test
