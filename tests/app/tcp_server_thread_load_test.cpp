// The live-update server under load, on 127.0.0.1 only: a thousand connections opened and
// closed, ten thousand malformed, oversized and interleaved commands from clients side by side,
// and clients that vanish in the middle of a reply or of a block. The only change sent is a
// harmless script update. The server must keep answering, give every slot back, end every
// client thread and keep its heap steady.
//
// Every client waits for the reply to each block before it sends the next one, and a block
// that gets no reply ends its connection: the server reads as one block whatever is waiting,
// so only then are the replies exact whatever the machine's load.
#include <GL/gl.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/tcp_server.h"
#include "host/capi/capi_script.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "platform/platform_tasks.h"
#include "tests/app/tcp_server_fixture.h"
#include "tests/core/base/net_test_util.h"
#include "tests/host/gl_quad.h"

namespace tcp_server_thread_load_test {

namespace {

using nettest::Client;
using tcptest::last_exchange;

const int SIZE = 16;
// Bounds of the whole load and of the waits for the server's threads: generous, since the
// tests also run under the sanitizers on loaded machines; they only end a hung test.
const int LOAD_LIMIT_MS = 100000;
const int SETTLE_SECONDS = 60;
const int CLIENT_THREADS = 8;

const char* const SCENE = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title="Load" width="16" height="16"
          gl_version_major="3" gl_version_minor="2" gl_core_profile="1" />
  <script name="frame_script" run_mode="FRAME"><raw_data><![CDATA[
gl.ClearColor(0, 1, 0, 1)
gl.Clear(gl.COLOR_BUFFER_BIT)
  ]]></raw_data></script>
</zorvane>
)";

// The one change the load sends: the frame clears to blue.
const char* const HARMLESS_UPDATE = "gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)";

int thread_count()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.' ? 1 : 0;
        closedir(tasks);
    }
    return count;
}

// The heap's bytes in use over every arena, mapped blocks included.
size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's peak resident memory (VmHWM) in KiB; 0 when it cannot be read.
size_t peak_resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtoul(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Starts the peak resident memory again from the present; false when the system cannot.
bool reset_peak_resident()
{
    std::ofstream clear_refs("/proc/self/clear_refs");
    clear_refs << "5";
    clear_refs.close();
    return clear_refs.good();
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

// The connection ends with a reset instead of an orderly close: the client is gone at once.
void vanish(Client& client)
{
    linger reset{1, 0};
    setsockopt(client.descriptor(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    client.close();
}

std::unique_ptr<Client> connect_client(unsigned short port)
{
    auto client = std::make_unique<Client>(port);
    nettest::set_timeouts(client->descriptor(), SETTLE_SECONDS);
    return client;
}

// One block and the server's exact answer; `ends` marks a block after which the server sends
// nothing more, so it closes its connection and the answer includes the closing "OK".
struct Row {
    std::string block;
    std::string reply;
    bool ends;
    // The answers that are right as well when the block's sender paused in the middle of it,
    // so that the server found it in pieces.
    std::vector<std::string> split_replies = {};
};

// The answer to compare with: the one received when it is right for a split block.
const std::string& expected_reply(const Row& row, const std::string& got)
{
    const bool split = std::find(row.split_replies.begin(), row.split_replies.end(), got) !=
                       row.split_replies.end();
    return split ? got : row.reply;
}

// Counts the answers that differ and keeps the first for the failure message.
class Mismatches {
public:
    void check(const std::string& block, const std::string& expected, const std::string& got)
    {
        if (expected == got)
            return;
        std::lock_guard<std::mutex> guard(mutex_);
        if (count_++ == 0)
            first_ = "block \"" + block.substr(0, 80) + "\": expected \"" + expected +
                     "\", got \"" + got.substr(0, 80) + "\"";
    }
    int count() const { return count_; }
    const std::string& first() const { return first_; }

private:
    std::mutex mutex_;
    std::atomic<int> count_{0};
    std::string first_;
};

class TcpServerLoadTest : public tcptest::TcpServerFixture {
protected:
    TcpServerLoadTest() : TcpServerFixture(LOAD_LIMIT_MS) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TcpServerFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(load_scene_window(SCENE, "load", SIZE));
        ASSERT_NE(store()->get_node_by_index(qoz::SCENE_NODE_TYPE_SCRIPT, 0), nullptr);
        script_id = node_id(qoz::SCENE_NODE_TYPE_SCRIPT, 0);

        // The server adds its accepting thread; each connection's thread ends with it.
        baseline_threads = thread_count() + 1;
        ASSERT_NO_FATAL_FAILURE(start_server());
        run_clients(1, [this](int) {
            auto client = connect_client(port);
            EXPECT_EQ(last_exchange(*client, "/get_app_name"), "Zorvane|OKOK");
        });
        ASSERT_TRUE(threads_settled(baseline_threads)) << thread_count() << " threads";
    }

    // The clients run on threads of their own while this thread, the video and render
    // thread, serves the posted tasks and renders frames, which apply the queued updates as
    // the program's render thread would. A load that never ends fails the test, not hangs it.
    void run_clients(int threads, const std::function<void(int)>& body)
    {
        std::atomic<int> running{threads};
        std::vector<std::thread> clients;
        for (int i = 0; i < threads; ++i)
            clients.emplace_back([&, i] {
                body(i);
                --running;
            });
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(LOAD_LIMIT_MS);
        while (running > 0) {
            platform::serve_tasks_until([&] { return running == 0; }, 10);
            frame();
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the clients did not end within " << LOAD_LIMIT_MS << " ms";
                fflush(stdout);
                std::_Exit(1);
            }
        }
        for (std::thread& client : clients)
            client.join();
    }

    // Every client thread of the server has ended: its slot is free for the next accept.
    bool threads_settled(int limit)
    {
        return nettest::wait_until([&] { return thread_count() <= limit; }, SETTLE_SECONDS);
    }

    // All 128 slots serve at once, a 129th connection is refused and closed, and a slot given
    // back serves the next connection.
    void expect_every_slot_free()
    {
        ASSERT_TRUE(threads_settled(baseline_threads)) << thread_count() << " threads";
        run_clients(1, [this](int) {
            std::vector<std::unique_ptr<Client>> held;
            int answered = 0;
            for (int i = 0; i < vyk::TCP_SERVER_MAX_CLIENTS; ++i) {
                held.push_back(connect_client(port));
                answered += held.back()->send_all("/get_app_name") &&
                            held.back()->receive_exactly(10) == "Zorvane|OK";
            }
            EXPECT_EQ(answered, vyk::TCP_SERVER_MAX_CLIENTS);
            auto refused = connect_client(port);
            EXPECT_EQ(last_exchange(*refused, "/get_app_name"), "") << "refused and closed";
            EXPECT_EQ(last_exchange(*held.front(), ""), "OK");
            auto next = connect_client(port);
            EXPECT_EQ(last_exchange(*next, "/get_app_version"), "0.22.1|OKOK");
        });
    }

    int script_id = 0;
    int baseline_threads = 0;
};

TEST_F(TcpServerLoadTest, AThousandConnectionsOpenedAndClosedGiveEverySlotBack)
{
    nettest::LogCapture log;
    const int per_thread = 1000 / CLIENT_THREADS;
    Mismatches mismatches;
    run_clients(CLIENT_THREADS, [&](int thread) {
        for (int i = 0; i < per_thread; ++i) {
            auto client = connect_client(port);
            if (!client->connected()) {
                mismatches.check("connect", "connected", "refused");
                continue;
            }
            switch ((thread + i) % 4) {
            case 0:  // gone without a word
                client->close();
                break;
            case 1:  // gone before the reply
                client->send_all("/scripts_get_num");
                vanish(*client);
                break;
            case 2:  // gone after the reply, without the closing "OK"
                client->send_all("/get_app_name");
                mismatches.check("/get_app_name", "Zorvane|OK", client->receive_exactly(10));
                break;
            default:  // a whole conversation
                mismatches.check("/get_app_version", "0.22.1|OKOK",
                                 last_exchange(*client, "/get_app_version"));
                break;
            }
        }
    });
    EXPECT_EQ(mismatches.count(), 0) << mismatches.first();
    EXPECT_EQ(log.count("max client threads"), 0) << "no connection was refused";
    // The 1,001st connection and the 127 beside it.
    expect_every_slot_free();
    EXPECT_EQ(log.count("max client threads (128) reached"), 1);
}

// The malformed blocks and their exact answers. Several threads send them side by side, each
// starting at another row.
std::vector<Row> malformed_rows(int script_id)
{
    const std::string id = std::to_string(script_id);
    return {
        {"/gpu_program_get_info_by_index zz", "0_", false},
        {"/gpu_program_get_info_by_index -5", "0_", false},
        {"/gpu_program_get_info_by_index 99999999999999999999", "0_", false},
        {"/gpu_program_get_code_vs=abc", "ERROR", false},
        {"/gpu_program_get_code_xx=1", "ERROR", false},
        {"/gpu_program_update_xx=1&void main() {}", "0", false},
        {"/script_get_code=-1", "ERROR", false},
        {"/script_get_code=", "ERROR", false},
        {"/script_get_info_by_index", "0_1_", false},
        {"/script_get_info_by_index 7", "0_1_", false},
        {"/script_update=abc&x = 1", "0", false},
        {"/script_update=99999999999&x = 1", "0", false},
        {"/script_update=" + id + "000&x = 1", "0", false},
        {"/script_check_lua=x = = 1", "0_", false},
        {"/script_check_lua=" + std::string(4000, '('), "0_", false},
        {"/script_check_perl=x", "0_", false},
        {"/script_update=" + id + "&" + HARMLESS_UPDATE, "1", false},
        // An update without its "&" has no source: answered at once, the connection goes on.
        {"/script_update=" + id, "0", false},
        {"/gpu_program_update_vs=1", "0", false},
        // Commands interleaved with garbage and with each other: served in the list's order.
        {"/get_app_version \x01\x02\xff junk /get_app_name", "Zorvane|OK0.22.1|OK", false},
        {"/scripts_get_num/gpu_programs_get_num", "01", false},
        {"/get_app_name" + std::string(3000, '/'), "Zorvane|OK", false},
        // Blocks that get no reply end their connection.
        {"hello server", "OK", true},
        {std::string("\0/get_app_name", 14), "OK", true},
        {"/MSG=", "OK", true},
        {"/MSG=load message", "OK", true},
        {"/gpu_program_check_ps=void main() {}", "ERROR", false},
        {"/stop /get_app_name", "OK", true},
        {"STOP_VYK_TCP_SERVER", "OK", true},
    };
}

// Over the block limit when its bytes wait together, as a fast sender's do: drained and
// refused. When its sender pauses on a loaded machine, its head is an update without a source,
// answered "0", and the rest is text without a command, refused again only when what waits
// together is still over the limit. Either way nothing changes.
Row oversized_row(int script_id)
{
    return {"/script_update=" + std::to_string(script_id) + "=" + std::string(1100 * 1024, 'x'),
            "ERROROK", true, {"0OK", "0ERROROK"}};
}

TEST_F(TcpServerLoadTest, TenThousandMalformedOversizedAndInterleavedCommandsChangeNothingElse)
{
    const std::vector<Row> rows = malformed_rows(script_id);
    const Row oversized = oversized_row(script_id);
    const int rounds = 5;
    const int per_round = 10000 / rounds / CLIENT_THREADS;
    Mismatches mismatches;
    std::vector<size_t> heap;
    int sent = 0;
    for (int round = 0; round < rounds; ++round) {
        run_clients(CLIENT_THREADS, [&](int thread) {
            auto client = connect_client(port);
            for (int i = 0; i < per_round; ++i) {
                const int n = round * per_round + i;
                // One oversized block now and then: each is over a mebibyte.
                const Row& row = n % 250 == 249 ? oversized
                                                : rows[(thread * 7 + n) % rows.size()];
                if (row.ends) {
                    const std::string got = last_exchange(*client, row.block);
                    mismatches.check(row.block, expected_reply(row, got), got);
                    client = connect_client(port);
                    continue;
                }
                if (!client->send_all(row.block)) {
                    mismatches.check(row.block, row.reply, "<send failed>");
                    continue;
                }
                mismatches.check(row.block, row.reply,
                                 client->receive_exactly(row.reply.size()));
            }
            mismatches.check("the end", "OK", last_exchange(*client, ""));
        });
        sent += per_round * CLIENT_THREADS;
        EXPECT_TRUE(threads_settled(baseline_threads)) << thread_count() << " threads";
        frame();
        heap.push_back(heap_in_use());
    }
    EXPECT_EQ(sent, 10000);
    EXPECT_EQ(mismatches.count(), 0) << mismatches.first();

    // The harmless update is the only change, and the frame runs it.
    EXPECT_EQ(script_source(script_id), std::string(HARMLESS_UPDATE) + "\n");
    frame();
    EXPECT_EQ(hosttest::read_middle_pixel(SIZE), hosttest::BLUE);
    EXPECT_LE(core()->network_messages_get_num(), qoz::Core3D::NETWORK_MESSAGES_CAPACITY);

    // Steady: the later rounds hold no more heap than the first left in use. The sanitizers
    // keep freed blocks aside, so the figure means nothing under them.
    std::string figures;
    for (size_t bytes : heap)
        figures += std::to_string(bytes / 1024) + " KiB ";
    RecordProperty("heap_in_use_per_round", figures);
    if (!sanitized()) {
        const size_t largest = *std::max_element(heap.begin() + 1, heap.end());
        EXPECT_LT(largest, heap.front() + 1024 * 1024) << "heap in use per round: " << figures;
    }
    expect_every_slot_free();
}

TEST_F(TcpServerLoadTest, ClientsThatVanishMidReplyOrMidBlockLeaveTheServerAnswering)
{
    // A script source far larger than a client's receive buffer, so the reply is still being
    // sent when its client goes. Queued directly: a large update over TCP is whole only when
    // its bytes keep arriving without a pause, which a loaded machine does not promise.
    const std::string large =
        "-- " + std::string(512 * 1024, 'z') + "\n" + HARMLESS_UPDATE + "\n";
    ASSERT_EQ(QOZ_C_Script_Update(script_id, large.c_str(), static_cast<qoz::SCRIPT_LANGUAGE>(0),
                                  static_cast<qoz::SCRIPT_RUN_MODE>(0)),
              1);
    frame();
    ASSERT_EQ(script_source(script_id), large);

    const std::string code_request = "/script_get_code=" + std::to_string(script_id);
    const int per_thread = 25;
    std::atomic<int> replies_begun{0};
    run_clients(CLIENT_THREADS, [&](int thread) {
        for (int i = 0; i < per_thread; ++i) {
            auto client = connect_client(port);
            switch ((thread + i) % 4) {
            case 0:  // mid-reply: the first bytes read, then a reset
                client->send_all(code_request);
                replies_begun += !client->receive_some(64).empty();
                vanish(*client);
                break;
            case 1:  // mid-reply, nothing read: closed with the reply unread
                client->send_all(code_request);
                client->close();
                break;
            case 2:  // gone before the answer to an update without its source
                client->send_all("/script_update=" + std::to_string(script_id));
                vanish(*client);
                break;
            default:  // before a short reply, with a dummy window now and then
                client->send_all(i == 3 ? "/init" : "/get_app_name");
                vanish(*client);
                break;
            }
        }
    });
    EXPECT_GT(replies_begun, 0);
    frame();
    EXPECT_EQ(script_source(script_id), large) << "no half update was applied";
    run_clients(1, [this](int) {
        auto client = connect_client(port);
        EXPECT_EQ(last_exchange(*client, "/get_app_name"), "Zorvane|OKOK");
    });
    expect_every_slot_free();
}

const char* const VALID_PS = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
const char* const BROKEN_PS = "#version 330\nout vec4 c;\nvoid main() { c = nothing; }\n";

// Editors checking shaders side by side, each on a connection of its own: every check is
// answered, however many connections ask at once.
TEST_F(TcpServerLoadTest, SixtyEditorsCheckingShadersAtOnceGetEveryAnswer)
{
    nettest::LogCapture log;
    const int editors = 60;
    const std::pair<std::string, std::string> exchanges[] = {
        {"/init", "OK"},
        {std::string("/gpu_program_check_ps=") + VALID_PS, "1_"},
        {std::string("/gpu_program_check_ps=") + BROKEN_PS, "0_"},
        {std::string("/gpu_program_check_vs=") + "#version 330\nvoid main() { gl_Position = vec4(0.0); }",
         "1_"},
    };
    Mismatches mismatches;
    std::atomic<int> answered{0};
    run_clients(editors, [&](int) {
        auto client = connect_client(port);
        for (const auto& exchange : exchanges) {
            const std::string got = client->send_all(exchange.first)
                                        ? client->receive_exactly(exchange.second.size())
                                        : "<send failed>";
            mismatches.check(exchange.first, exchange.second, got);
            if (got != exchange.second)
                return;
            ++answered;
        }
        mismatches.check("the end", "OK", last_exchange(*client, ""));
    });
    EXPECT_EQ(answered, editors * 4);
    EXPECT_EQ(mismatches.count(), 0) << mismatches.first();
    EXPECT_EQ(log.count("unable to create the window that checks shaders"), 0);
    expect_every_slot_free();
}

// A scene that never takes its messages, and a client that sends 1,100 of almost a mebibyte
// each: the queue keeps of each only the 255 bytes a script can read, so the program's memory
// stays where it was. The sanitizers keep freed blocks aside, so there the messages are smaller
// and the memory figures are not held to a bound.
TEST_F(TcpServerLoadTest, MessagesNoScriptTakesKeepOnlyWhatAScriptCanRead)
{
    const size_t message_bytes = sanitized() ? 64 * 1024 : 1024 * 1024 - 64;
    const int messages = 1100;
    core()->network_messages_clear();
    frame();
    const size_t heap_before = heap_in_use();
    const bool peak_reset = reset_peak_resident();
    const size_t peak_before = peak_resident_kib();
    std::atomic<int> next{0};
    Mismatches mismatches;
    run_clients(CLIENT_THREADS, [&](int thread) {
        const std::string block = "/MSG=" + std::string(1, static_cast<char>('a' + thread)) +
                                  std::string(message_bytes - 1, 'm');
        while (next++ < messages) {
            auto client = connect_client(port);
            mismatches.check("a message", "OK", last_exchange(*client, block));
        }
    });
    EXPECT_EQ(mismatches.count(), 0) << mismatches.first();
    const size_t heap_after = heap_in_use();
    const size_t peak_after = peak_resident_kib();

    EXPECT_EQ(core()->network_messages_get_num(), qoz::Core3D::NETWORK_MESSAGES_CAPACITY);
    std::string text;
    ASSERT_TRUE(core()->network_messages_take(0, &text));
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.substr(1, 254), std::string(254, 'm'));
    RecordProperty("heap_growth_kib",
                   std::to_string((static_cast<long long>(heap_after) -
                                   static_cast<long long>(heap_before)) / 1024));
    RecordProperty("peak_resident_growth_kib",
                   std::to_string(static_cast<long long>(peak_after) -
                                  static_cast<long long>(peak_before)));
    if (sanitized())
        return;
    EXPECT_LT(heap_after, heap_before + 16 * 1024 * 1024)
        << "heap in use: " << heap_before / 1024 << " KiB before, " << heap_after / 1024
        << " KiB after";
    if (peak_reset) {
        EXPECT_LT(peak_after, peak_before + 256 * 1024)
            << "peak resident: " << peak_before << " KiB before, " << peak_after << " KiB after";
    }
}

}  // namespace

}  // namespace tcp_server_thread_load_test
