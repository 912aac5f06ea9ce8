// Helpers of the socket and server tests: plain POSIX clients whose every wait is bounded,
// a collector of log messages, bounded waits and threads that must end in time.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"

namespace nettest {

// Generous: the tests run on loaded machines and under sanitizers; a wait only ends early.
constexpr int WAIT_SECONDS = 20;

inline void set_timeouts(int descriptor, int seconds = WAIT_SECONDS)
{
    timeval limit{seconds, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

inline bool wait_until(const std::function<bool()>& condition, int seconds = WAIT_SECONDS)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The address a descriptor is bound to, as "a.b.c.d" and port.
inline std::string bound_address(int descriptor, unsigned short* port = nullptr)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return "";
    if (port)
        *port = ntohs(local.sin_port);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    return text;
}

inline int count_open_descriptors()
{
    int count = 0;
    for (int fd = 0; fd < 4096; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            ++count;
    }
    return count;
}

// A client on 127.0.0.1 written without the code under test.
class Client {
public:
    explicit Client(unsigned short port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        set_timeouts(fd_);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
        // With nothing listening yet, the system may pick the server's own port as this
        // socket's and connect it to itself: it would echo what is sent, and its orderly close
        // would keep the port from the server for a minute. It is reset and counts as refused.
        unsigned short local_port = 0;
        if (connected_ && !bound_address(fd_, &local_port).empty() && local_port == port) {
            linger reset{1, 0};
            setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            close();
            connected_ = false;
        }
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    int descriptor() const { return fd_; }

    bool send_all(const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t count = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            sent += static_cast<size_t>(count);
        }
        return true;
    }

    // Everything until the server closes; `closed` tells whether it did before the timeout.
    std::string receive_until_closed(bool* closed = nullptr)
    {
        std::string data;
        char buffer[4096];
        for (;;) {
            ssize_t count = recv(fd_, buffer, sizeof buffer, 0);
            if (count > 0) {
                data.append(buffer, static_cast<size_t>(count));
                continue;
            }
            if (closed)
                *closed = count == 0 || errno == ECONNRESET;
            return data;
        }
    }

    std::string receive_some(size_t at_most)
    {
        std::string data(at_most, '\0');
        ssize_t count = recv(fd_, &data[0], at_most, 0);
        data.resize(count > 0 ? static_cast<size_t>(count) : 0);
        return data;
    }

    // Exactly `size` bytes, or what came before the wait ended.
    std::string receive_exactly(size_t size)
    {
        std::string data;
        while (data.size() < size) {
            std::string some = receive_some(size - data.size());
            if (some.empty())
                break;
            data += some;
        }
        return data;
    }

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Collects the messages of the default log, debug ones included.
class LogCapture {
public:
    LogCapture()
    {
        vyk::LogMgr::get()->start(nullptr, true);
        log_ = vyk::LogMgr::get()->get_default_log();
        log_->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
        log_->set_trace_callback(&LogCapture::collect, this);
    }
    ~LogCapture() { log_->set_trace_callback(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(const std::string& text) const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        int found = 0;
        for (const std::string& message : messages_)
            found += message.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return messages_;
    }
    bool wait_for(const std::string& text) const
    {
        return wait_until([&] { return contains(text); });
    }

private:
    static void collect(const char* text, void* self)
    {
        LogCapture* capture = static_cast<LogCapture*>(self);
        std::lock_guard<std::mutex> guard(capture->mutex_);
        capture->messages_.push_back(text);
    }

    vyk::Log* log_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

// A thread that must end within the bound: when it does not, the test fails and the process
// ends, rather than hang on a join.
class BoundedThread {
public:
    explicit BoundedThread(std::function<void()> body)
        : thread_([this, body] {
              body();
              done_ = true;
          })
    {
    }
    ~BoundedThread() { join(); }
    BoundedThread(const BoundedThread&) = delete;
    BoundedThread& operator=(const BoundedThread&) = delete;

    bool done() const { return done_; }

    void join()
    {
        if (!thread_.joinable())
            return;
        if (!wait_until([this] { return done_.load(); })) {
            ADD_FAILURE() << "a thread did not end within " << WAIT_SECONDS << " s";
            fflush(stdout);
            std::_Exit(1);
        }
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace nettest
