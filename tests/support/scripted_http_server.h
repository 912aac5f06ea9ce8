// A one-connection HTTP server on 127.0.0.1 for the tests of the program's HTTP clients: it
// takes the request (headers and the body their Content-Length announces), sends the scripted
// answer in pieces with a pause between them, and closes; or keeps the connection until the
// client gives up; or lingers a while in silence before it closes. Also sockets that refuse.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

// Bounds every wait of the fixtures; a correct run never comes near it.
const int kFixtureWaitMs = 20000;

// A socket bound to an ephemeral port of 127.0.0.1; listening when asked. Bound but not
// listening, it refuses connections.
inline int local_socket(bool listening, int* port)
{
    int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_fd < 0 || bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (listening && listen(socket_fd, 4) != 0) ||
        getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no local socket: " << errno;
        return -1;
    }
    *port = ntohs(address.sin_port);
    return socket_fd;
}

inline bool readable(int socket_fd, int wait_ms = kFixtureWaitMs)
{
    pollfd entry{socket_fd, POLLIN, 0};
    return poll(&entry, 1, wait_ms) > 0;
}

// Whether a connection waits in the listening socket's backlog now.
inline bool connection_waiting(int listening_fd)
{
    return readable(listening_fd, 0);
}

// The body length a request's headers announce; 0 without one.
inline size_t announced_body(const std::string& headers)
{
    const std::string name = "\r\nContent-Length: ";
    size_t at = headers.find(name);
    return at == std::string::npos ? 0 : std::strtoul(headers.c_str() + at + name.size(), nullptr, 10);
}

struct ServerScript {
    std::vector<std::string> pieces;
    // Between two pieces, so that each arrives on its own, as a slow server's would.
    int pause_ms = 50;
    // Keeps the connection after the answer until the client closes it.
    bool hold_open = false;
    // Waits this long after the answer before closing.
    int linger_ms = 0;
};

class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(ServerScript script) : script_(std::move(script))
    {
        listen_fd_ = local_socket(true, &port_);
        thread_ = std::thread([this] { serve(); });
    }
    explicit ScriptedHttpServer(std::vector<std::string> pieces, bool hold_open = false)
        : ScriptedHttpServer(ServerScript{std::move(pieces), 50, hold_open, 0})
    {
    }
    ~ScriptedHttpServer() { finish(); }

    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int port() const { return port_; }

    // The bytes the client sent, once the connection is over.
    const std::string& request()
    {
        finish();
        return request_;
    }

private:
    void finish()
    {
        if (thread_.joinable())
            thread_.join();
        if (listen_fd_ >= 0)
            close(listen_fd_);
        listen_fd_ = -1;
    }

    // Headers, then the announced body: a close with unread bytes would reset the connection
    // under the client's feet before it read the answer.
    void take_request(int client)
    {
        char chunk[4096];
        for (;;) {
            size_t end = request_.find("\r\n\r\n");
            if (end != std::string::npos &&
                request_.size() >= end + 4 + announced_body(request_.substr(0, end + 2)))
                return;
            if (!readable(client))
                return;
            ssize_t count = recv(client, chunk, sizeof chunk, 0);
            if (count <= 0)
                return;
            request_.append(chunk, static_cast<size_t>(count));
        }
    }

    void serve()
    {
        if (listen_fd_ < 0 || !readable(listen_fd_))
            return;
        int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        take_request(client);
        for (size_t i = 0; i < script_.pieces.size(); ++i) {
            if (i > 0)
                usleep(script_.pause_ms * 1000);
            send(client, script_.pieces[i].data(), script_.pieces[i].size(), MSG_NOSIGNAL);
        }
        if (script_.linger_ms > 0)
            usleep(script_.linger_ms * 1000);
        char chunk[1024];
        while (script_.hold_open && readable(client) && recv(client, chunk, sizeof chunk, 0) > 0) {
        }
        close(client);
    }

    ServerScript script_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

}  // namespace httptest
