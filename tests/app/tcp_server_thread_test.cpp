// The live-update server against real TCP clients on its port, with a scene loaded through the
// application engine and rendered by the test thread: every command's reply, payload framing,
// large blocks, the bind address and the updates reaching the next frames. The clients run on
// threads of their own while the test thread, the video thread, serves the tasks that the
// connections post (their dummy windows). The servers, the program's own too, listen on ports
// the system picks, so another program on the tools' port changes nothing here.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main.h"
#include "app/structures.h"
#include "app/tcp_server_thread.h"
#include "core/base/log_mgr.h"
#include "core/base/tcp_server.h"
#include "core/gpu/gpu_program.h"
#include "host/capi/capi_gpu_program.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"
#include "platform/platform_tasks.h"
#include "tests/app/scene_fixtures.h"
#include "tests/app/tcp_server_fixture.h"
#include "tests/core/base/net_test_util.h"
#include "tests/host/gl_quad.h"

namespace {

using hosttest::BLUE;
using hosttest::GREEN;
using hosttest::Pixel;
using hosttest::RED;
using nettest::Client;
using tcptest::last_exchange;

const int SIZE = 32;
const int WAIT_MS = 60000;

// The red program, an INIT script that says it ran and a FRAME script that clears to green.
const std::string SCENE = tcptest::red_program_scene("Live updates", R"(
  <script name="init_script" run_mode="INIT"><raw_data><![CDATA[
print("INIT ran")
  ]]></raw_data></script>
  <script name="frame_script" run_mode="FRAME"><raw_data><![CDATA[
gl.ClearColor(0, 1, 0, 1)
gl.Clear(gl.COLOR_BUFFER_BIT)
  ]]></raw_data></script>
)");

// Runs the client's exchanges on a thread of their own while this thread serves the posted
// tasks.
void as_client(const std::function<void()>& body) { tcptest::as_client(body, WAIT_MS); }

class TcpServerThreadTest : public tcptest::TcpServerFixture {
protected:
    TcpServerThreadTest() : TcpServerFixture(WAIT_MS) {}

    // The scene with its window and one frame, and the ids of its nodes.
    void load_scene()
    {
        ASSERT_NO_FATAL_FAILURE(load_scene_window(SCENE.c_str(), "live updates", SIZE));
        program_id = node_id(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, 0);
        init_script_id = node_id(qoz::SCENE_NODE_TYPE_SCRIPT, 0);
        frame_script_id = node_id(qoz::SCENE_NODE_TYPE_SCRIPT, 1);
    }

    Pixel draw_scene_program()
    {
        qoz::Window3D* window = core()->get_window3d(window_id);
        auto* program =
            static_cast<vyk::GpuProgram*>(window->fetch_VYK_node_from_cache(program_id));
        return hosttest::draw_quad_with(window->get_renderer(), program, SIZE);
    }

    int program_id = 0;
    int init_script_id = 0;
    int frame_script_id = 0;
};

const char* const VALID_PS = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
const char* const BROKEN_PS = "#version 330\nout vec4 c;\nvoid main() { c = nothing; }\n";

struct Row {
    const char* what;
    // Exchanges before the block, each awaited: the block and its exact reply.
    std::vector<std::pair<std::string, std::string>> before;
    std::string block;
    // Every reply to the block, without the connection's closing "OK".
    std::string replies;
};

TEST_F(TcpServerThreadTest, EveryCommandGetsItsExactReply)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    const std::string program = std::to_string(program_id);
    const std::string frame_script = std::to_string(frame_script_id);
    std::string pixel_source;
    ASSERT_TRUE(qoz::capi::gpu_program_get_source_code(program_id, qoz::GPU_SHADER_TYPE_PIXEL,
                                                       &pixel_source));
    ASSERT_NE(pixel_source.find("colour = vec4(1.0, 0.0, 0.0, 1.0)"), std::string::npos);
    const std::string frame_source = script_source(frame_script_id);
    ASSERT_NE(frame_source.find("gl.Clear"), std::string::npos);

    const Row rows[] = {
        {"name", {}, "/get_app_name", "Zorvane|OK"},
        {"version", {}, "/get_app_version", "0.22.1|OK"},
        {"both, in the list's order", {}, "/get_app_version /get_app_name",
         "Zorvane|OK0.22.1|OK"},
        {"program count", {}, "/gpu_programs_get_num", "1"},
        {"program info", {}, "/gpu_program_get_info_by_index 0", program + "_colour_prog"},
        {"program info out of range", {}, "/gpu_program_get_info_by_index 1", "0_"},
        {"negative program index", {}, "/gpu_program_get_info_by_index -1", "0_"},
        {"program index past int", {}, "/gpu_program_get_info_by_index 99999999999", "0_"},
        {"stage text", {}, "/gpu_program_get_code_ps=" + program, pixel_source},
        {"stage without text", {}, "/gpu_program_get_code_gs=" + program, "ERROR"},
        {"unknown program", {}, "/gpu_program_get_code_vs=" + program + "000", "ERROR"},
        {"check before any init", {}, std::string("/gpu_program_check_ps=") + VALID_PS, "ERROR"},
        {"check that compiles", {{"/init", "OK"}}, std::string("/gpu_program_check_ps=") + VALID_PS,
         "1_"},
        {"check that fails", {{"/init", "OK"}}, std::string("/gpu_program_check_ps=") + BROKEN_PS,
         "0_"},
        {"second init", {{"/init_gl2", "OK"}}, "/init", ""},
        {"stage update", {}, "/gpu_program_update_ps=" + program + "&" + VALID_PS, "1"},
        {"script count", {}, "/scripts_get_num", "2"},
        {"script info", {}, "/script_get_info_by_index 1", frame_script + "_1_frame_script"},
        {"script info out of range", {}, "/script_get_info_by_index 2", "0_1_"},
        {"script text", {}, "/script_get_code=" + frame_script, frame_source},
        {"unknown script text", {}, "/script_get_code=" + frame_script + "000", "ERROR"},
        {"script id past int", {}, "/script_get_code=99999999999", "ERROR"},
        {"Lua check", {}, "/script_check_lua=x = 1", "1_"},
        {"failing Lua check", {}, "/script_check_lua=x = = 1", "0_"},
        {"Python check without Python", {}, "/script_check_python=x = 1", "0_"},
        {"script update", {}, "/script_update=" + frame_script + "&x = 1", "1"},
        {"unknown script update", {}, "/script_update=" + frame_script + "000&x = 1", "0"},
        {"update whose source holds commands", {},
         "/script_update=" + frame_script + "&s = \"/MSG=x /stop /get_app_name\"", "1"},
        {"message", {}, "/MSG=hello scripts", ""},
        {"no command", {}, "hello server", ""},
        {"stop, nothing after it served", {}, "/stop /get_app_name", ""},
        {"server stop text", {}, "STOP_VYK_TCP_SERVER", ""},
    };
    as_client([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            Client client(port);
            ASSERT_TRUE(client.connected());
            for (const auto& exchange : row.before) {
                ASSERT_TRUE(client.send_all(exchange.first));
                EXPECT_EQ(client.receive_exactly(exchange.second.size()), exchange.second);
            }
            EXPECT_EQ(last_exchange(client, row.block), row.replies + "OK");
        }
    });
    std::string message;
    ASSERT_TRUE(core()->network_messages_take(0, &message));
    EXPECT_EQ(message, "hello scripts");
    EXPECT_FALSE(core()->network_messages_take(0, &message));
}

// Commands that share a block are served in the list's order, each with the index or id that
// follows it in the block, wherever it stands.
TEST_F(TcpServerThreadTest, CommandsSharingABlockEachTakeTheArgumentThatFollowsThem)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    const std::string program = std::to_string(program_id);
    const std::string frame_script = std::to_string(frame_script_id);
    std::string pixel_source;
    ASSERT_TRUE(qoz::capi::gpu_program_get_source_code(program_id, qoz::GPU_SHADER_TYPE_PIXEL,
                                                       &pixel_source));
    const std::string frame_source = script_source(frame_script_id);
    const std::string program_info = program + "_colour_prog";
    const std::string script_info = frame_script + "_1_frame_script";

    const Row rows[] = {
        {"program info after a count", {}, "/scripts_get_num /gpu_program_get_info_by_index 0",
         program_info + "2"},
        {"script info after a name", {}, "/get_app_name /script_get_info_by_index 1",
         "Zorvane|OK" + script_info},
        {"stage text after a count", {}, "/gpu_programs_get_num /gpu_program_get_code_ps=" + program,
         "1" + pixel_source},
        {"script text after a count", {}, "/scripts_get_num /script_get_code=" + frame_script,
         "2" + frame_source},
        {"both indexes, the later one first", {},
         "/script_get_info_by_index 1 /gpu_program_get_info_by_index 0",
         program_info + script_info},
        {"each its own number", {},
         "/script_get_code=" + frame_script + " /gpu_program_get_info_by_index 1",
         "0_" + frame_source},
    };
    as_client([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            Client client(port);
            ASSERT_TRUE(client.connected());
            EXPECT_EQ(last_exchange(client, row.block), row.replies + "OK");
        }
    });
}

TEST_F(TcpServerThreadTest, AStopEndsItsConnectionOnlyAndMessagesAreLoggedAndQueued)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    nettest::LogCapture log;
    as_client([&] {
        Client staying(port);
        Client leaving(port);
        ASSERT_TRUE(leaving.send_all("/stop"));
        bool closed = false;
        EXPECT_EQ(leaving.receive_until_closed(&closed), "OK");
        EXPECT_TRUE(closed) << "the server ends the connection";

        // A payload holding "/stop" is the message's text: the connection stays.
        ASSERT_TRUE(staying.send_all("/MSG=please /stop now"));
        ASSERT_TRUE(nettest::wait_until([&] { return core()->network_messages_get_num() == 1; }));
        ASSERT_TRUE(staying.send_all("/get_app_name"));
        EXPECT_EQ(staying.receive_exactly(10), "Zorvane|OK");
        Client later(port);
        EXPECT_EQ(last_exchange(later, "/get_app_version"), "0.22.1|OKOK");
    });
    std::string message;
    ASSERT_TRUE(core()->network_messages_take(0, &message));
    EXPECT_EQ(message, "please /stop now");
    EXPECT_EQ(log.count("TCP server (echo mode) received: please /stop now"), 1);
}

// Whether the text is valid UTF-8 without control characters: what a log line may hold.
bool fit_for_a_log_line(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80    ? 1
                              : c >= 0xF5 ? 0
                              : c >= 0xF0 ? 4
                              : c >= 0xE0 ? 3
                              : c >= 0xC2 ? 2
                                          : 0;
        if (length == 0 || i + length > text.size() || c < 0x20 || c == 0x7F)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false;
        i += length;
    }
    return true;
}

// A client's bytes reach the log escaped, at every level: a message cannot forge a line that
// looks like the program's own, a block without a command cannot drive the terminal of whoever
// reads the log, and invalid UTF-8 shows as the bytes it is. The scripts still get the text as
// it was sent.
TEST_F(TcpServerThreadTest, WhatAClientSendsReachesTheLogEscaped)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    nettest::LogCapture log;
    struct Case {
        const char* what;
        std::string block;
        std::string logged;
    };
    const Case cases[] = {
        {"a message forging a line", "/MSG=hello\n(00:00:00) Scene compilation: SUCCESS.",
         "TCP server (echo mode) received: hello\\n(00:00:00) Scene compilation: SUCCESS."},
        {"terminal escapes without a command", "\x1b[2J\x1b[Hcleared\r\x07",
         "Zorvane TCP server (echo mode) received: \\x1B[2J\\x1B[Hcleared\\r\\x07"},
        {"invalid UTF-8 and a C1 control", "/MSG=caf\xc3\xa9 \xff\xfe \xc2\x9b" "1m \\",
         "TCP server (echo mode) received: caf\xc3\xa9 \\xFF\\xFE \\xC2\\x9B1m \\\\"},
    };
    as_client([&] {
        for (const Case& c : cases) {
            Client client(port);
            EXPECT_EQ(last_exchange(client, c.block), "OK") << c.what;
        }
    });
    for (const Case& c : cases)
        EXPECT_EQ(log.count(c.logged), 1) << c.what;
    for (const std::string& message : log.messages())
        EXPECT_TRUE(fit_for_a_log_line(message)) << message;
    std::string message;
    ASSERT_TRUE(core()->network_messages_take(0, &message));
    EXPECT_EQ(message, "hello\n(00:00:00) Scene compilation: SUCCESS.");
}

TEST_F(TcpServerThreadTest, ABlockOfUnknownTextIsLoggedInEchoMode)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    nettest::LogCapture log;
    as_client([&] {
        Client client(port);
        EXPECT_EQ(last_exchange(client, "hello server"), "OK");
    });
    EXPECT_EQ(log.count("Zorvane TCP server (echo mode) received: hello server"), 1);
}

// An update is taken from what has arrived: without its "&" it has no source and is answered
// at once, and the commands the connection sends next are served as their own blocks.
TEST_F(TcpServerThreadTest, AnUpdateWithoutItsSourceIsAnsweredAtOnceAndTheNextCommandIsServed)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    const std::string blocks[] = {"/script_update=" + std::to_string(frame_script_id),
                                  "/gpu_program_update_ps=" + std::to_string(program_id)};
    const std::string script_before = script_source(frame_script_id);
    as_client([&] {
        for (const std::string& block : blocks) {
            SCOPED_TRACE(block);
            Client client(port);
            ASSERT_TRUE(client.send_all(block));
            EXPECT_EQ(client.receive_exactly(1), "0");
            EXPECT_EQ(last_exchange(client, "/scripts_get_num"), "2OK");
        }
    });
    frame();
    EXPECT_EQ(script_source(frame_script_id), script_before);
    EXPECT_EQ(draw_scene_program(), RED);
}

// A large write reaches the server in pieces; the first on a fresh loopback connection is half
// the first window, 32,741 bytes, and a writer that is not scheduled again at once leaves a
// pause after it. Either way the update is answered and applied whole.
TEST_F(TcpServerThreadTest, ALargeScriptArrivesWholeWhenItsWriterPausesBetweenPieces)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    std::string code;
    while (code.size() < 200 * 1024)
        code += "padding = \"" + std::string(100, 'p') + "\"\n";
    code += "gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)";
    const std::string block = "/script_update=" + std::to_string(frame_script_id) + "&" + code;
    const size_t first_piece_sizes[] = {0, 32741};
    for (size_t first_piece : first_piece_sizes) {
        SCOPED_TRACE(first_piece ? "a pause after the first piece" : "one write");
        as_client([&] {
            Client client(port);
            if (first_piece) {
                ASSERT_TRUE(client.send_all(block.substr(0, first_piece)));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            EXPECT_EQ(last_exchange(client, block.substr(first_piece)), "1OK");
        });
        frame();
        EXPECT_EQ(script_source(frame_script_id), code + "\n") << "whole, with a line end added";
        EXPECT_EQ(hosttest::read_middle_pixel(SIZE), BLUE);
    }
}

// A block is what waits together, so the client writes the whole block while the connection
// is held in making its dummy window, which waits for this thread to serve its task.
TEST_F(TcpServerThreadTest, ABlockOverOneMebibyteIsDrainedAndRefused)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    const std::string block = "/script_update=" + std::to_string(frame_script_id) + "&" +
                              std::string(1200 * 1024, 'x');
    const std::string before = script_source(frame_script_id);
    const int default_task_timeout = platform::task_timeout_ms();
    platform::set_task_timeout_ms(WAIT_MS);
    std::atomic<bool> written{false};
    std::atomic<bool> finished{false};
    std::string replies;
    std::thread client_thread([&] {
        Client client(port);
        if (client.send_all("/init") && client.receive_exactly(2) == "OK" &&
            client.send_all(block)) {
            written = true;
            replies = last_exchange(client, "");
        }
        finished = true;
    });
    EXPECT_TRUE(nettest::wait_until([&] { return written || finished; }))
        << "the system did not take the whole block while the server read nothing";
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished.load(); }, WAIT_MS));
    client_thread.join();
    platform::set_task_timeout_ms(default_task_timeout);
    EXPECT_TRUE(written);
    EXPECT_EQ(replies, "ERROROK");
    frame();
    EXPECT_EQ(script_source(frame_script_id), before) << "nothing of a refused block is served";
}

TEST_F(TcpServerThreadTest, ReplacedScriptsAndShadersShowInTheNextFrames)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    frame();
    EXPECT_EQ(hosttest::read_middle_pixel(SIZE), GREEN);
    EXPECT_EQ(draw_scene_program(), RED);
    nettest::LogCapture log;
    const std::string blue_script =
        "gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\nprint(\"replaced frame\")";
    as_client([&] {
        Client client(port);
        ASSERT_TRUE(client.send_all("/script_update=" + std::to_string(frame_script_id) + "&" +
                                    blue_script));
        EXPECT_EQ(client.receive_exactly(1), "1");
        const std::string green = hosttest::solid_pixel_shader("0.0, 1.0, 0.0, 1.0");
        const std::string block = "/gpu_program_update_ps=" + std::to_string(program_id) + "&";
        EXPECT_EQ(last_exchange(client, block + green), "1OK");
    });
    // The received blocks are logged too: only the frame's print adds a line.
    const int printed_before = log.count("replaced frame");
    frame();
    EXPECT_EQ(hosttest::read_middle_pixel(SIZE), BLUE);
    EXPECT_EQ(log.count("replaced frame"), printed_before + 1);
    EXPECT_EQ(draw_scene_program(), GREEN);
}

TEST_F(TcpServerThreadTest, TheServerListensOnLoopbackUnlessAnAddressIsSet)
{
    struct Case {
        const char* setting;
        const char* reached;
        const char* refused;
    };
    const Case cases[] = {{"", "127.0.0.1", "127.0.0.2"}, {"127.0.0.2", "127.0.0.2", "127.0.0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        G.tcpip_server_address = c.setting;
        ASSERT_NO_FATAL_FAILURE(start_server());
        auto connects = [this](const char* address) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in server{};
            server.sin_family = AF_INET;
            server.sin_port = htons(port);
            inet_pton(AF_INET, address, &server.sin_addr);
            const bool connected =
                connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
            close(fd);
            return connected;
        };
        EXPECT_TRUE(connects(c.reached));
        EXPECT_FALSE(connects(c.refused));
        ASSERT_TRUE(StopTcpServerThread(WAIT_MS));
    }
}

// A connection whose dummy window waits for the video thread holds the server thread up while
// the stop is asked for from a thread that serves no tasks.
TEST_F(TcpServerThreadTest, AServerPastItsStopLimitIsLoggedAndLeftAlone)
{
    load_scene();
    ASSERT_NO_FATAL_FAILURE(start_server());
    nettest::LogCapture log;
    const int default_task_timeout = platform::task_timeout_ms();
    platform::set_task_timeout_ms(WAIT_MS);
    Client client(port);
    ASSERT_TRUE(client.send_all("/init"));
    ASSERT_EQ(client.receive_exactly(2), "OK");
    bool stopped = true;
    std::thread([&] { stopped = StopTcpServerThread(100); }).join();
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(G.thread_left_running);
    EXPECT_NE(G.tcp_server_thread, pthread_t{}) << "neither joined nor forgotten";
    EXPECT_EQ(log.count("The TCP server did not stop within 100 ms: its thread is left running."),
              1);

    // Served again, the window's work lets the thread end.
    EXPECT_TRUE(StopTcpServerThread(WAIT_MS));
    EXPECT_EQ(G.tcp_server_thread, pthread_t{});
    platform::set_task_timeout_ms(default_task_timeout);
}

// A server set to listen off the loopback says so once at start, on standard error: whoever
// reaches that address can run code as this user. On the loopback, or with an address it cannot
// use (it then stays on the loopback), it says nothing. 192.0.2.1 is no address of this
// machine: its server ends at once, after the warning.
TEST_F(TcpServerThreadTest, AnAddressOffTheLoopbackIsWarnedOfOnceOnStandardError)
{
    struct Case {
        const char* address;
        bool warned;
    };
    const Case cases[] = {{"", false},         {"127.0.0.1", false}, {"127.0.0.2", false},
                          {"localhost", false}, {"0.0.0.0", true},    {"192.0.2.1", true}};
    const std::string warning = "anyone who can reach that address can run code as this user.";
    G.tcp_server_port = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        G.tcpip_server_address = c.address;
        testing::internal::CaptureStderr();
        const bool started = StartTcpServerThread();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started);
        EXPECT_TRUE(StopTcpServerThread(WAIT_MS));
        size_t warnings = 0;
        for (size_t at = said.find(warning); at != std::string::npos;
             at = said.find(warning, at + 1))
            ++warnings;
        EXPECT_EQ(warnings, c.warned ? 1u : 0u) << said;
        if (c.warned) {
            EXPECT_NE(said.find(std::string("server listens on ") + c.address + ":"),
                      std::string::npos)
                << said;
        }
    }
}

// A listener of the test on every address at a port the system picks: no server of this
// machine can listen on that port, whatever its address.
class TakenPort {
public:
    TakenPort()
    {
        descriptor_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(descriptor_, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 &&
            listen(descriptor_, 1) == 0)
            nettest::bound_address(descriptor_, &port_);
    }
    ~TakenPort() { close(descriptor_); }
    TakenPort(const TakenPort&) = delete;
    TakenPort& operator=(const TakenPort&) = delete;

    unsigned short port() const { return port_; }

private:
    int descriptor_ = -1;
    unsigned short port_ = 0;
};

// A server that cannot take its port says so on standard error, naming the address and the
// port: the tools that connect there reach another program. The thread ends by itself.
TEST_F(TcpServerThreadTest, AServerThatCannotTakeItsPortSaysSoOnStandardError)
{
    TakenPort taken;
    ASSERT_NE(taken.port(), 0);
    G.tcp_server_port = taken.port();
    const std::string port = std::to_string(taken.port());
    struct Case {
        const char* setting;
        const char* named;
    };
    const Case cases[] = {{"", "127.0.0.1"}, {"127.0.0.2", "127.0.0.2"}, {"x", "127.0.0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        G.tcpip_server_address = c.setting;
        nettest::LogCapture log;
        testing::internal::CaptureStderr();
        const bool started = StartTcpServerThread();
        // The server's own line comes before the thread's: then waiting for the thread's end
        // waits for the thread's line.
        const bool refused = log.wait_for("VYK::TcpServer::run() - unable to create a TCP socket.");
        EXPECT_TRUE(StopTcpServerThread(WAIT_MS));
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started);
        EXPECT_TRUE(refused);
        const std::string line = std::string("zorvane: the live-update server cannot listen on ") +
                                 c.named + " port " + port + ": another program may be using";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_EQ(log.count(std::string("the live-update server cannot listen on ") + c.named +
                            " port " + port),
                  1);
    }
}

TEST_F(TcpServerThreadTest, AStopBeforeTheServerListensStillEndsTheThread)
{
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(StartTcpServerThread());
        ASSERT_TRUE(StopTcpServerThread(WAIT_MS));
        EXPECT_EQ(G.tcp_server.load(), nullptr);
        EXPECT_EQ(G.tcp_server_thread, pthread_t{});
    }
    EXPECT_TRUE(StopTcpServerThread(WAIT_MS)) << "nothing started: nothing to stop";
}

// ---- The program ----

const char* const PROGRAM_SCENE = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title="Served" width="64" height="64" />
  <script name="frame_script" run_mode="FRAME"><raw_data><![CDATA[
x = 1
  ]]></raw_data></script>
</zorvane>
)";

// The exit status of a program run whose client got a wrong answer.
constexpr int CHECK_FAILED = 42;
std::atomic<bool> g_answered_right{false};

// The program run's client: once the server listens on the port the system picked, it asks
// for the application's name, then ends the program as a user's signal would. A wrong answer
// goes to standard error, which the test shows with the run's status.
void AskOnceThenTerminate()
{
    unsigned short port = 0;
    nettest::wait_until(
        [&] {
            vyk::TcpServer* server = G.tcp_server;
            port = server ? server->get_port() : 0;
            return port != 0;
        },
        WAIT_MS / 1000);
    std::string reply = "<the server never listened>";
    if (port != 0) {
        Client client(port);
        reply = last_exchange(client, "/get_app_name");
    }
    g_answered_right = reply == "Zorvane|OKOK";
    if (!g_answered_right)
        fprintf(stderr, "the server answered \"%s\"\n", reply.c_str());
    kill(getpid(), SIGTERM);
}

// Runs zorvane_main with its server on a port the system picks, asked once and then ended by
// the client, and ends the child with the program's status, or CHECK_FAILED after a wrong
// answer.
[[noreturn]] void RunProgramWithServer(const apptest::AppFolder& folder, const std::string& scene)
{
    setenv("ZORVANE_APP_DIR", folder.path().c_str(), 1);
    // The program's log starts as in a process of its own, not as the one the tests before
    // left running (the program never stops its log).
    vyk::LogMgr::get()->stop();
    G.tcp_server_port = 0;
    std::thread(AskOnceThenTerminate).detach();
    std::string demofile = "/demofile=\"" + scene + "\"";
    char program[] = "zorvane";
    char no_check[] = "/no_online_check";
    char no_python[] = "/noload_plugin_python27";
    char server[] = "/start_tcpip_server";
    char trace_level[] = "/tl=4";
    char* argv[] = {program, no_check, no_python, server, trace_level, demofile.data(), nullptr};
    int status = zorvane_main(6, argv);
    if (status == 0 && !g_answered_right)
        status = CHECK_FAILED;
    std::fflush(nullptr);
    std::_Exit(status);
}

// The program in a child of the test, in a temporary application folder: its server answers
// a client, and a SIGTERM takes the server down with the program: stopped, joined, then the
// program's end. Its port is one the system picks, so another program on the tools' port
// neither stops the run nor answers in its place.
TEST(ZorvaneProgramTcpServer, TheProgramServesClientsAndStopsTheServerAtItsEnd)
{
    apptest::AppFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string scene = folder.write("scene.xml", PROGRAM_SCENE);
    EXPECT_EXIT(RunProgramWithServer(folder, scene), ::testing::ExitedWithCode(0), "");
    const std::string log = folder.log();
    const size_t stopping = log.find("Stopping the TCP server...");
    const size_t stopped = log.find("TCP server stopped.");
    const size_t killed = log.find("TCP server killed.");
    const size_t end = log.find("Exit from Zorvane.");
    EXPECT_NE(stopping, std::string::npos);
    EXPECT_LT(stopping, stopped);
    EXPECT_LT(stopped, killed);
    EXPECT_LT(killed, end);
    EXPECT_NE(end, std::string::npos);
    if (HasFailure())
        ADD_FAILURE() << "the program's log:\n" << log;
}

// The program's run with its server's port taken: it waits until its log says that the server
// could not listen, then ends the program as a user's signal would; the shutdown waits for the
// server thread, whose report follows that line.
[[noreturn]] void RunProgramOnATakenPort(const apptest::AppFolder& folder,
                                         const std::string& scene)
{
    setenv("ZORVANE_APP_DIR", folder.path().c_str(), 1);
    vyk::LogMgr::get()->stop();
    TakenPort taken;
    G.tcp_server_port = taken.port();
    std::thread([&folder] {
        nettest::wait_until(
            [&] {
                return folder.log().find("VYK::TcpServer::run() - unable to create a TCP socket.") !=
                       std::string::npos;
            },
            WAIT_MS / 1000);
        kill(getpid(), SIGTERM);
    }).detach();
    std::string demofile = "/demofile=\"" + scene + "\"";
    char program[] = "zorvane";
    char no_check[] = "/no_online_check";
    char no_python[] = "/noload_plugin_python27";
    char server[] = "/start_tcpip_server";
    char* argv[] = {program, no_check, no_python, server, demofile.data(), nullptr};
    const int status = zorvane_main(5, argv);
    std::fflush(nullptr);
    std::_Exit(status);
}

// Whether the run then goes on is the program's: the scene runs without the server, and the run
// ends with 0. Standard error names the address and the port that could not be taken.
TEST(ZorvaneProgramTcpServer, AProgramWhoseServerCannotTakeItsPortSaysSoAndRunsOn)
{
    apptest::AppFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string scene = folder.write("scene.xml", PROGRAM_SCENE);
    EXPECT_EXIT(RunProgramOnATakenPort(folder, scene), ::testing::ExitedWithCode(0),
                "zorvane: the live-update server cannot listen on 127\\.0\\.0\\.1 port [0-9]+");
    EXPECT_NE(folder.log().find("Exit from Zorvane."), std::string::npos) << folder.log();
}

}  // namespace
