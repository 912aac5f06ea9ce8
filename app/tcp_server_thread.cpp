// The live-update server: its thread, the start and stop that the program's start-up and
// shutdown call, each connection's loop with its block reading, and one handler per command.
#include "app/tcp_server_thread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "app/shader_checker.h"
#include "app/structures.h"
#include "core/base/log_safe_text.h"
#include "core/base/socket_core.h"
#include "core/base/tcp_server.h"
#include "host/base/live_edit_report.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_script.h"
#include "host/capi/capi_utils.h"
#include "host/core/app_engine.h"
#include "platform/platform_tasks.h"

namespace {

// One receive takes at most this much, as the tools expect of a block.
constexpr int RECEIVE_SIZE = 65534;
// A block is never larger than one live edit: a client must not make the server hold
// unbounded memory.
constexpr size_t BLOCK_LIMIT = qoz::LiveEditReport::BYTES_LIMIT;
// The system hands a write over in pieces, and the writer's next piece may come only once it is
// scheduled again: a block of this size that has stopped may be one whose writer is still
// sending. On a fresh loopback connection the first piece of a large write is half the peer's
// first window, 32,741 bytes, so the mark lies well below it; smaller writes arrive in one piece.
constexpr size_t LARGE_BLOCK = 16 * 1024;
// How long a large block waits for the rest of its write before it ends. A writer held back by
// a full receive window sends on only once it is scheduled again, which on a loaded machine
// took over a quarter of a second; the wait ends as soon as bytes or the connection's end come.
constexpr int LARGE_BLOCK_SETTLE_MS = 1000;
constexpr size_t NAME_SIZE = 128;

// ---- The thread's state shared with the shutdown ----

// Guards G.tcp_server while the shutdown sends it the stop message and while the server thread
// lets go of it, and the stop request itself: a stop that comes before the thread has made its
// server must still end the thread.
std::mutex g_server_lock;
bool g_stop_requested = false;
std::atomic<bool> g_thread_ended{false};

const char* app_name() { return G.app_name.c_str(); }

// The start of the program's lines on standard error, as a terminal program's.
constexpr const char* TERMINAL_PREFIX = "zorvane: ";

// ---- One connection ----

struct Client {
    vyk::SocketCore* core = nullptr;
    vyk::Socket* socket = nullptr;
    // The server's checker, shared by its connections; null for a server without one.
    ShaderChecker* checker = nullptr;
    // The OpenGL version this connection's checks compile for; 0 until "/init" or "/init_gl2".
    int check_gl_major = 0;
    int check_gl_minor = 0;
    bool stop = false;
};

bool starts_with(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool contains(const char* text, const char* part) { return strstr(text, part) != nullptr; }

// Sends the whole text: a large source may take more than one send. A peer that has gone
// away makes the send fail without a signal.
void reply(Client& client, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size()) {
        unsigned char* data =
            reinterpret_cast<unsigned char*>(const_cast<char*>(text.data() + sent));
        const int chunk = static_cast<int>(std::min<size_t>(text.size() - sent, 1 << 20));
        const int count = client.core->send_socket(client.socket, data, chunk);
        if (count <= 0)
            return;
        sent += static_cast<size_t>(count);
    }
}

// ---- Stages ----

struct StageSuffix {
    const char* suffix;
    qoz::GPU_SHADER_TYPE stage;
};

// In the order the suffixes are tested.
const StageSuffix STAGE_SUFFIXES[] = {
    {"vs", qoz::GPU_SHADER_TYPE_VERTEX},       {"ps", qoz::GPU_SHADER_TYPE_PIXEL},
    {"gs", qoz::GPU_SHADER_TYPE_GEOMETRY},     {"tcs", qoz::GPU_SHADER_TYPE_TESS_CONTROL},
    {"tes", qoz::GPU_SHADER_TYPE_TESS_EVAL},   {"cs", qoz::GPU_SHADER_TYPE_COMPUTE},
};

// The first stage whose full command text (`command` and the suffix) the test accepts; null
// when none does.
const StageSuffix* find_stage(const char* block, const char* command,
                              bool (*accepts)(const char*, const char*))
{
    for (const StageSuffix& entry : STAGE_SUFFIXES) {
        if (accepts(block, (std::string(command) + entry.suffix).c_str()))
            return &entry;
    }
    return nullptr;
}

// The integer that follows `prefix` at `at` (leading blanks allowed); false when the text there
// does not begin so or the number does not fit an int. No sscanf: a number out of range there
// is undefined.
bool read_int_after(const char* at, const std::string& prefix, long* value)
{
    if (!starts_with(at, prefix.c_str()))
        return false;
    const char* digits = at + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long number = strtol(digits, &end, 10);
    if (end == digits || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    *value = number;
    return true;
}

// The id right after the command text at `at` and its "="; 0 when it cannot be read.
int read_id(const char* at, const std::string& command)
{
    long id = 0;
    return read_int_after(at, command + "=", &id) ? static_cast<int>(id) : 0;
}

// The list index after the command text at `at` and a blank; -1 when it cannot be read.
long read_index(const char* at, const char* command)
{
    long index = -1;
    return read_int_after(at, command, &index) ? index : -1;
}

// Where a command found in the block stands: its argument follows it there, whatever other
// commands share the block. A payload command's argument is at the block's start instead.
const char* place_of(const char* block, const std::string& command)
{
    const char* at = strstr(block, command.c_str());
    return at ? at : block;
}

// ---- Payload commands: only at a block's start; the rest of the block is theirs ----

// "/MSG=" and at least one character: the text goes to the scripts' queue.
bool serve_message(Client&, const char* block)
{
    const char* text = block + strlen("/MSG=");
    if (!*text)
        return false;
    QOZ->tracef("TCP server (echo mode) received: %s",
                vyk::log_safe_text(text, strlen(text)).c_str());
    qoz_utils_network_messages_push(text);
    return true;
}

// Every check is answered: "ERROR" when none can run (before "/init" or "/init_gl2", or when
// no window to compile on could be made), "0_" for a stage none of the six.
bool TcpServer_gpu_program_check_shader(Client& client, const char* block)
{
    static const char* const COMMAND = "/gpu_program_check_";
    if (!client.check_gl_major || !client.checker) {
        if (!client.check_gl_major)
            QOZ->tracef_error("%s TCP server - a shader check came before /init or /init_gl2 on "
                              "its connection: answered ERROR.",
                              app_name());
        reply(client, "ERROR");
        return true;
    }
    const StageSuffix* stage = find_stage(block, COMMAND, starts_with);
    if (!stage) {
        reply(client, "0_");
        return true;
    }
    const size_t skipped = strlen(COMMAND) + strlen(stage->suffix) + 1;
    const char* source = strlen(block) >= skipped ? block + skipped : "";
    switch (client.checker->check(client.check_gl_major, client.check_gl_minor, stage->stage,
                                  source)) {
    case ShaderChecker::Verdict::COMPILES:
        reply(client, "1_");
        break;
    case ShaderChecker::Verdict::FAILS:
        reply(client, "0_");
        break;
    case ShaderChecker::Verdict::NOT_CHECKED:
        reply(client, "ERROR");
        break;
    }
    return true;
}

// Queued by program id, also for an id that no program has, as the tools expect.
bool TcpServer_gpu_program_update_shader(Client& client, const char* block)
{
    static const char* const COMMAND = "/gpu_program_update_";
    const StageSuffix* stage = find_stage(block, COMMAND, starts_with);
    const char* source = strchr(block, '&');
    if (!stage || !source) {
        reply(client, "0");
        return true;
    }
    ++source;
    const int id = read_id(block, std::string(COMMAND) + stage->suffix);
    const bool queued =
        QOZ->core3d_update_gpu_program_shader(id, nullptr, stage->stage, source, strlen(source));
    reply(client, queued ? "1" : "0");
    return true;
}

bool TcpServer_script_check(Client& client, const char* block)
{
    struct Language {
        const char* command;
        qoz::SCRIPT_LANGUAGE language;
    };
    static const Language LANGUAGES[] = {
        {"/script_check_lua=", qoz::SCRIPT_LANGUAGE_LUA},
        {"/script_check_python=", qoz::SCRIPT_LANGUAGE_PYTHON},
    };
    for (const Language& entry : LANGUAGES) {
        if (starts_with(block, entry.command)) {
            const char* source = block + strlen(entry.command);
            reply(client, QOZ_C_Script_IsValid(entry.language, source) ? "1_" : "0_");
            return true;
        }
    }
    reply(client, "0_");
    return true;
}

// Only a script the scene has is updated, keeping its own language and run mode. The source
// ends with a line end, added when it has none.
bool TcpServer_script_update(Client& client, const char* block)
{
    const char* code = strchr(block, '&');
    const int id = read_id(block, "/script_update");
    const bool known = QOZ_C_Script_GetProperties(id, nullptr, nullptr) == 1;
    if (!code || !known) {
        reply(client, "0");
        return true;
    }
    std::string source(code + 1);
    if (!source.empty() && source.back() != '\n')
        source += '\n';
    const bool queued = QOZ_C_Script_Update(id, source.c_str(),
                                            static_cast<qoz::SCRIPT_LANGUAGE>(0),
                                            static_cast<qoz::SCRIPT_RUN_MODE>(0)) == 1;
    reply(client, queued ? "1" : "0");
    return true;
}

struct PayloadCommand {
    const char* prefix;
    // False when the block is no such command after all.
    bool (*serve)(Client& client, const char* block);
};

const PayloadCommand PAYLOAD_COMMANDS[] = {
    {"/MSG=", serve_message},
    {"/gpu_program_check_", TcpServer_gpu_program_check_shader},
    {"/gpu_program_update_", TcpServer_gpu_program_update_shader},
    {"/script_check_", TcpServer_script_check},
    {"/script_update", TcpServer_script_update},
};

// ---- Commands found anywhere in the block ----

// The connection's checks compile for that version from now on; the first "/init" or
// "/init_gl2" of a connection is the one served. The answer comes first, then the connection
// waits for the shared window of its version to be there, as its checks will need it.
void serve_init(Client& client, int gl_major, int gl_minor, const char* command)
{
    QOZ->tracef_debug("%s TCP server client callback - %s received.", app_name(), command);
    reply(client, "OK");
    client.check_gl_major = gl_major;
    client.check_gl_minor = gl_minor;
    if (client.checker)
        client.checker->hold(gl_major, gl_minor);
}

void serve_init_gl2(Client& client, const char*)
{
    if (!client.check_gl_major)
        serve_init(client, 2, 1, "/init_gl2");
}

// "/init" is also found in every "/init_gl2" block, which the command before has served.
void serve_init_gl4(Client& client, const char* block)
{
    if (!client.check_gl_major && !contains(block, "/init_gl2"))
        serve_init(client, 4, 3, "/init");
}

void serve_stop(Client& client, const char*) { client.stop = true; }

void TcpServer_get_app_name(Client& client, const char*)
{
    reply(client, std::string(app_name()) + "|OK");
}

void TcpServer_get_app_version(Client& client, const char*)
{
    char text[64] = {};
    snprintf(text, sizeof text, "%d.%d.%d|OK", QOZ->getVersionMajor(), QOZ->getVersionMinor(),
             QOZ->getVersionPatch());
    reply(client, text);
}

void serve_count(Client& client, int (*count_of)(unsigned long*))
{
    unsigned long count = 0;
    if (!count_of(&count))
        count = 0;
    reply(client, std::to_string(count));
}

void TcpServer_get_num_gpu_programs(Client& client, const char*)
{
    serve_count(client, QOZ_C_GpuProgram_GetNumOf);
}

void TcpServer_scripts_get_num(Client& client, const char*)
{
    serve_count(client, QOZ_C_Script_GetNumOf);
}

void TcpServer_gpu_program_get_info_by_index(Client& client, const char* block)
{
    static const char* const COMMAND = "/gpu_program_get_info_by_index";
    const long index = read_index(place_of(block, COMMAND), COMMAND);
    int id = 0;
    char name[NAME_SIZE] = {};
    if (index >= 0) {
        QOZ_C_GpuProgram_GetName_ByIndex(static_cast<unsigned long>(index), name);
        QOZ_C_GpuProgram_GetId_ByIndex(static_cast<unsigned long>(index), &id);
    }
    reply(client, std::to_string(id) + "_" + name);
}

void TcpServer_script_get_info_by_index(Client& client, const char* block)
{
    static const char* const COMMAND = "/script_get_info_by_index";
    const long index = read_index(place_of(block, COMMAND), COMMAND);
    int id = 0;
    char name[NAME_SIZE] = {};
    qoz::SCRIPT_RUN_MODE run_mode = static_cast<qoz::SCRIPT_RUN_MODE>(1);
    qoz::SCRIPT_LANGUAGE language = qoz::SCRIPT_LANGUAGE_LUA;
    if (index >= 0 && QOZ_C_Script_GetId_ByIndex(static_cast<unsigned long>(index), &id)) {
        qoz_node_get_name_core3d(id, name);
        QOZ_C_Script_GetProperties(id, &run_mode, &language);
    }
    const bool known_language =
        language == qoz::SCRIPT_LANGUAGE_LUA || language == qoz::SCRIPT_LANGUAGE_PYTHON;
    const int language_code = known_language ? language : 0;
    reply(client, std::to_string(id) + "_" + std::to_string(language_code) + "_" + name);
}

// A source is sent whole, or "ERROR" when there is none.
void reply_source(Client& client, bool found, const std::string& source)
{
    reply(client, found && !source.empty() ? source : "ERROR");
}

void TcpServer_gpu_program_get_shader_code(Client& client, const char* block)
{
    static const char* const COMMAND = "/gpu_program_get_code_";
    const StageSuffix* stage = find_stage(block, COMMAND, contains);
    const std::string command = stage ? std::string(COMMAND) + stage->suffix : "";
    std::string source;
    const bool found = stage && qoz::capi::gpu_program_get_source_code(
                                    read_id(place_of(block, command), command), stage->stage,
                                    &source);
    reply_source(client, found, source);
}

void TcpServer_script_get_code(Client& client, const char* block)
{
    static const char* const COMMAND = "/script_get_code";
    std::string source;
    const bool found =
        qoz::capi::script_get_source_code(read_id(place_of(block, COMMAND), COMMAND), &source);
    reply_source(client, found, source);
}

struct Command {
    const char* text;
    void (*serve)(Client& client, const char* block);
    // Whether finding it keeps the block out of the echo log: the start commands and the
    // stops do not.
    bool keeps_out_of_echo_log;
};

// In the order they are tested and served, whatever their order in the block.
const Command COMMANDS[] = {
    {"/init_gl2", serve_init_gl2, false},
    {"/init", serve_init_gl4, false},
    {"/stop", serve_stop, false},
    {"STOP_VYK_TCP_SERVER", serve_stop, false},
    {"/get_app_name", TcpServer_get_app_name, true},
    {"/get_app_version", TcpServer_get_app_version, true},
    {"/gpu_programs_get_num", TcpServer_get_num_gpu_programs, true},
    {"/gpu_program_get_info_by_index", TcpServer_gpu_program_get_info_by_index, true},
    {"/gpu_program_get_code_", TcpServer_gpu_program_get_shader_code, true},
    {"/scripts_get_num", TcpServer_scripts_get_num, true},
    {"/script_get_info_by_index", TcpServer_script_get_info_by_index, true},
    {"/script_get_code", TcpServer_script_get_code, true},
};

void serve_block(Client& client, const char* block)
{
    QOZ->tracef_debug("TCP server client recv START");
    QOZ->tracef_debug("%s", vyk::log_safe_text(block, strlen(block)).c_str());
    QOZ->tracef_debug("TCP server client recv END");

    for (const PayloadCommand& command : PAYLOAD_COMMANDS) {
        if (starts_with(block, command.prefix) && command.serve(client, block))
            return;
    }
    bool found = false;
    for (const Command& command : COMMANDS) {
        if (!contains(block, command.text))
            continue;
        command.serve(client, block);
        found = found || command.keeps_out_of_echo_log;
        // Nothing after a stop is served.
        if (client.stop)
            return;
    }
    if (!found && *block)
        QOZ->tracef("%s TCP server (echo mode) received: %s", app_name(),
                    vyk::log_safe_text(block, strlen(block)).c_str());
}

// ---- Reading a block ----

struct Block {
    std::string bytes;
    bool too_large = false;
    // The peer closed the connection, before any byte of the block when `bytes` is empty.
    bool closed = false;
};

// Whether bytes (or the connection's end) arrive within `ms`.
bool more_arrives_within(Client& client, int ms)
{
    pollfd watched{client.socket->descriptor, POLLIN, 0};
    return poll(&watched, 1, ms) > 0;
}

// One receive, then more while bytes are already waiting. A small block never waits for the
// rest of a command: it is what has arrived, so an update that lacks its "&" is answered at
// once and the connection's next commands are served. A large block waits a moment for the
// rest of its write, so that an update written at once is queued whole or not at all: its
// answer is the one of the whole text.
Block read_block(Client& client)
{
    Block block;
    if (client.core->receive_socket_get_data_len(client.socket) < 1) {
        block.closed = true;
        return block;
    }
    std::string chunk(RECEIVE_SIZE, '\0');
    size_t received = 0;
    for (;;) {
        unsigned char* buffer = reinterpret_cast<unsigned char*>(&chunk[0]);
        const int count = client.core->receive_socket(client.socket, buffer, RECEIVE_SIZE);
        if (count < 1) {
            block.closed = true;
            return block;
        }
        received += static_cast<size_t>(count);
        if (!block.too_large && received > BLOCK_LIMIT) {
            // Drained from here on: nothing of it is served.
            block.too_large = true;
            block.bytes.clear();
        }
        if (!block.too_large)
            block.bytes.append(chunk, 0, static_cast<size_t>(count));
        if (client.core->receive_socket_get_pending_len(client.socket) > 0)
            continue;
        if (received < LARGE_BLOCK || !more_arrives_within(client, LARGE_BLOCK_SETTLE_MS))
            return block;
    }
}

// ---- The start-up's warning ----

// A server beyond the loopback admits whoever reaches it, and its commands install scripts that
// can run anything as this user: said once at start, on standard error, where the user who
// started the program looks, and in the log. An address that is not valid IPv4 leaves the
// server on the loopback (the server thread logs it).
void warn_of_open_address()
{
    const std::string& address = G.tcpip_server_address;
    in_addr parsed{};
    if (address.empty() || inet_pton(AF_INET, address.c_str(), &parsed) != 1 ||
        (ntohl(parsed.s_addr) >> 24) == 127)
        return;
    char text[256];
    snprintf(text, sizeof text,
             "the live-update server listens on %s: anyone who can reach that address can run "
             "code as this user.",
             address.c_str());
    fprintf(stderr, "%swarning: %s\n", TERMINAL_PREFIX, text);
    QOZ->tracef_warning("%s TCP server - %s", app_name(), text);
}

// A server that cannot take its port leaves the tools to whatever holds it, and the scene runs
// on without the server: the user who asked for it is told at once, on standard error.
void say_port_not_taken(const char* address, unsigned short port)
{
    char text[256];
    snprintf(text, sizeof text,
             "the live-update server cannot listen on %s port %u: another program may be using "
             "the port, and the tools that connect to it reach that program. The scene runs "
             "without the server.",
             address, static_cast<unsigned>(port));
    fprintf(stderr, "%s%s\n", TERMINAL_PREFIX, text);
    fflush(stderr);
    QOZ->tracef_error("%s TCP server - %s", app_name(), text);
}

}  // namespace

// ---- The command list ----

std::vector<const char*> TcpServerCommandTexts()
{
    std::vector<const char*> texts;
    for (const PayloadCommand& command : PAYLOAD_COMMANDS)
        texts.push_back(command.prefix);
    for (const Command& command : COMMANDS)
        texts.push_back(command.text);
    return texts;
}

std::vector<const char*> TcpServerStageSuffixes()
{
    std::vector<const char*> suffixes;
    for (const StageSuffix& entry : STAGE_SUFFIXES)
        suffixes.push_back(entry.suffix);
    return suffixes;
}

// ---- The connection's loop ----

void TcpServerClientCallback_v2(vyk::SocketCore* core, vyk::Socket* socket, void* client_record,
                                void* checker)
{
    if (!core || !socket)
        return;
    Client client;
    client.core = core;
    client.socket = socket;
    client.checker = static_cast<ShaderChecker*>(checker);
    while (!client.stop) {
        Block block = read_block(client);
        if (block.too_large) {
            QOZ->tracef_error("%s TCP server - a block over %zu bytes was refused.", app_name(),
                              BLOCK_LIMIT);
            reply(client, "ERROR");
        } else if (!block.bytes.empty()) {
            // Taken as text up to its first zero byte.
            serve_block(client, block.bytes.c_str());
        }
        if (block.closed)
            client.stop = true;
    }
    if (auto* record = static_cast<vyk::TcpServerClientRecord*>(client_record))
        record->done = true;
    // The last connection that checked destroys the shared windows before its closing answer.
    if (client.check_gl_major && client.checker)
        client.checker->let_go();
    reply(client, "OK");
}

// ---- The server thread ----

void* TcpServerThread(void*)
{
    QOZ->tracef_debug("Tcp server - starting server thread...");
    vyk::TcpServer* server = new vyk::TcpServer;
    std::string address = G.tcpip_server_address;
    if (!address.empty() && !server->set_bind_address(address.c_str())) {
        QOZ->tracef_error("Tcp server - invalid address %s: the server listens on 127.0.0.1.",
                          address.c_str());
        address.clear();
    }
    server->init();
    ShaderChecker* checker = new ShaderChecker;
    server->set_client_proc_v2(TcpServerClientCallback_v2, checker);
    server->threaded_client_callback(true);
    bool run = false;
    {
        std::lock_guard<std::mutex> guard(g_server_lock);
        if (!g_stop_requested) {
            G.tcp_server = server;
            run = true;
        }
    }
    if (run) {
        server->run_v2(G.tcp_server_port);
        if (server->could_not_listen())
            say_port_not_taken(address.empty() ? "127.0.0.1" : address.c_str(),
                               G.tcp_server_port);
    }
    server->stop();
    {
        // Once it is null here, the shutdown no longer reaches the server.
        std::lock_guard<std::mutex> guard(g_server_lock);
        G.tcp_server = nullptr;
    }
    delete server;
    // Every connection has ended, so no check is left to run.
    delete checker;
    QOZ->tracef_debug("Tcp server - exit from server thread.");
    g_thread_ended = true;
    platform::wake_task_waiters();
    return nullptr;
}

bool StartTcpServerThread()
{
    warn_of_open_address();
    {
        std::lock_guard<std::mutex> guard(g_server_lock);
        g_stop_requested = false;
    }
    g_thread_ended = false;
    if (pthread_create(&G.tcp_server_thread, nullptr, TcpServerThread, nullptr) != 0) {
        G.tcp_server_thread = pthread_t{};
        QOZ->tracef_error("%s - unable to start the TCP server thread.", app_name());
        return false;
    }
    return true;
}

bool StopTcpServerThread(int limit_ms)
{
    if (G.tcp_server_thread == pthread_t{})
        return true;
    bool was_running = false;
    {
        std::lock_guard<std::mutex> guard(g_server_lock);
        g_stop_requested = true;
        if (vyk::TcpServer* server = G.tcp_server) {
            was_running = true;
            QOZ->tracef_debug("Stopping the TCP server...");
            server->send_stop_message();
        }
    }
    // The last connection that checked shaders destroys the checker's windows through the main
    // thread's tasks.
    if (!platform::serve_tasks_until([] { return g_thread_ended.load(); }, limit_ms)) {
        QOZ->tracef_error("The TCP server did not stop within %d ms: its thread is left running.",
                          limit_ms);
        G.thread_left_running = true;
        return false;
    }
    if (was_running)
        QOZ->tracef_debug("TCP server stopped.");
    pthread_join(G.tcp_server_thread, nullptr);
    G.tcp_server_thread = pthread_t{};
    if (was_running)
        QOZ->tracef_debug("TCP server killed.");
    return true;
}
