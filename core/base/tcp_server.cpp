// The TCP server frame: its two accept loops, the client threads in their slots, and the
// stop request that another thread sends.
#include "core/base/tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/base/log_mgr.h"
#include "core/base/socket_core.h"
#include "core/base/socket_owner.h"
#include "core/base/tcp_server_refusals.h"
#include "core/base/thread_lock.h"
#include "core/base/utils.h"

namespace vyk {

namespace {

const char* const DEFAULT_STOP_MESSAGE = "STOP_VYK_TCP_SERVER";
const char* const DEFAULT_BIND_ADDRESS = "127.0.0.1";
constexpr int BIND_ADDRESS_SIZE = 128;

// Where a connection reaches a server bound to `bind_address`: that address itself, or the
// loopback when it is bound to every address. A name such as "localhost" could reach another
// program that listens on the loopback at the same port.
const char* reachable_address(const char* bind_address)
{
    in_addr parsed{};
    const bool any = inet_pton(AF_INET, bind_address, &parsed) == 1 && parsed.s_addr == htonl(INADDR_ANY);
    return any ? "127.0.0.1" : bind_address;
}

// A peer whose address cannot be read counts as one on the loopback: refused, rather than
// taken for another machine's.
bool is_loopback_peer(int descriptor)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return true;
    return peer.sin_family == AF_INET && (ntohl(peer.sin_addr.s_addr) >> 24) == 127;
}

void free_record(TcpServerClientRecord* record)
{
    delete[] record->message;
    delete record;
}

}  // namespace

TcpPeer look_up_tcp_peer(int descriptor)
{
    TcpPeer peer{SocketOwnerLookup::NOT_LISTED, 0, true};
    peer.owner = find_peer_owner(descriptor, &peer.uid);
    if (peer.owner == SocketOwnerLookup::NOT_LISTED)
        peer.on_loopback = is_loopback_peer(descriptor);
    return peer;
}

struct TcpServer::Data {
    // Under `lock`: the slots and their finished marks, the client socket of every record in
    // a slot, the listening socket and the connection the accepting thread is serving. The
    // accept loop, the client threads, send_stop_message and cleanup all reach them.
    ThreadLock lock;
    TcpServerClientRecord* slots[TCP_SERVER_MAX_CLIENTS] = {};
    bool finished[TCP_SERVER_MAX_CLIENTS] = {};
    Socket* listening = nullptr;
    Socket* current = nullptr;

    // Under `core_lock` wherever another thread may look: the owner's thread makes and
    // deletes the core, send_stop_message uses it from another thread.
    ThreadLock core_lock;
    SocketCore* core = nullptr;
    char bind_address[BIND_ADDRESS_SIZE] = {};

    // The accepting thread's alone.
    TcpPeerLookup peer_lookup = look_up_tcp_peer;
    TcpServerRefusals refusals;

    int32_t id = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> could_not_listen{false};
    std::atomic<bool> stop_requested{false};
    char stop_message[TCP_SERVER_STOP_MESSAGE_SIZE] = {};
    size_t stop_message_length = 0;
    TcpServerMessageProc message_proc = nullptr;
    TcpServerConnectionProc connection_proc = nullptr;
    void* user_data = nullptr;
    bool threaded = false;

    // Empties a socket field under `lock` and hands its socket over: once out of the field no
    // other thread shuts it down, so it may be killed without the lock.
    Socket* take(Socket*& field)
    {
        ThreadLockGuard guard(lock);
        Socket* taken = field;
        field = nullptr;
        return taken;
    }
};

TcpServer::TcpServer() : d(new Data)
{
    d->id = GenId();
    strcpy(d->stop_message, DEFAULT_STOP_MESSAGE);
    d->stop_message_length = strlen(DEFAULT_STOP_MESSAGE);
    strcpy(d->bind_address, DEFAULT_BIND_ADDRESS);
}

TcpServer::~TcpServer()
{
    // Client threads still running would outlive the slots and the core they use.
    stop();
    delete d;
}

int TcpServer::getid() const { return d->id; }

bool TcpServer::is_running() const { return d->running; }

bool TcpServer::init() { return make_core(); }

bool TcpServer::make_core()
{
    ThreadLockGuard guard(d->core_lock);
    if (d->core)
        return true;
    SocketCore* core = new (std::nothrow) SocketCore;
    if (core)
        core->set_bind_address(d->bind_address);
    if (!core || !core->start()) {
        LogMgr::get()->trace_error("VYK::TcpServer::run() - unable to start the socket core.");
        delete core;
        return false;
    }
    d->core = core;
    return true;
}

// ---- Settings ----

void TcpServer::set_client_proc(TcpServerMessageProc proc, void* user_data)
{
    d->message_proc = proc;
    d->user_data = user_data;
}

void TcpServer::set_client_proc_v2(TcpServerConnectionProc proc, void* user_data)
{
    d->connection_proc = proc;
    d->user_data = user_data;
}

void TcpServer::threaded_client_callback(bool threaded) { d->threaded = threaded; }

void TcpServer::set_stop_message(const char* text)
{
    if (!text)
        return;
    memset(d->stop_message, 0, sizeof d->stop_message);
    strncpy(d->stop_message, text, sizeof d->stop_message - 1);
    d->stop_message_length = strlen(d->stop_message);
    LogMgr::get()->tracef_debug("VYK::TcpServer::set_stop_message() - new stop message: %s - length=%d.",
                                d->stop_message, static_cast<int>(d->stop_message_length));
}

const char* TcpServer::get_stop_message() const { return d->stop_message; }

bool TcpServer::set_bind_address(const char* address)
{
    SocketCore validator;
    if (!validator.set_bind_address(address))
        return false;
    ThreadLockGuard guard(d->core_lock);
    snprintf(d->bind_address, sizeof d->bind_address, "%s", address);
    if (d->core)
        d->core->set_bind_address(d->bind_address);
    return true;
}

unsigned short TcpServer::get_port() const
{
    ThreadLockGuard guard(d->lock);
    return d->listening ? d->listening->local_address.port : 0;
}

bool TcpServer::could_not_listen() const { return d->could_not_listen; }

void TcpServer::set_peer_lookup(TcpPeerLookup lookup)
{
    d->peer_lookup = lookup ? lookup : look_up_tcp_peer;
}

void TcpServer::set_refusal_clock(int64_t (*clock)()) { d->refusals = TcpServerRefusals(clock); }

bool TcpServer::is_stop_message(const unsigned char* message) const
{
    return strncmp(reinterpret_cast<const char*>(message), d->stop_message, d->stop_message_length) == 0;
}

// ---- Start and end of a loop ----

// A stop that arrived before the loop listens is kept, so that it ends this loop at once
// instead of being lost while the owner waits for the loop to finish.
Socket* TcpServer::begin_loop(unsigned short port)
{
    d->running = false;
    d->could_not_listen = false;
    if (!make_core()) {
        d->could_not_listen = true;
        return nullptr;
    }
    Socket* listening = d->core->create_tcp_server_socket(port);
    if (!listening) {
        LogMgr::get()->trace_error("VYK::TcpServer::run() - unable to create a TCP socket.");
        d->could_not_listen = true;
        return nullptr;
    }
    // Running before the port shows: whoever sees the port finds the server running.
    d->running = true;
    {
        ThreadLockGuard guard(d->lock);
        d->listening = listening;
    }
    return listening;
}

// The port is released as soon as the loop ends, however it ended.
void TcpServer::end_loop()
{
    d->refusals.report_all();
    d->core->kill_socket(d->take(d->listening));
    d->running = false;
    d->stop_requested = false;
}

// ---- The connection served on the accepting thread ----

// send_stop_message shuts this connection down, so a loop waiting on a silent client ends;
// a stop requested before the connection is registered ends the loop instead.
bool TcpServer::adopt_connection(Socket* client)
{
    {
        ThreadLockGuard guard(d->lock);
        if (!d->stop_requested) {
            d->current = client;
            return true;
        }
    }
    d->core->kill_socket(client);
    return false;
}

// TCP carries no credential, and what a client sends may change what the program runs: a
// connection made on this machine is served only when its other end belongs to the program's
// own user. A peer that the socket tables of the server's network namespace do not list is on
// another machine, or in another network namespace of this one (a container), which the system
// cannot tell apart: both count as another machine's, which only a server set to listen beyond
// the loopback address meets, and are served, as its owner was warned at start. An unlisted
// peer on the loopback, where only this namespace's sockets can be, is refused.
bool TcpServer::admits(Socket* client)
{
    const TcpPeer peer = d->peer_lookup(client->descriptor);
    const unsigned own_uid = geteuid();
    switch (peer.owner) {
    case SocketOwnerLookup::FOUND:
        if (peer.uid == own_uid)
            return true;
        d->refusals.refused(TcpServerRefusals::Reason::OTHER_USER, peer.uid, own_uid);
        return false;
    case SocketOwnerLookup::NOT_HELD:
        d->refusals.refused(TcpServerRefusals::Reason::OWNER_GONE, 0, own_uid);
        return false;
    case SocketOwnerLookup::NOT_LISTED:
        break;
    }
    if (!peer.on_loopback)
        return true;
    d->refusals.refused(TcpServerRefusals::Reason::OWNER_UNLISTED, 0, own_uid);
    return false;
}

// The accept loops' wait: the next admitted connection, registered as the one being served;
// null once a stop is requested.
Socket* TcpServer::next_connection(Socket* listening)
{
    while (!d->stop_requested) {
        Socket* client = d->core->accept_connection(listening);
        const bool admitted = client && admits(client);
        d->refusals.report_due();
        if (client && !admitted) {
            d->core->kill_socket(client);
            continue;
        }
        if (client)
            return adopt_connection(client) ? client : nullptr;
    }
    return nullptr;
}

void TcpServer::drop_connection()
{
    d->core->kill_socket(d->take(d->current));
}

TcpServerClientRecord* TcpServer::make_record(unsigned short port, Socket* client)
{
    TcpServerClientRecord* record = new (std::nothrow) TcpServerClientRecord;
    if (!record)
        return nullptr;
    record->server = this;
    record->core = d->core;
    record->listening_socket = d->listening;
    record->port = port;
    record->client_socket = client;
    record->user_data = d->user_data;
    return record;
}

// A connection that gets no thread is closed with its record.
void TcpServer::refuse(TcpServerClientRecord* record)
{
    free_record(record);
    drop_connection();
}

// ---- Client threads and their slots ----

// Moves the current connection into a free slot and starts its thread. The thread is
// started under the lock, so its handle is in the record before anyone can take the record
// from its slot. On false the connection is still the current one, for the caller to close.
bool TcpServer::hand_to_thread(TcpServerClientRecord* record, void* (*body)(void*))
{
    reap_finished_clients();
    int slot = -1;
    bool started = false;
    {
        ThreadLockGuard guard(d->lock);
        for (int i = 0; i < TCP_SERVER_MAX_CLIENTS && slot < 0; ++i) {
            if (!d->slots[i])
                slot = i;
        }
        started = slot >= 0 && pthread_create(&record->thread, nullptr, body, record) == 0;
        if (started) {
            d->slots[slot] = record;
            d->finished[slot] = false;
            d->current = nullptr;
        }
    }
    if (slot < 0)
        LogMgr::get()->tracef_error(
            "VYK::TcpServer::run() - unable to handle new TCP connection: max client threads (%d) reached.",
            TCP_SERVER_MAX_CLIENTS);
    else if (!started)
        LogMgr::get()->trace_error("VYK::TcpServer::run() - unable to start a client thread.");
    return started;
}

// Frees the slots of clients whose threads have ended, so the server keeps taking new
// clients for as long as it runs, at most 128 at a time.
void TcpServer::reap_finished_clients()
{
    TcpServerClientRecord* ended[TCP_SERVER_MAX_CLIENTS];
    int count = 0;
    {
        ThreadLockGuard guard(d->lock);
        for (int i = 0; i < TCP_SERVER_MAX_CLIENTS; ++i) {
            if (d->slots[i] && d->finished[i]) {
                ended[count++] = d->slots[i];
                d->slots[i] = nullptr;
                d->finished[i] = false;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        pthread_join(ended[i]->thread, nullptr);
        free_record(ended[i]);
    }
}

// The client thread's last act. The socket leaves the record under the lock, so no other
// thread shuts it down after it is killed; the client sees the end only once the slot is
// marked free.
void TcpServer::client_finished(TcpServerClientRecord* record)
{
    Socket* client = nullptr;
    {
        ThreadLockGuard guard(d->lock);
        client = record->client_socket;
        record->client_socket = nullptr;
        for (int i = 0; i < TCP_SERVER_MAX_CLIENTS; ++i) {
            if (d->slots[i] == record)
                d->finished[i] = true;
        }
    }
    record->core->kill_socket(client);
}

void* tcp_server_client_thread_func(void* client_record)
{
    TcpServerClientRecord* record = static_cast<TcpServerClientRecord*>(client_record);
    if (record->message_proc)
        record->message_proc(record->core, record->client_socket, record->message, record->message_length,
                             record->user_data);
    delete[] record->message;
    record->message = nullptr;
    record->server->client_finished(record);
    return nullptr;
}

void* tcp_server_client_thread_func_v2(void* client_record)
{
    TcpServerClientRecord* record = static_cast<TcpServerClientRecord*>(client_record);
    if (record->connection_proc)
        record->connection_proc(record->core, record->client_socket, record, record->user_data);
    record->server->client_finished(record);
    return nullptr;
}

// ---- The accept loops ----

int TcpServer::run(unsigned short port)
{
    Socket* listening = begin_loop(port);
    if (!listening)
        return 0;
    int result = 0;
    while (Socket* client = next_connection(listening)) {
        if (serve_message(port, client)) {
            result = 1;
            break;
        }
    }
    end_loop();
    return result;
}

// The start of the waiting message, at most 1,023 bytes, zero-terminated in a buffer of its
// own; gives the count read. What the client sent beyond it stays in the connection.
int TcpServer::read_message(Socket* client, unsigned char** message)
{
    int waiting = d->core->receive_socket_get_data_len(client);
    if (waiting < 1)
        return 0;
    *message = new (std::nothrow) unsigned char[waiting + 1]();
    return *message ? d->core->receive_socket(client, *message, waiting) : 0;
}

// Serves the current connection of run; true when it carried the stop message.
bool TcpServer::serve_message(unsigned short port, Socket* client)
{
    unsigned char* message = nullptr;
    int count = read_message(client, &message);
    bool stop = count > 0 && is_stop_message(message);
    if (count < 1 || stop) {
        if (stop)
            LogMgr::get()->trace_debug("VYK::TcpServer::run() - received stop message. Exit from tcp svr loop.");
        delete[] message;
        drop_connection();
        return stop;
    }
    if (!d->threaded) {
        if (d->message_proc)
            d->message_proc(d->core, client, message, count + 1, d->user_data);
        delete[] message;
        drop_connection();
        return false;
    }
    TcpServerClientRecord* record = make_record(port, client);
    if (!record) {
        delete[] message;
        drop_connection();
        return false;
    }
    record->message_proc = d->message_proc;
    record->message = message;
    record->message_length = count + 1;
    if (!hand_to_thread(record, tcp_server_client_thread_func))
        refuse(record);
    return false;
}

int TcpServer::run_v2(unsigned short port)
{
    Socket* listening = begin_loop(port);
    if (!listening)
        return 0;
    while (Socket* client = next_connection(listening)) {
        TcpServerClientRecord* record = make_record(port, client);
        if (!record) {
            drop_connection();
            continue;
        }
        record->connection_proc = d->connection_proc;
        if (d->threaded) {
            if (!hand_to_thread(record, tcp_server_client_thread_func_v2))
                refuse(record);
            continue;
        }
        // Unthreaded, each connection is served here in turn, as run serves its messages.
        record->thread = pthread_self();
        if (record->connection_proc)
            record->connection_proc(d->core, client, record, d->user_data);
        free_record(record);
        drop_connection();
    }
    end_loop();
    return 0;
}

// ---- Ending ----

bool TcpServer::send_stop_message()
{
    ThreadLockGuard core_guard(d->core_lock);
    SocketCore* core = d->core;
    if (!core)
        return false;
    Socket* waker = core->create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP);
    if (!waker)
        return false;
    d->stop_requested = true;
    unsigned short port = 0;
    {
        // Ends the waiting receives of the connection procedures and of the accepting thread.
        ThreadLockGuard guard(d->lock);
        for (TcpServerClientRecord* record : d->slots) {
            if (record)
                core->shutdown_socket(record->client_socket);
        }
        core->shutdown_socket(d->current);
        if (d->listening)
            port = d->listening->local_address.port;
    }
    bool connected = port != 0 && core->connect_socket(waker, reachable_address(d->bind_address), port);
    core->kill_socket(waker);
    if (port != 0 && !connected) {
        // A listener the connection did not reach: a shutdown ends its accept.
        ThreadLockGuard guard(d->lock);
        core->shutdown_socket(d->listening);
    }
    return true;
}

bool TcpServer::cleanup_client_threads()
{
    {
        ThreadLockGuard core_guard(d->core_lock);
        if (!d->core)
            return false;
    }
    TcpServerClientRecord* records[TCP_SERVER_MAX_CLIENTS];
    int count = 0;
    {
        // Shut down, not killed: the procedure may still be reading, and its thread kills
        // the socket itself once it has returned.
        ThreadLockGuard guard(d->lock);
        for (int i = 0; i < TCP_SERVER_MAX_CLIENTS; ++i) {
            if (!d->slots[i])
                continue;
            d->core->shutdown_socket(d->slots[i]->client_socket);
            records[count++] = d->slots[i];
            d->slots[i] = nullptr;
            d->finished[i] = false;
        }
    }
    for (int i = 0; i < count; ++i) {
        pthread_join(records[i]->thread, nullptr);
        records[i]->core->kill_socket(records[i]->client_socket);
        free_record(records[i]);
    }
    return true;
}

bool TcpServer::stop()
{
    cleanup_client_threads();
    SocketCore* core = nullptr;
    {
        ThreadLockGuard guard(d->core_lock);
        core = d->core;
        d->core = nullptr;
    }
    if (core) {
        core->stop();
        delete core;
    }
    // A stop that came after the last loop ended has no loop left to end.
    d->stop_requested = false;
    return true;
}

}  // namespace vyk
