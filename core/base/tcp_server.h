// A small TCP server frame: one listening port, an accept loop on the caller's thread, and
// the owner's procedure for each client, on the accepting thread or on a thread of its own.
// A connection from this machine is served only when the process at its other end runs as the
// program's own user (socket_owner.h); others are closed at once, with a logged warning that
// names their uid, in bounded form (tcp_server_refusals.h). A peer that the system's socket
// tables do not list counts as another machine's: so does a process in another network
// namespace of this machine, such as a container.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace vyk {

class SocketCore;
class TcpServer;
struct Socket;
enum class SocketOwnerLookup;

// What the system tells of the other end of an accepted connection.
struct TcpPeer {
    // Whether a socket of this machine's network namespace is that end, and who holds it.
    SocketOwnerLookup owner;
    // Its owner's uid, when `owner` is FOUND.
    unsigned uid;
    // Whether it came over the loopback; told only when `owner` is NOT_LISTED.
    bool on_loopback;
};
typedef TcpPeer (*TcpPeerLookup)(int descriptor);

// The system's answer for the connected socket `descriptor`.
TcpPeer look_up_tcp_peer(int descriptor);

constexpr int TCP_SERVER_MAX_CLIENTS = 128;
constexpr int TCP_SERVER_STOP_MESSAGE_SIZE = 128;

// Called by run with the start of a message: the bytes read, zero-terminated, and their count
// plus one.
typedef void (*TcpServerMessageProc)(SocketCore* core, Socket* client, unsigned char* message, int length,
                                     void* user_data);
// Called by run_v2 with a bare connection; the procedure owns the reading and the replies,
// and the frame kills the client socket when the procedure returns.
typedef void (*TcpServerConnectionProc)(SocketCore* core, Socket* client, void* client_record, void* user_data);

// One client connection; the connection procedure receives it and may set its done mark.
struct TcpServerClientRecord {
    TcpServer* server = nullptr;
    SocketCore* core = nullptr;
    Socket* listening_socket = nullptr;
    uint16_t port = 0;
    bool done = false;
    pthread_t thread{};
    Socket* client_socket = nullptr;
    TcpServerMessageProc message_proc = nullptr;
    TcpServerConnectionProc connection_proc = nullptr;
    void* user_data = nullptr;
    int32_t message_length = 0;
    unsigned char* message = nullptr;
};

void* tcp_server_client_thread_func(void* client_record);
void* tcp_server_client_thread_func_v2(void* client_record);

class TcpServer {
public:
    TcpServer();
    // Ends the client threads and the socket core, as stop does.
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    int getid() const;
    bool init();
    bool is_running() const;
    int run(unsigned short port);
    int run_v2(unsigned short port);
    bool cleanup_client_threads();
    bool stop();
    void set_client_proc(TcpServerMessageProc proc, void* user_data);
    void set_client_proc_v2(TcpServerConnectionProc proc, void* user_data);
    void threaded_client_callback(bool threaded);
    void set_stop_message(const char* text);
    const char* get_stop_message() const;
    bool send_stop_message();

    // The server listens on the loopback address unless its owner names another one here
    // (dotted IPv4); it applies to the runs that follow.
    bool set_bind_address(const char* address);
    // The port the running loop listens on (the one the system chose for port 0); 0 when idle.
    unsigned short get_port() const;
    // Whether the last run ended because it could not listen on its port.
    bool could_not_listen() const;

    // Seams for tests, set before a run: who is at the other end of a connection, and the clock
    // that spaces the refusals' lines in the log. Null restores the system's.
    void set_peer_lookup(TcpPeerLookup lookup);
    void set_refusal_clock(int64_t (*clock)());

private:
    struct Data;
    Data* d;

    friend void* tcp_server_client_thread_func(void* client_record);
    friend void* tcp_server_client_thread_func_v2(void* client_record);

    bool make_core();
    Socket* begin_loop(unsigned short port);
    void end_loop();
    bool admits(Socket* client);
    bool adopt_connection(Socket* client);
    Socket* next_connection(Socket* listening);
    void drop_connection();
    TcpServerClientRecord* make_record(unsigned short port, Socket* client);
    int read_message(Socket* client, unsigned char** message);
    bool serve_message(unsigned short port, Socket* client);
    void refuse(TcpServerClientRecord* record);
    bool hand_to_thread(TcpServerClientRecord* record, void* (*body)(void*));
    void reap_finished_clients();
    void client_finished(TcpServerClientRecord* record);
    bool is_stop_message(const unsigned char* message) const;
};

}  // namespace vyk
