// IPv4 sockets over the BSD interface; every step reports through the log manager.
#include "core/base/socket_core.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/base/log_mgr.h"
#include "core/base/log_safe_text.h"

namespace vyk {

namespace {

// One byte more than a peek may report, since the peek asks for this size less one.
constexpr int PEEK_BUFFER_SIZE = 1024;
// How many connections may wait to be accepted before the system starts turning new ones away.
constexpr int TCP_SERVER_BACKLOG = 10;

// Takes the first IPv4 address of a host name; false when the name does not resolve.
bool resolve_ipv4(const char* host, unsigned short port, int socket_type, sockaddr_in* out)
{
    addrinfo hints{};
    // Restricting the answer to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = socket_type;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    *out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // The lookup was given no service name, so the port has to be filled in here, in network byte
    // order: 8080 is 0x1F90 and is stored as the bytes 1F 90. The address was copied out above
    // because freeing the list ends its life.
    out->sin_port = htons(port);
    freeaddrinfo(found);
    return true;
}

// A value outside the enum falls back to a stream, as SOCKET_TYPE_STREAM itself does through the
// default.
int platform_type(SOCKET_TYPE type)
{
    switch (type) {
    case SOCKET_TYPE_RAW:
        return SOCK_RAW;
    case SOCKET_TYPE_DATAGRAM:
        return SOCK_DGRAM;
    default:
        return SOCK_STREAM;
    }
}

// The fallback is TCP, which matches the stream fallback of platform_type. The two are chosen
// separately, so a caller must pass a type and protocol that belong together or the system refuses
// the socket.
int platform_protocol(SOCKET_PROTOCOL protocol)
{
    switch (protocol) {
    case SOCKET_PROTOCOL_RAW_IP:
        return IPPROTO_RAW;
    case SOCKET_PROTOCOL_UDP:
        return IPPROTO_UDP;
    default:
        return IPPROTO_TCP;
    }
}

// Dereferences at once: callers test the record for null first.
bool has_descriptor(const Socket* socket) { return socket->descriptor >= 0; }

// The options that are a plain setsockopt of the integer 1, with the level their failure is
// reported at: a missing reuse or no-delay costs little, a missing broadcast breaks the sender.
struct IntegerOption {
    SOCKET_OPTION option;
    int level;
    int name;
    const char* label;
    LOG_LEVEL failure_level;
};

const IntegerOption INTEGER_OPTIONS[] = {
    {SOCKET_OPTION_REUSEADDR, SOL_SOCKET, SO_REUSEADDR, "SOCKET_OPTION_REUSEADDR", LOG_LEVEL_DEBUG},
    {SOCKET_OPTION_TCPNODELAY, IPPROTO_TCP, TCP_NODELAY, "SOCKET_OPTION_TCPNODELAY", LOG_LEVEL_DEBUG},
    {SOCKET_OPTION_BROADCAST, SOL_SOCKET, SO_BROADCAST, "SOCKET_OPTION_BROADCAST", LOG_LEVEL_ERROR},
};

}  // namespace

// The name takes 10 bytes with its terminator, well within the 128 of the field.
Socket::Socket() { strcpy(local_address.host_name, "localhost"); }

SocketCore::SocketCore() : bind_address_(htonl(INADDR_LOOPBACK)) {}

// Sockets are not tracked by the core, so destroying it closes none of them; each record stays
// with whoever received it. The qualified call names this class's stop because overrides of
// derived classes are out of reach in a destructor.
SocketCore::~SocketCore() { SocketCore::stop(); }

bool SocketCore::start()
{
    started_ = true;
    return true;
}

// Answers whether the core was running, so a second stop in a row gives false. Only the flag
// changes: open sockets keep working.
bool SocketCore::stop()
{
    bool was_started = started_;
    started_ = false;
    return was_started;
}

bool SocketCore::set_bind_address(const char* address)
{
    // Parsed into a local first, so a refused address leaves the current one in force. inet_pton
    // takes dotted IPv4 only; a host name such as "localhost" is refused.
    in_addr parsed{};
    if (!address || inet_pton(AF_INET, address, &parsed) != 1) {
        LogMgr::get()->tracef_error("VYK::SocketCore::set_bind_address() - invalid IPv4 address: %s.",
                                    address ? address : "(null)");
        return false;
    }
    // Already in network byte order, as bind_socket needs it. It is read at each bind, so sockets
    // bound earlier keep their old address.
    bind_address_ = parsed.s_addr;
    return true;
}

// ---- Creating and ending sockets ----

Socket* SocketCore::create_socket(SOCKET_TYPE type, SOCKET_PROTOCOL protocol)
{
    // Close-on-exec: programs started by the engine must not inherit a listening port.
    int descriptor = ::socket(AF_INET, platform_type(type) | SOCK_CLOEXEC, platform_protocol(protocol));
    if (descriptor < 0) {
        LogMgr::get()->trace_error("VYK::SocketCore::create_socket() - socket creation failed.");
        return nullptr;
    }
    // The record belongs to the caller from here on; kill_socket is the call that both closes the
    // descriptor and deletes the record.
    Socket* socket = new Socket;
    socket->descriptor = descriptor;
    socket->type = type;
    socket->protocol = protocol;
    LogMgr::get()->tracef_debug("VYK::SocketCore::create_socket() - socket %d: creation ok.", descriptor);
    return socket;
}

// Ends the descriptor but keeps the record, which the caller still has to delete. True also for a
// record that was already closed; only null gives false.
bool SocketCore::close_socket(Socket* socket)
{
    if (!socket)
        return false;
    if (has_descriptor(socket))
        ::close(socket->descriptor);
    // Cleared so that a second close does nothing. The system reuses descriptor numbers, and
    // closing an old one again could end an unrelated file or socket.
    socket->descriptor = SOCKET_NO_DESCRIPTOR;
    return true;
}

bool SocketCore::shutdown_socket(Socket* socket)
{
    if (!socket || !has_descriptor(socket))
        return false;
    ::shutdown(socket->descriptor, SHUT_RDWR);
    // The result of the system call is not passed on: true means a descriptor was there, not that
    // a connection was ended. The descriptor stays open until it is closed.
    return true;
}

bool SocketCore::kill_socket(Socket* socket)
{
    if (!socket)
        return false;
    // Shutdown has to come before the close, which clears the descriptor and would leave nothing
    // to shut down. After the delete below the caller's pointer is dangling.
    shutdown_socket(socket);
    close_socket(socket);
    socket->descriptor = SOCKET_NO_DESCRIPTOR;
    delete socket;
    return true;
}

bool SocketCore::close_connection(Socket* socket)
{
    if (!socket)
        return false;
    // Logged before the close because the descriptor number is gone from the record afterwards.
    LogMgr::get()->tracef_debug("VYK::SocketCore::close_connection() - socket %d closed ok.",
                                socket->descriptor);
    if (has_descriptor(socket))
        ::close(socket->descriptor);
    socket->descriptor = SOCKET_NO_DESCRIPTOR;
    return true;
}

// ---- Servers ----

bool SocketCore::bind_socket(Socket* socket, SockAddr* address)
{
    if (!socket || !address)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(address->port);
    // The interface comes from set_bind_address; of `address` only the port is used, and its host
    // name is ignored.
    local.sin_addr.s_addr = bind_address_;
    if (::bind(socket->descriptor, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        LogMgr::get()->tracef_error("VYK::SocketCore::bind_socket() - bind socket %d to port %d failed.",
                                    socket->descriptor, address->port);
        return false;
    }
    // Port 0 asks the system for a free port: keep the one it chose, so clients can be told.
    socklen_t length = sizeof local;
    // Asked for port 0, the system may pick 40001, say: `address` still holds 0, while
    // local_address.port becomes 40001. If the query fails, the requested port is recorded
    // instead.
    if (getsockname(socket->descriptor, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        socket->local_address.port = ntohs(local.sin_port);
    else
        socket->local_address.port = address->port;
    LogMgr::get()->tracef_debug("VYK::SocketCore::bind_socket() - bind socket %d to port %d ok.",
                                socket->descriptor, socket->local_address.port);
    return true;
}

bool SocketCore::listen_socket(Socket* socket, int backlog)
{
    if (!socket)
        return false;
    // The log lines take the port from local_address, which bind_socket fills in, so the bind
    // comes first.
    if (::listen(socket->descriptor, backlog) != 0) {
        LogMgr::get()->tracef_error("VYK::SocketCore::listen_socket() - listen on port %d failed.",
                                    socket->local_address.port);
        return false;
    }
    LogMgr::get()->tracef_debug("VYK::SocketCore::listen_socket() - listen on port %d ok.",
                                socket->local_address.port);
    return true;
}

Socket* SocketCore::create_tcp_server_socket(unsigned short port)
{
    Socket* socket = create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP);
    if (socket) {
        // Must precede the bind, where the system checks it. Without it, a restarted server can be
        // refused its port while connections of the previous run linger in TIME_WAIT. A failure
        // here is only logged, and the bind is still tried.
        set_socket_option(socket, SOCKET_OPTION_REUSEADDR);
        SockAddr address;
        address.port = port;
        if (bind_socket(socket, &address) && listen_socket(socket, TCP_SERVER_BACKLOG)) {
            LogMgr::get()->tracef_debug(
                "VYK::SocketCore::create_tcp_server_socket() - listening on port %d ok.",
                socket->local_address.port);
            return socket;
        }
        // Bind or listen failed: the record has not been handed out yet, so it is released here.
        kill_socket(socket);
    }
    LogMgr::get()->tracef_error(
        "VYK::SocketCore::create_tcp_server_socket() - create server socket on port [%d] failed.", port);
    return nullptr;
}

Socket* SocketCore::create_udp_server_socket(unsigned short port)
{
    // Datagrams have no connections, so binding is enough to receive and there is no listen step.
    Socket* socket = create_socket(SOCKET_TYPE_DATAGRAM, SOCKET_PROTOCOL_UDP);
    if (socket) {
        SockAddr address;
        address.port = port;
        if (bind_socket(socket, &address)) {
            LogMgr::get()->tracef_debug(
                "VYK::SocketCore::create_udp_server_socket() - bind server socket [%d] to port [%d] ok.",
                socket->descriptor, socket->local_address.port);
            return socket;
        }
        kill_socket(socket);
    }
    LogMgr::get()->tracef_error(
        "VYK::SocketCore::create_udp_server_socket() - create server socket on port [%d] failed.", port);
    return nullptr;
}

Socket* SocketCore::accept_connection(Socket* listening)
{
    if (!listening)
        return nullptr;
    // Waits for a client unless the listener is non-blocking; then having no client waiting takes
    // the same failure path, error line included. Close-on-exec is asked for again because an
    // accepted socket does not inherit it.
    int descriptor = ::accept4(listening->descriptor, nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor < 0) {
        LogMgr::get()->tracef_error("VYK::SocketCore::accept_connection() - accept client on port [%d] failed.",
                                    listening->local_address.port);
        return nullptr;
    }
    // A separate record that the caller must release; the listener stays open for further clients.
    // Its local_address keeps the defaults, port 0 included.
    Socket* socket = new Socket;
    socket->descriptor = descriptor;
    socket->type = listening->type;
    socket->protocol = listening->protocol;
    LogMgr::get()->tracef_debug(
        "VYK::SocketCore::accept_connection() - accept client socket %d on port %d ok.", descriptor,
        listening->local_address.port);
    return socket;
}

// ---- Streams ----

bool SocketCore::connect_socket(Socket* socket, const char* host, unsigned short port)
{
    if (!socket || !host)
        return false;
    sockaddr_in remote{};
    // The name lookup may block, and a name that does not resolve skips the connect. Both failures
    // give the same log line, and the socket stays open and owned by the caller.
    if (!resolve_ipv4(host, port, SOCK_STREAM, &remote) ||
        ::connect(socket->descriptor, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        LogMgr::get()->tracef_error(
            "VYK::SocketCore::connect_socket() - socket connection to server %s on port %d failed.", host, port);
        return false;
    }
    LogMgr::get()->tracef_debug("VYK::SocketCore::connect_socket() - socket connection to server %s on port %d ok.",
                                host, port);
    return true;
}

bool SocketCore::connect_socket(Socket* socket, SockAddr* address)
{
    if (!socket || !address)
        return false;
    return connect_socket(socket, address->host_name, address->port);
}

// MSG_NOSIGNAL: a peer that has gone away gives -1 here instead of ending the process.
int SocketCore::send_socket(Socket* socket, unsigned char* data, int length)
{
    if (!socket || !data || length <= 0)
        return 0;
    // May take fewer bytes than offered: if 600 of 1000 are accepted, the caller has to send the
    // remaining 400 itself. -1 means an error, while 0 comes from arguments refused above.
    return static_cast<int>(::send(socket->descriptor, data, static_cast<size_t>(length), MSG_NOSIGNAL));
}

int SocketCore::receive_socket_get_data_len(Socket* socket)
{
    if (!socket)
        return 0;
    unsigned char scratch[PEEK_BUFFER_SIZE] = {};
    // MSG_PEEK leaves the bytes queued, so a later receive still gets them. With 3000 bytes
    // waiting this answers 1023; on an error it answers -1.
    return static_cast<int>(::recv(socket->descriptor, scratch, PEEK_BUFFER_SIZE - 1, MSG_PEEK));
}

int SocketCore::receive_socket_get_pending_len(Socket* socket)
{
    if (!socket)
        return 0;
    int pending = 0;
    return ::ioctl(socket->descriptor, FIONREAD, &pending) == 0 ? pending : 0;
}

int SocketCore::receive_socket(Socket* socket, unsigned char* buffer, int size)
{
    if (!socket || !buffer || size <= 0)
        return 0;
    // 0 means the peer has closed, or that the arguments were refused above; -1 is an error, which
    // includes having no data on a non-blocking socket.
    int count = static_cast<int>(::recv(socket->descriptor, buffer, static_cast<size_t>(size), 0));
    if (count > 0) {
        // The bytes come from the peer: escaped, so they can neither forge a line of the log
        // nor drive the terminal of whoever reads it.
        LogMgr::get()->tracef_debug(
            "VYK::SocketCore::receive_socket() - received %d bytes on socket %d - buffer: %s", count,
            socket->descriptor,
            log_safe_text(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count)).c_str());
    }
    return count;
}

// ---- Datagrams ----

int SocketCore::send_udp(Socket* socket, const char* host, unsigned short port, unsigned char* data, int length)
{
    if (!socket || !host || !data || length <= 0)
        return 0;
    sockaddr_in remote{};
    // The host is resolved anew for each datagram, so a name rather than a dotted address can cost
    // a lookup per call. An unresolved host gives 0, a failed send -1.
    if (!resolve_ipv4(host, port, SOCK_DGRAM, &remote))
        return 0;
    int count = static_cast<int>(::sendto(socket->descriptor, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                          reinterpret_cast<sockaddr*>(&remote), sizeof remote));
    LogMgr::get()->tracef_debug("VYK::SocketCore::send_udp() - sent %d bytes on socket %d.", count,
                                socket->descriptor);
    return count;
}

int SocketCore::receive_udp(Socket* socket, SockAddr* from, unsigned char* buffer, int size)
{
    if (!socket || !buffer || size <= 0)
        return 0;
    sockaddr_in sender{};
    socklen_t sender_length = sizeof sender;
    // Takes one datagram per call; whatever does not fit in `size` bytes is discarded by the
    // system, not kept for the next call.
    int count = static_cast<int>(::recvfrom(socket->descriptor, buffer, static_cast<size_t>(size), 0,
                                            reinterpret_cast<sockaddr*>(&sender), &sender_length));
    // The sender's address is optional: a null `from` still receives the data.
    if (!from) {
        LogMgr::get()->tracef_debug("VYK::SocketCore::receive_udp() - socket %d - received %d bytes.",
                                    socket->descriptor, count);
        return count;
    }
    memset(from->host_name, 0, sizeof from->host_name);
    inet_ntop(AF_INET, &sender.sin_addr, from->host_name, sizeof from->host_name - 1);
    from->port = ntohs(sender.sin_port);
    LogMgr::get()->tracef_debug("VYK::SocketCore::receive_udp() - socket %d - received %d bytes from %s.",
                                socket->descriptor, count, from->host_name);
    return count;
}

// ---- Options ----

void SocketCore::set_socket_option(Socket* socket, SOCKET_OPTION option)
{
    if (!socket)
        return;
    const int on = 1;
    if (option == SOCKET_OPTION_NONBLOCKING) {
        // Non-blocking mode is a file status flag rather than a socket option, so it cannot be a
        // row of the table. Afterwards calls that would wait return -1 instead.
        fcntl(socket->descriptor, F_SETFL, O_NONBLOCK);
        return;
    }
    for (const IntegerOption& entry : INTEGER_OPTIONS) {
        if (entry.option != option)
            continue;
        // The caller gets no result; a failure shows only in the log, at the level the table
        // gives.
        if (setsockopt(socket->descriptor, entry.level, entry.name, &on, sizeof on) != 0) {
            char text[256];
            snprintf(text, sizeof text, "VYK::SocketCore::set_socket_option() - socket %d - unable to set socket option %s.",
                     socket->descriptor, entry.label);
            if (entry.failure_level == LOG_LEVEL_ERROR)
                LogMgr::get()->trace_error(text);
            else
                LogMgr::get()->trace_debug(text);
        }
        return;
    }
    // Reached only when no row matched, since a known option returns from the loop whether or not
    // it could be set.
    LogMgr::get()->tracef_error("VYK::SocketCore::set_socket_option() - socket %d - unknown option (%d).",
                                socket->descriptor, static_cast<int>(option));
}

}  // namespace vyk
