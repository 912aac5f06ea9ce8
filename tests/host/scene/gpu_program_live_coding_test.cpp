// Live coding of GPU programs against the recording renderer: the queued message's copies, which
// window applies a message and which drops it, the watched files' interval and change test,
// the test compile's error block, and the threads that meet on a program: a drain renaming it
// while its name is read, a compile beside the watch and the live-update server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "host/core/core_3d.h"
#include "host/scene/core_3d_message_gpu_program.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/core/recording_window.h"
#include "tests/support/names_not_files.h"

namespace gpu_program_live_coding_test {

namespace {

using qoz::Core3D;
using qoz::Core3D_Message_GpuProgram;
using qoz::GPU_SHADER_TYPE;
using qoz::SceneNodeGpuProgram;
using qoz::Window3D;

// The two stage constants serve both as the stage argument of the calls under test and as the
// index into a node's stages array.
constexpr GPU_SHADER_TYPE PIXEL = qoz::GPU_SHADER_TYPE_PIXEL;
constexpr GPU_SHADER_TYPE GEOMETRY = qoz::GPU_SHADER_TYPE_GEOMETRY;

// What one gpu_program_update_shader call handed the renderer, read while the bytes lived.
struct StageUpdate {
    // Kept only for identity: the tests compare it with data_of() to see that the update reached
    // the right program.
    vyk::GpuProgramData* program;
    int stage;
    std::string text;
    size_t length;
    // True when the byte at source[length] and the one after it are both zero, which is the ending
    // a message's copy promises.
    bool two_zero_bytes_behind;
};

// Installs a hook that appends one entry per stage update of this window's renderer. The vector is
// captured by address, so it must outlive every drain of that window.
void record_stage_updates(Window3D* window, std::vector<StageUpdate>* updates)
{
    hosttest::recording_of(window)->set_hook(
        "gpu_program_update_shader",
        [updates](vyk::GpuProgramData* program, vyk::GPU_SHADER_TYPE stage, const char* source,
                  size_t length) {
            // The string is built from exactly length bytes, so a wrong length shows up in the
            // text. Reading source[length + 1] relies on the two zero bytes that a message's copy
            // has behind its source.
            updates->push_back({program, static_cast<int>(stage), std::string(source, length),
                                length, source[length] == 0 && source[length + 1] == 0});
        });
}

// Gives the renderer's data for a node, for comparison with a recorded update. Both steps are
// unchecked: the node must already have its renderer node, and that must be a GPU program.
vyk::GpuProgramData* data_of(SceneNodeGpuProgram* node)
{
    return static_cast<vyk::GpuProgram*>(node->get_VYK_node())->get_data_ptr();
}

// ---- The message record ----

TEST(Core3DMessageGpuProgramTest, AFreshMessageHoldsNothing)
{
    Core3D_Message_GpuProgram message;
    EXPECT_EQ(message.program_id, 0);
    EXPECT_EQ(message.program_name[0], '\0');
    // Source and length are checked for each stage, because an unset stage is told apart by its
    // null source.
    for (int stage = 0; stage < qoz::NUM_GPU_SHADER_TYPES; ++stage) {
        EXPECT_EQ(message.stages[stage].source, nullptr);
        EXPECT_EQ(message.stages[stage].source_len, 0u);
    }
}

TEST(Core3DMessageGpuProgramTest, NamesAreCutAt127CharactersAndNullKeepsTheName)
{
    Core3D_Message_GpuProgram message;
    // 200 characters exceed the limit, so 127 of them stay and the terminating zero follows at
    // index 127.
    const std::string long_name(200, 'n');
    message.set_program_name(long_name.c_str());
    EXPECT_EQ(std::string(message.program_name), std::string(127, 'n'));
    // A null name means no change, not an empty name: the 127 characters from before must still be
    // there.
    message.set_program_name(nullptr);
    EXPECT_EQ(strlen(message.program_name), 127u);
    message.set_program_name("short");
    EXPECT_STREQ(message.program_name, "short");
    // Zero-filled behind a shorter name.
    EXPECT_EQ(message.program_name[6], '\0');
    // Index 126 held the last 'n' of the long name. Finding zero there shows that the shorter name
    // cleared the whole rest and did not just write one terminator at index 5.
    EXPECT_EQ(message.program_name[126], '\0');
}

TEST(Core3DMessageGpuProgramTest, AStageSourceIsCopiedWithTwoZeroBytesBehind)
{
    Core3D_Message_GpuProgram message;
    // No zero byte among the given bytes: only the copy's own end terminates them.
    const char bytes[] = {'a', 'b', 'c', 'd', 'e'};
    // Only 3 of the 5 bytes are given. Copying too many would put 'd' and 'e' where the two zero
    // bytes are expected.
    ASSERT_TRUE(message.set_stage_source(PIXEL, bytes, 3));
    const char* copy = message.get_stage_source(PIXEL);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, bytes);
    EXPECT_EQ(message.get_stage_source_len(PIXEL), 3u);
    // Five characters are compared: the three given and the two zeros. The explicit length is
    // needed on the expected side because the literal contains zeros, at which a plain string
    // would end.
    EXPECT_EQ(std::string(copy, 5), std::string("abc\0\0", 5));

    // A new source replaces the old copy.
    ASSERT_TRUE(message.set_stage_source(PIXEL, "longer", 6));
    EXPECT_STREQ(message.get_stage_source(PIXEL), "longer");

    // The values just outside the valid range 0 to 5. Setting must refuse them and reading must
    // give null, without indexing the stage array.
    const GPU_SHADER_TYPE outside[] = {static_cast<GPU_SHADER_TYPE>(-1),
                                       static_cast<GPU_SHADER_TYPE>(6)};
    for (GPU_SHADER_TYPE stage : outside) {
        EXPECT_FALSE(message.set_stage_source(stage, "x", 1));
        EXPECT_EQ(message.get_stage_source(stage), nullptr);
    }
    // A null source is refused even with a length of 12, and the stage stays without a copy.
    EXPECT_FALSE(message.set_stage_source(GEOMETRY, nullptr, 12));
    EXPECT_EQ(message.get_stage_source(GEOMETRY), nullptr);

    message.clear();
    EXPECT_EQ(message.get_stage_source(PIXEL), nullptr);
    EXPECT_EQ(message.get_stage_source_len(PIXEL), 0u);
}

// ---- Draining the queue ----

class LiveCodingQueueTest : public ::testing::Test {
protected:
    // The scene must exist before a test creates nodes in it.
    void SetUp() override { core.create_scene3d(); }
    // Windows are ended while the core is still whole, before its destructor runs.
    void TearDown() override { core.kill_all_window3d(); }

    SceneNodeGpuProgram* program_node(int layer)
    {
        SceneNodeGpuProgram* node = core._scene_graph_create_default_node_gpu_program(nullptr);
        node->set_layer_id(layer);
        return node;
    }

    // Creates a window that draws one layer. It does not yet know the scene's nodes: a test calls
    // update_window3d_scene_data after creating them, or the window drops their messages as
    // unknown.
    Window3D* window_of_layer(int layer)
    {
        Window3D* window = hosttest::create_recording_window(core);
        // A non-fatal check, since the fatal form returns without a value and so cannot be used in
        // a function that returns a window.
        EXPECT_NE(window, nullptr);
        window->set_layer_id(layer);
        return window;
    }

    Core3D core;
};

TEST_F(LiveCodingQueueTest, AMessageWithoutNameTouchesOnlyItsStage)
{
    SceneNodeGpuProgram* node = program_node(0);
    // Copied into a string, so that the comparison at the end does not look at the node's own,
    // changeable name.
    const std::string name = node->get_name();
    Window3D* window = window_of_layer(0);
    ASSERT_TRUE(core.update_window3d_scene_data(window));
    std::vector<StageUpdate> updates;
    record_stage_updates(window, &updates);

    // The text has 9 characters and the length is 8, so the '!' must not arrive: the length
    // decides, not the terminator.
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), nullptr, GEOMETRY, "geometry!", 8));
    core.render_scene_update_gpu_programs(window, core.get_scene3d());
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].program, data_of(node));
    EXPECT_EQ(updates[0].stage, GEOMETRY);
    EXPECT_EQ(updates[0].text, "geometry");
    EXPECT_EQ(updates[0].length, 8u);
    EXPECT_TRUE(updates[0].two_zero_bytes_behind);
    // The null name in the message must leave the node's name as it was.
    EXPECT_EQ(node->get_name(), name);

    // Applied once: the queue is empty afterwards.
    core.render_scene_update_gpu_programs(window, nullptr);
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(LiveCodingQueueTest, ANamedMessageRenamesTheNodeToTheFirst127Characters)
{
    SceneNodeGpuProgram* node = program_node(0);
    Window3D* window = window_of_layer(0);
    ASSERT_TRUE(core.update_window3d_scene_data(window));
    std::vector<StageUpdate> updates;
    record_stage_updates(window, &updates);

    const std::string long_name(200, 'p');
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), long_name.c_str(), PIXEL, "ps", 2));
    // A stage outside 0 to 5 queues a message that touches no stage.
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), "renamed",
                                               static_cast<GPU_SHADER_TYPE>(9), "x", 1));
    // One drain applies both messages in order. The first renames the node to 127 times 'p' and
    // updates the pixel stage, the second only renames, so the later name is the one that stays.
    core.render_scene_update_gpu_programs(window, nullptr);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].stage, PIXEL);
    EXPECT_EQ(std::string(node->get_name()), "renamed");

    // No valid stage and no source: only the name is left to apply, so the count of updates must
    // stay at 1.
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), long_name.c_str(),
                                               static_cast<GPU_SHADER_TYPE>(-1), nullptr, 0));
    core.render_scene_update_gpu_programs(window, nullptr);
    EXPECT_EQ(std::string(node->get_name()), std::string(127, 'p'));
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(LiveCodingQueueTest, AnUpdateForAnotherLayerWaitsForItsWindow)
{
    SceneNodeGpuProgram* first = program_node(1);
    SceneNodeGpuProgram* second = program_node(2);
    Window3D* layer_1 = window_of_layer(1);
    Window3D* layer_2 = window_of_layer(2);
    ASSERT_TRUE(core.update_window3d_scene_data(layer_1));
    ASSERT_TRUE(core.update_window3d_scene_data(layer_2));
    std::vector<StageUpdate> on_1, on_2;
    record_stage_updates(layer_1, &on_1);
    record_stage_updates(layer_2, &on_2);

    // The two messages for layer 2 lie on either side of the one for layer 1. The first drain
    // therefore has to take a message out of the middle and keep its neighbours in order.
    core.update_gpu_program_shader(second->getid(), nullptr, PIXEL, "second a", 8);
    core.update_gpu_program_shader(first->getid(), nullptr, PIXEL, "first", 5);
    core.update_gpu_program_shader(second->getid(), nullptr, PIXEL, "second b", 8);

    core.render_scene_update_gpu_programs(layer_1, nullptr);
    ASSERT_EQ(on_1.size(), 1u);
    EXPECT_EQ(on_1[0].text, "first");
    EXPECT_TRUE(on_2.empty());

    // The kept messages are applied in the order they came.
    core.render_scene_update_gpu_programs(layer_2, nullptr);
    ASSERT_EQ(on_2.size(), 2u);
    EXPECT_EQ(on_2[0].text, "second a");
    EXPECT_EQ(on_2[1].text, "second b");
    EXPECT_EQ(on_2[0].program, data_of(second));
    // Draining both windows again must add nothing: 1 update on layer 1 and 2 on layer 2 make 3 in
    // all.
    core.render_scene_update_gpu_programs(layer_1, nullptr);
    core.render_scene_update_gpu_programs(layer_2, nullptr);
    EXPECT_EQ(on_1.size() + on_2.size(), 3u);
}

TEST_F(LiveCodingQueueTest, TheFirstWindowToDrainDropsMessagesForNoProgramOfItsScene)
{
    SceneNodeGpuProgram* node = program_node(0);
    qoz::SceneNodeTexture* texture = core._scene_graph_create_default_node_texture(nullptr);
    // This window has not taken the scene's lists yet: the program is unknown to it.
    Window3D* blind = window_of_layer(0);
    Window3D* seeing = window_of_layer(0);
    ASSERT_TRUE(core.update_window3d_scene_data(seeing));
    std::vector<StageUpdate> on_blind, on_seeing;
    record_stage_updates(blind, &on_blind);
    record_stage_updates(seeing, &on_seeing);

    core.update_gpu_program_shader(node->getid(), nullptr, PIXEL, "to blind", 8);
    // The layer matches, but the program is not in this window's lists, so the message is dropped,
    // not kept. Otherwise the seeing window would apply "to blind" later.
    core.render_scene_update_gpu_programs(blind, nullptr);
    // The id of a real node of another type, followed by an id that belongs to no node. Both must
    // be dropped without stopping the drain before it reaches the valid message behind them.
    core.update_gpu_program_shader(texture->getid(), nullptr, PIXEL, "texture", 7);
    core.update_gpu_program_shader(-12345, nullptr, PIXEL, "nobody", 6);
    core.update_gpu_program_shader(node->getid(), nullptr, PIXEL, "to seeing", 9);
    core.render_scene_update_gpu_programs(seeing, nullptr);

    EXPECT_TRUE(on_blind.empty());
    ASSERT_EQ(on_seeing.size(), 1u);
    EXPECT_EQ(on_seeing[0].text, "to seeing");
}

TEST_F(LiveCodingQueueTest, NoWindowOrRendererLeavesTheQueueAlone)
{
    SceneNodeGpuProgram* node = program_node(0);
    core.update_gpu_program_shader(node->getid(), nullptr, PIXEL, "kept", 4);
    core.render_scene_update_gpu_programs(nullptr, nullptr);
    // A window that was not made by the recording helper and has no renderer. Draining for it must
    // return before it takes anything from the queue.
    Window3D bare;
    core.render_scene_update_gpu_programs(&bare, nullptr);

    Window3D* window = window_of_layer(0);
    ASSERT_TRUE(core.update_window3d_scene_data(window));
    std::vector<StageUpdate> updates;
    record_stage_updates(window, &updates);
    // The message has survived both earlier calls and is applied by the first window that can use
    // it.
    core.render_scene_update_gpu_programs(window, nullptr);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].text, "kept");
}

TEST_F(LiveCodingQueueTest, UpdatesQueuedFromSeveralThreadsAreEachAppliedOnceInTheirOrder)
{
    SceneNodeGpuProgram* node = program_node(0);
    Window3D* window = window_of_layer(0);
    ASSERT_TRUE(core.update_window3d_scene_data(window));
    std::vector<StageUpdate> updates;
    record_stage_updates(window, &updates);

    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 50;
    // Counts the senders that still queue. The drain loop ends when it reaches zero.
    std::atomic<int> running{THREADS};
    std::vector<std::thread> senders;
    for (int t = 0; t < THREADS; ++t)
        senders.emplace_back([this, node, t, &running] {
            for (int i = 0; i < PER_THREAD; ++i) {
                // Each text names its sender and its running number, such as "2:7" for the eighth
                // message of thread 2, so the order can be checked afterwards.
                const std::string text = std::to_string(t) + ":" + std::to_string(i);
                core.update_gpu_program_shader(node->getid(), nullptr, PIXEL, text.c_str(),
                                               text.size());
            }
            --running;
        });
    // The render thread drains while the others queue.
    while (running > 0)
        core.render_scene_update_gpu_programs(window, nullptr);
    for (std::thread& sender : senders)
        sender.join();
    // The loop can see zero just after the last messages were queued, so one more drain after the
    // joins collects what is left.
    core.render_scene_update_gpu_programs(window, nullptr);

    // 4 threads with 50 messages each give 200 updates: a lost message makes it fewer, one applied
    // twice makes it more.
    ASSERT_EQ(updates.size(), static_cast<size_t>(THREADS * PER_THREAD));
    // The next running number expected from each thread. The order between threads is open, only
    // the order within one thread is fixed: after "2:6" the next text of thread 2 must be "2:7".
    int next[THREADS] = {};
    for (const StageUpdate& update : updates) {
        const int t = std::stoi(update.text.substr(0, update.text.find(':')));
        EXPECT_EQ(update.text, std::to_string(t) + ":" + std::to_string(next[t]));
        ++next[t];
    }
}

// The live-update server reads node names under the store's lock while a render thread drains
// renaming messages.
TEST_F(LiveCodingQueueTest, ARenameByTheDrainIsSeenWholeByAThreadReadingTheName)
{
    SceneNodeGpuProgram* node = program_node(0);
    const std::string first_name = node->get_name();
    Window3D* window = window_of_layer(0);
    ASSERT_TRUE(core.update_window3d_scene_data(window));
    qoz::SceneData* store = core._get_scene_data(nullptr);

    std::atomic<bool> draining{true};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (draining) {
            // The name is copied inside the callback, while the store's lock is held, and compared
            // only afterwards on the reader's own copy.
            std::string name;
            store->with_node(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, node->getid(),
                             [&name](qoz::SceneNode& listed) { name = listed.get_name(); });
            // The only three names the node ever has. The two new ones differ in length, so a
            // mixture of them would match none of the three.
            if (name != first_name && name != "even name" && name != "an odd name")
                ++torn;
            ++reads;
        }
    });
    // Runs for at least 200 renames and goes on until the reader has finished 200 reads, so that
    // the two threads really overlap even if the reader starts late.
    for (int i = 0; i < 200 || reads < 200; ++i) {
        // Without a source the message is a pure rename, and the name changes on every turn.
        core.update_gpu_program_shader(node->getid(), i % 2 ? "an odd name" : "even name", PIXEL,
                                       nullptr, 0);
        core.render_scene_update_gpu_programs(window, nullptr);
    }
    draining = false;
    reader.join();
    EXPECT_EQ(torn, 0);
}

// Under the leak checker: what is still queued is freed by the clean-up and by the stop.
TEST_F(LiveCodingQueueTest, QueuedMessagesAreFreedAtShutdown)
{
    SceneNodeGpuProgram* node = program_node(0);
    core.update_gpu_program_shader(node->getid(), "n", PIXEL, "one", 3);
    EXPECT_TRUE(core.cleanup_gpu_program_messages_list());
    core.update_gpu_program_shader(node->getid(), "n", PIXEL, "two", 3);
    core.update_gpu_program_shader(node->getid(), "n", GEOMETRY, "three", 5);

    Window3D* window = window_of_layer(0);
    ASSERT_TRUE(core.update_window3d_scene_data(window));
    std::vector<StageUpdate> updates;
    record_stage_updates(window, &updates);
    // Two messages are waiting here. The drain that follows must find nothing, which shows that
    // they were removed and not merely skipped.
    EXPECT_TRUE(core.cleanup_gpu_program_messages_list());
    core.render_scene_update_gpu_programs(window, nullptr);
    EXPECT_TRUE(updates.empty());
    // Deliberately left in the queue: nothing in the test looks at it again, and only the leak
    // checker can tell whether the stop freed it.
    core.update_gpu_program_shader(node->getid(), "n", PIXEL, "left for stop", 13);
}

// ---- Test compile ----

class LiveCodingCompileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = hosttest::create_recording_window(core);
        ASSERT_NE(window, nullptr);
        // Drops what creating the window logged, because the tests compare the complete list of
        // lines.
        log.clear();
    }
    void TearDown() override { core.kill_all_window3d(); }

    // Sets the answer of the next test compiles: the given log text and whether the stage
    // compiles. The text is captured as a pointer, so it must stay alive as long as the hook; a
    // null text leaves the caller's buffer unwritten.
    void compiler_log(const char* text, bool compiles)
    {
        hosttest::recording_of(window)->set_hook(
            "gpu_program_get_shader_compile_status",
            [text, compiles](vyk::GPU_SHADER_TYPE, const char*, char* log, size_t size) {
                if (text && size > 0) {
                    // Printed through "%s", so that percent signs in the text stay as they are,
                    // and cut to the size of the buffer.
                    snprintf(log, size, "%s", text);
                }
                return compiles;
            });
    }

    // Declared before the core and therefore destroyed after it, so the capture is still there
    // while the core shuts down.
    LogCapture log;
    Core3D core;
    Window3D* window = nullptr;
};

const char* const RULE = "[GLSL_ERROR]*********************************************************";

TEST_F(LiveCodingCompileTest, AFailingStageLogsTheErrorBlockWithItsStageName)
{
    struct Case {
        GPU_SHADER_TYPE stage;
        const char* compiler_log;
        std::string middle;
    };
    // Covers a log with text, none written, an empty one, and one with percent signs. The two
    // without text fall back to a fixed sentence, and "100% wrong %s" must reach the log as data,
    // not as a format.
    const Case cases[] = {
        {PIXEL, "0:3(22): error: `no_such' undeclared", "[Pixel] 0:3(22): error: `no_such' undeclared"},
        {PIXEL, nullptr, "[Pixel] the shader contains errors."},
        {qoz::GPU_SHADER_TYPE_TESS_EVAL, "100% wrong %s", "[Tess eval] 100% wrong %s"},
        {qoz::GPU_SHADER_TYPE_VERTEX, "", "[Vertex] the shader contains errors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middle);
        compiler_log(c.compiler_log, false);
        log.clear();
        char buffer[256];
        // Filled with 'x' and without a terminator, so an empty result can only come from the call
        // having ended the buffer itself.
        memset(buffer, 'x', sizeof buffer);
        EXPECT_FALSE(core.is_gpu_program_shader_valid(0, c.stage, "source", buffer, sizeof buffer));
        EXPECT_EQ(log.lines(), std::vector<std::string>({RULE, c.middle, RULE}));
        // The caller gets the compiler's own text without the stage name. The fallback sentence
        // goes to the log only, so the buffer is empty in those cases.
        EXPECT_EQ(std::string(buffer), c.compiler_log ? c.compiler_log : "");
    }
}

TEST_F(LiveCodingCompileTest, ACompilingStageLogsNothingAndLeavesAnEmptyLog)
{
    compiler_log(nullptr, true);
    for (bool make_current : {true, false}) {
        SCOPED_TRACE(make_current);
        // Holds text beforehand, to show that a successful compile empties the buffer and leaves
        // no stale message.
        char buffer[16] = "old text";
        EXPECT_TRUE(core.is_gpu_program_shader_valid_v2(window->getid(), make_current, PIXEL,
                                                        "fine", buffer, sizeof buffer));
        EXPECT_STREQ(buffer, "");
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(LiveCodingCompileTest, NoWindowMeansNoCompile)
{
    compiler_log(nullptr, true);
    char buffer[16] = "untouched";
    // The hook would report success, so the false can only come from the unknown window id. The
    // buffer also keeps its content, unlike after a compile that took place.
    EXPECT_FALSE(core.is_gpu_program_shader_valid(window->getid() + 1000, PIXEL, "s", buffer, 16));
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_TRUE(log.lines().empty());
}

// ---- Watched files ----

class LiveCodingWatchTest : public LiveCodingCompileTest {
protected:
    void SetUp() override
    {
        LiveCodingCompileTest::SetUp();
        // mkdtemp writes the final name into this array, so it has to be a writable copy and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zorvane_live_coding_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The closing slash is needed because file names are appended directly to the directory.
        dir = std::string(pattern) + "/";
        core.create_scene3d();
        ASSERT_TRUE(core._set_scenegraph_directory(dir.c_str()));
        node = core._scene_graph_create_default_node_gpu_program(nullptr);
        node->stages[PIXEL].filename = "watched_ps.glsl";
        node->stages[PIXEL].update_from_file = true;
        // The watch flag was set directly in the stage, so the program's own record of whether it
        // has watched files is refreshed here.
        node->update_program_frame_update_from_file_state();
        write_file("first");
        // As the compiler leaves a compiled stage.
        node->stages[PIXEL].source_code = "first";
        // File, stage text and checksum now all stand for "first" with its 5 bytes. A look at the
        // file therefore finds no change until a test writes something else.
        node->update_source_code_checksum("first", 5, PIXEL);
        // Comes after the node was created, so that the window knows the program and does not drop
        // its messages.
        ASSERT_TRUE(core.update_window3d_scene_data(window));
        record_stage_updates(window, &updates);
        compiler_log(nullptr, true);
    }

    void TearDown() override
    {
        // The windows go first, then the file, then the directory, since rmdir removes only an
        // empty one.
        LiveCodingCompileTest::TearDown();
        remove((dir + "watched_ps.glsl").c_str());
        rmdir(dir.c_str());
    }

    void write_file(const std::string& text)
    {
        // Opening with "wb" empties the file first, so a shorter text leaves nothing of a longer
        // one behind, and an empty text gives an empty file.
        FILE* file = fopen((dir + "watched_ps.glsl").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }

    // One frame's live-coding steps, at the window time.
    std::vector<StageUpdate> frame(float t)
    {
        // Only this frame's updates are returned. They are handed back as a copy, so a later frame
        // does not change an earlier result.
        updates.clear();
        EXPECT_TRUE(core.update_all_gpu_programs_from_file(t));
        core.render_scene_update_gpu_programs(window, nullptr);
        return updates;
    }

    std::string dir;
    SceneNodeGpuProgram* node = nullptr;
    std::vector<StageUpdate> updates;
};

TEST_F(LiveCodingWatchTest, AChangedFileIsReadOnlyOnceMoreThanTheDelayHasPassed)
{
    // The change is there from the start, so the first two steps read nothing because of the time
    // alone.
    write_file("second");
    struct Step {
        float t;
        bool read;
    };
    // 0.2 itself is not more than the delay; each read starts the next interval.
    const Step steps[] = {{0.1f, false}, {0.2f, false}, {0.25f, true},
                          {0.4f, false}, {0.45f, false}, {0.5f, true}};
    // The delay is 0.2: 0.25 is past it and reads, 0.4 and 0.45 lie no more than 0.2 behind that
    // read, and 0.5 lies 0.25 behind it and reads again.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.t);
        // Forgets the calls of earlier steps, so the count below is that of this step.
        hosttest::recording_of(window)->clear_calls();
        if (step.read)
            write_file("text at " + std::to_string(step.t));
        const std::vector<StageUpdate> applied = frame(step.t);
        EXPECT_EQ(hosttest::recording_of(window)->count("gpu_program_get_shader_compile_status"),
                  step.read ? 1u : 0u);
        ASSERT_EQ(applied.size(), step.read ? 1u : 0u);
        if (step.read) {
            EXPECT_EQ(applied[0].text, "text at " + std::to_string(step.t));
            // The new text must have reached the node as well as the renderer, and the stage must
            // no longer be marked as waiting for an update.
            EXPECT_EQ(std::string(node->get_source_code(PIXEL)), applied[0].text);
            EXPECT_FALSE(node->get_shader_update_needed_state(PIXEL));
        }
    }
}

TEST_F(LiveCodingWatchTest, TheSameContentIsNotCompiledAgain)
{
    // The file as compiled: nothing to do at the first read.
    EXPECT_FALSE(core.update_gpu_program_from_file(node, PIXEL, 0.3f));
    // Writes the file anew with the same bytes: what counts is the content, not that the file was
    // written.
    write_file("first");
    EXPECT_FALSE(core.update_gpu_program_from_file(node, PIXEL, 0.6f));
    // Both looks were past the delay, so the missing compile comes from the equal checksum and not
    // from the interval.
    EXPECT_EQ(hosttest::recording_of(window)->count("gpu_program_get_shader_compile_status"), 0u);
    write_file("changed");
    EXPECT_TRUE(core.update_gpu_program_from_file(node, PIXEL, 0.9f));
}

TEST_F(LiveCodingWatchTest, ABrokenFileIsReportedOnceAndNotQueued)
{
    compiler_log("0:1(1): error: syntax error", false);
    write_file("broken");
    log.clear();
    EXPECT_TRUE(frame(0.3f).empty());
    const std::string failed = std::string("GPU program ") + node->get_name() +
                               " - pixel shader update failed: 0:1(1): error: syntax error";
    // First the three-line block of the test compile, then one line from the watch that names the
    // program and repeats the compiler's text.
    EXPECT_EQ(log.lines(), std::vector<std::string>({RULE, "[Pixel] 0:1(1): error: syntax error",
                                                     RULE, failed}));
    // Read again at the next interval, but the same bytes are not compiled again.
    log.clear();
    EXPECT_TRUE(frame(0.6f).empty());
    EXPECT_TRUE(log.lines().empty());

    compiler_log(nullptr, true);
    write_file("mended");
    const std::vector<StageUpdate> applied = frame(0.9f);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].text, "mended");
}

TEST_F(LiveCodingWatchTest, RenderThreadsWatchingTheSameNodeQueueAChangeOnce)
{
    write_file("second");
    std::atomic<int> queued{0};
    std::vector<std::thread> render_threads;
    for (int r = 0; r < 3; ++r)
        render_threads.emplace_back([this, &queued] {
            // Each thread passes times from 0.3 to 12.0 in steps longer than the delay, so the
            // interval alone would let the file be read many times.
            for (int frame_index = 1; frame_index <= 40; ++frame_index)
                if (core.update_gpu_program_from_file(node, PIXEL, frame_index * 0.3f))
                    ++queued;
        });
    for (std::thread& thread : render_threads)
        thread.join();
    // Of the 120 calls exactly one may report the change. The check and the new checksum must act
    // as one step, or two threads could both queue it.
    EXPECT_EQ(queued, 1);
    // The file is unchanged since, so the single update applied here is the one the threads
    // queued.
    EXPECT_EQ(frame(100.0f).size(), 1u);
}

// One window's render thread compiles programs whose stage file the render thread of another
// window watches, while the live-update server reads the stage texts: the compiler writes the
// texts and the change test's checksums under the locks the watch and the server take.
TEST_F(LiveCodingWatchTest, ACompileOnAnotherRenderThreadMeetsTheWatchAndTheServerSafely)
{
    write_file("second");
    // The fixture's node, which holds "first", and 20 new programs on the same file make 21 for
    // the threads to meet on.
    std::vector<SceneNodeGpuProgram*> programs{node};
    for (int i = 0; i < 20; ++i) {
        SceneNodeGpuProgram* program = core._scene_graph_create_default_node_gpu_program(nullptr);
        program->stages[PIXEL].filename = "watched_ps.glsl";
        program->stages[PIXEL].update_from_file = true;
        programs.push_back(program);
    }
    Window3D* compiling_window = hosttest::create_recording_window(core);
    ASSERT_NE(compiling_window, nullptr);
    qoz::SceneData* store = core._get_scene_data(nullptr);
    // Each program's compile waits, after its texts are taken, for the watch and the server to
    // have looked at every program once more, so that they meet on the program.
    std::atomic<int> passes{0};
    hosttest::recording_of(compiling_window)
        ->set_hook("gpu_program_load_shader_from_memory",
                   [&passes](vyk::GpuProgramData*, vyk::GPU_SHADER_TYPE, const char*, size_t) {
                       // Waits for two more passes, because the one under way may already be
                       // beyond this program; the second is then a full one. The limit of 1000
                       // waits of a millisecond keeps the thread from hanging once no passes come.
                       const int seen = passes;
                       for (int waited = 0; passes < seen + 2 && waited < 1000; ++waited)
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                   });

    std::atomic<bool> compiling{true};
    std::thread render_thread([&] {
        core.compile_gpu_program_nodes(nullptr, compiling_window);
        compiling = false;
    });
    std::atomic<int> unexpected{0};
    // The time grows by more than the delay on each turn, so the interval does not hold the watch
    // back while the other thread compiles.
    for (float t = 0.3f; compiling; t += 0.3f) {
        core.update_all_gpu_programs_from_file(t);
        for (SceneNodeGpuProgram* program : programs)
            store->with_node(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, program->getid(),
                             [&unexpected](qoz::SceneNode& listed) {
                                 // Copied while with_node holds the node, so the comparison works
                                 // on a text the compiler can no longer change.
                                 const std::string text =
                                     static_cast<SceneNodeGpuProgram&>(listed).get_source_code(
                                         PIXEL);
                                 // A program not yet compiled has no text, and the fixture's node
                                 // starts with "first". Anything but these and "second" would be a
                                 // half-written text.
                                 if (!text.empty() && text != "first" && text != "second")
                                     ++unexpected;
                             });
        // Raised only after every program was looked at, which is what the waiting hook counts on.
        ++passes;
    }
    render_thread.join();

    EXPECT_EQ(unexpected, 0);
    for (SceneNodeGpuProgram* program : programs) {
        // The render thread is joined, so the nodes can be read here without the store's lock.
        EXPECT_TRUE(program->is_compiled());
        EXPECT_STREQ(program->get_source_code(PIXEL), "second");
    }
}

TEST_F(LiveCodingWatchTest, UnwatchedMissingOrEmptyFilesGiveNothing)
{
    EXPECT_FALSE(core.update_gpu_program_from_file(nullptr, PIXEL, 1.0f));
    // The geometry stage has no watch set, so no file is looked for.
    EXPECT_FALSE(core.update_gpu_program_from_file(node, GEOMETRY, 1.0f));
    write_file("");
    // An empty file counts as no source: it is neither compiled nor queued.
    EXPECT_FALSE(core.update_gpu_program_from_file(node, PIXEL, 1.0f));
    remove((dir + "watched_ps.glsl").c_str());
    EXPECT_FALSE(core.update_gpu_program_from_file(node, PIXEL, 2.0f));
    // The file comes back: the next interval picks it up.
    write_file("back");
    EXPECT_TRUE(core.update_gpu_program_from_file(node, PIXEL, 3.0f));
}

// A watched file's name taken by a named pipe or a folder: the frame never waits on it, the
// stage keeps its text, the file is named in the log once however often it is looked at, and
// the file is read again once it is back.
TEST_F(LiveCodingWatchTest, AWatchedFileReplacedByAPipeOrAFolderIsNeverWaitedOnAndLoggedOnce)
{
    const std::string path = dir + "watched_ps.glsl";
    // Shared by both rounds and only ever raised, so each look lies past the delay after the one
    // before.
    float t = 0.0f;
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "named pipe" : "folder");
        remove(path.c_str());
        // Opening a pipe for reading normally blocks until someone opens it for writing, and
        // nobody does here; a folder fails at the read instead.
        ASSERT_EQ(pipe ? mkfifo(path.c_str(), 0600) : mkdir(path.c_str(), 0700), 0);
        const NameInPlace name{pipe ? "named pipe" : "folder", "watched_ps.glsl", path, pipe,
                               pipe ? "a named pipe, not a file" : "a folder, not a file"};
        const std::string kept = node->get_source_code(PIXEL);
        log.clear();
        for (int look = 0; look < 3; ++look) {
            std::vector<StageUpdate> applied;
            // The frame runs through a helper that checks that it returns, so a blocked open is
            // reported as a failure of this test.
            EXPECT_TRUE(returns_without_waiting(name, [&] { applied = frame(t += 0.3f); }));
            EXPECT_TRUE(applied.empty());
        }
        // Three looks, one line. The log was cleared at the start of the round, so the folder must
        // be reported anew after the pipe.
        EXPECT_EQ(log.count_containing(path + " could not be read: "), 1u)
            << ::testing::PrintToString(log.lines());
        EXPECT_EQ(node->get_source_code(PIXEL), kept);
        ASSERT_EQ(pipe ? unlink(path.c_str()) : rmdir(path.c_str()), 0);
        // Each round writes a different text, so the checksum differs from the one kept and the
        // returned file counts as changed.
        write_file(pipe ? "back from a pipe" : "back from a folder");
        const std::vector<StageUpdate> applied = frame(t += 0.3f);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0].text, pipe ? "back from a pipe" : "back from a folder");
    }
}

TEST_F(LiveCodingWatchTest, AnAbsolutePathIsUsedUnchanged)
{
    node->stages[PIXEL].filename = dir + "watched_ps.glsl";
    node->stages[PIXEL].absolute_path = true;
    // The scene's directory now leads nowhere, so the file can be found only if its path is used
    // without the directory in front.
    ASSERT_TRUE(core._set_scenegraph_directory("/no/such/dir/"));
    write_file("absolute");
    EXPECT_TRUE(core.update_gpu_program_from_file(node, PIXEL, 0.3f));
}

TEST(LiveCodingNoSceneTest, WithoutASceneNothingIsWatched)
{
    // No scene is created here, unlike in the fixtures, and the update reports false.
    Core3D core;
    EXPECT_FALSE(core.update_all_gpu_programs_from_file(1.0f));
}

}  // namespace

}  // namespace gpu_program_live_coding_test
