// The TCP server frame and the live-update commands over real loopback connections: each
// input is one client's bytes, sent whole to the live-update server (the program's frame in
// its connection mode, with the program's connection procedure and a loaded scene), whose
// replies are read until it closes; and sent to a second server in the frame's message mode.
//
// Blocks holding "/init" are left out: they open a GL window through the main thread's task
// loop, which is not the input handling under test. Inputs that start with the frame's stop
// message are not sent to the message-mode server, which they would rightly stop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/structures.h"
#include "app/tcp_server_thread.h"
#include "core/base/tcp_server.h"
#include "fuzz/fuzz_support.h"
#include "host/capi/capi_lookup.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"

namespace {

const char* const SCENE = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title="Live updates" width="32" height="32" />
  <gpu_program name="colour_prog">
    <raw_data_vs><![CDATA[#version 330
void main() { gl_Position = vec4(0.0); }
]]></raw_data_vs>
    <raw_data_ps><![CDATA[#version 330
out vec4 colour;
void main() { colour = vec4(1.0); }
]]></raw_data_ps>
  </gpu_program>
  <script name="init_script" run_mode="INIT"><raw_data><![CDATA[
print("INIT ran")
  ]]></raw_data></script>
  <script name="frame_script" run_mode="FRAME"><raw_data><![CDATA[
x = 1
  ]]></raw_data></script>
</zorvane>
)";

const char* const STOP_MESSAGE = "STOP_VYK_TCP_SERVER";
constexpr int REPLY_WAIT_S = 20;

vyk::TcpServer* live_server = nullptr;
vyk::TcpServer* message_server = nullptr;

void ignore_message(vyk::SocketCore*, vyk::Socket*, unsigned char* message, int length, void*)
{
    // The frame promises a zero-terminated message of length - 1 bytes.
    if (message[length - 1] != 0)
        abort();
}

unsigned short start(vyk::TcpServer* server, bool connection_mode)
{
    server->init();
    std::thread([server, connection_mode] {
        if (connection_mode)
            server->run_v2(0);
        else
            server->run(0);
    }).detach();
    for (int i = 0; i < 10000 && server->get_port() == 0; ++i)
        usleep(1000);
    if (server->get_port() == 0)
        abort();
    return server->get_port();
}

unsigned short live_port = 0;
unsigned short message_port = 0;

// libFuzzer's timeout timer (SIGALRM, every half timeout) may land in a waiting call of this
// thread, which then fails with EINTR; the receive timeout keeps recv from restarting itself.
// Such a call is made again. A connect made again reports a connection made meanwhile as
// EISCONN.
bool interrupted() { return errno == EINTR; }

void connect_to(int socket_fd, const sockaddr_in& address)
{
    int result;
    do
        result = connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result != 0 && interrupted());
    if (result != 0 && errno != EISCONN) {
        perror("fuzz_tcp_server: connect");
        abort();
    }
}

// Sends the bytes, ends the sending side and reads everything until the server closes.
void exchange(unsigned short port, const uint8_t* data, size_t size)
{
    int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (socket_fd < 0)
        abort();
    timeval wait{REPLY_WAIT_S, 0};
    setsockopt(socket_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // The server closes first, so each connection leaves its pair of addresses waiting for
    // minutes: tens of thousands of connections from one address would run out of ports.
    // Each comes from the next address of the loopback network instead.
    static uint32_t next_source = 0;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(0x7f000002u + (next_source++ % 0xfffff0u));
    if (bind(socket_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        perror("fuzz_tcp_server: bind");
        abort();
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect_to(socket_fd, address);
    size_t sent = 0;
    while (sent < size) {
        ssize_t count = send(socket_fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (count < 0 && interrupted())
            continue;
        if (count <= 0)
            break;
        sent += static_cast<size_t>(count);
    }
    shutdown(socket_fd, SHUT_WR);
    char buffer[4096];
    for (;;) {
        // Acknowledged at once, so that the server's next small reply is not held back
        // waiting for a delayed acknowledgement.
        int on = 1;
        setsockopt(socket_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        ssize_t count = recv(socket_fd, buffer, sizeof buffer, 0);
        if (count < 0 && interrupted())
            continue;
        if (count == 0)
            break;
        // A server that neither answers nor closes is a hang: reported as a crash. A reset is
        // a close: the message-mode server drops a connection with bytes still unread.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            abort();
        if (count < 0)
            break;
    }
    close(socket_fd);
}

bool contains(const uint8_t* data, size_t size, const char* text)
{
    const size_t length = strlen(text);
    for (size_t i = 0; i + length <= size; ++i)
        if (memcmp(data + i, text, length) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    QOZ = new qoz::AppEngine;
    QOZ->setVersion(0, 22, 1, 0);
    QOZ->set_app_name("Zorvane");
    QOZ->set_xml_root_node_name("zorvane");
    QOZ->set_scripting_module_lib_prefix("kq_");
    if (!QOZ->init() || !QOZ->core3d_start() ||
        !QOZ->core3d_load_xml_scene_graph_from_memory(SCENE, strlen(SCENE), 32, 32))
        abort();
    live_server = new vyk::TcpServer;
    live_server->set_client_proc_v2(TcpServerClientCallback_v2, nullptr);
    live_server->threaded_client_callback(true);
    live_port = start(live_server, true);
    message_server = new vyk::TcpServer;
    message_server->set_client_proc(ignore_message, nullptr);
    message_server->threaded_client_callback(false);
    message_port = start(message_server, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (contains(data, size, "/init"))
        return -1;
    exchange(live_port, data, size);
    if (size < strlen(STOP_MESSAGE) || memcmp(data, STOP_MESSAGE, strlen(STOP_MESSAGE)) != 0)
        exchange(message_port, data, size);
    // What the render thread would take each frame: the queued shader updates and messages.
    qoz::Core3D* core = qoz::capi::core();
    core->cleanup_gpu_program_messages_list();
    core->network_messages_clear();
    return 0;
}
