// The engine's object layer over IPv4 BSD sockets: socket records and the stateless core
// that creates, binds, listens, accepts, connects, sends and receives.
#pragma once

#include <atomic>
#include <cstdint>

namespace vyk {

enum SOCKET_TYPE : int32_t {
    SOCKET_TYPE_STREAM = 1,
    SOCKET_TYPE_RAW = 2,
    SOCKET_TYPE_DATAGRAM = 3,
};

enum SOCKET_PROTOCOL : int32_t {
    SOCKET_PROTOCOL_TCP = 1,
    SOCKET_PROTOCOL_RAW_IP = 2,
    SOCKET_PROTOCOL_UDP = 3,
};

enum SOCKET_OPTION : int32_t {
    SOCKET_OPTION_REUSEADDR = 1,
    SOCKET_OPTION_TCPNODELAY = 2,
    SOCKET_OPTION_NONBLOCKING = 3,
    SOCKET_OPTION_BROADCAST = 4,
};

constexpr int SOCK_ADDR_HOST_NAME_SIZE = 128;

// One endpoint; the port is in host byte order.
struct SockAddr {
    uint16_t port = 0;
    char host_name[SOCK_ADDR_HOST_NAME_SIZE] = {};
};

// Descriptor -1 means none: 0 is a valid descriptor when standard input is closed.
constexpr int32_t SOCKET_NO_DESCRIPTOR = -1;

struct Socket {
    Socket();

    int32_t descriptor = SOCKET_NO_DESCRIPTOR;
    SOCKET_TYPE type = SOCKET_TYPE_STREAM;
    SOCKET_PROTOCOL protocol = SOCKET_PROTOCOL_TCP;
    SockAddr local_address;
    SockAddr second_address;
};

class SocketCore {
public:
    SocketCore();
    virtual ~SocketCore();
    SocketCore(const SocketCore&) = delete;
    SocketCore& operator=(const SocketCore&) = delete;

    virtual bool start();
    virtual bool stop();
    virtual Socket* create_socket(SOCKET_TYPE type, SOCKET_PROTOCOL protocol);
    virtual bool close_socket(Socket* socket);
    virtual bool shutdown_socket(Socket* socket);
    virtual bool kill_socket(Socket* socket);
    virtual bool bind_socket(Socket* socket, SockAddr* address);
    virtual bool listen_socket(Socket* socket, int backlog);
    virtual Socket* create_tcp_server_socket(unsigned short port);
    virtual Socket* create_udp_server_socket(unsigned short port);
    virtual Socket* accept_connection(Socket* listening);
    virtual bool connect_socket(Socket* socket, const char* host, unsigned short port);
    virtual bool connect_socket(Socket* socket, SockAddr* address);
    virtual bool close_connection(Socket* socket);
    virtual int send_socket(Socket* socket, unsigned char* data, int length);
    // Waits for data: at most 1,023 of the waiting bytes, 0 when the peer has closed.
    virtual int receive_socket_get_data_len(Socket* socket);
    // Does not wait: the bytes a receive would take at once; 0 when none are waiting or the
    // socket is gone.
    virtual int receive_socket_get_pending_len(Socket* socket);
    virtual int receive_socket(Socket* socket, unsigned char* buffer, int size);
    virtual int send_udp(Socket* socket, const char* host, unsigned short port, unsigned char* data,
                         int length);
    virtual int receive_udp(Socket* socket, SockAddr* from, unsigned char* buffer, int size);
    virtual void set_socket_option(Socket* socket, SOCKET_OPTION option);

    // Servers listen on the loopback address unless their owner names another one here
    // (dotted IPv4, "0.0.0.0" for every interface). An invalid address changes nothing.
    bool set_bind_address(const char* address);

private:
    bool started_ = false;
    std::atomic<uint32_t> bind_address_;  // network byte order
};

}  // namespace vyk
