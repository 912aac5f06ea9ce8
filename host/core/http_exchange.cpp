// The bounded HTTP exchange; see http_exchange.h.
#include "host/core/http_exchange.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace qoz {

namespace {

using Clock = std::chrono::steady_clock;

int milliseconds_left(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// True once the socket is ready for the events (or has an error the next call reports);
// false when the deadline passes first.
bool wait_for(int socket_fd, short events, Clock::time_point deadline)
{
    for (;;) {
        int left = milliseconds_left(deadline);
        if (left == 0)
            return false;
        pollfd entry{socket_fd, events, 0};
        int ready = poll(&entry, 1, left);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// ---- Name lookup ----

// What the resolving thread hands back; shared, so that a lookup left behind at the deadline
// still has somewhere to write.
struct Lookup {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool found = false;
    sockaddr_in address{};
};

void look_up(const std::shared_ptr<Lookup>& lookup, const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    bool found = getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0 &&
                 list != nullptr && list->ai_addrlen >= sizeof(sockaddr_in);
    std::lock_guard<std::mutex> guard(lookup->lock);
    if (found)
        std::memcpy(&lookup->address, list->ai_addr, sizeof(sockaddr_in));
    if (list)
        freeaddrinfo(list);
    lookup->found = found;
    lookup->done = true;
    lookup->finished.notify_one();
}

// getaddrinfo has no time limit of its own, so it runs on a thread of its own. A lookup that
// outlasts the deadline is left to finish there, detached, holding only its share of the result.
bool resolve(const std::string& host, int port, Clock::time_point deadline, sockaddr_in* address)
{
    auto lookup = std::make_shared<Lookup>();
    std::thread resolver;
    try {
        resolver = std::thread(look_up, lookup, host, port);
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock<std::mutex> guard(lookup->lock);
    bool done = lookup->finished.wait_until(guard, deadline, [&] { return lookup->done; });
    bool found = done && lookup->found;
    if (found)
        *address = lookup->address;
    guard.unlock();
    if (done)
        resolver.join();
    else
        resolver.detach();
    return found;
}

// ---- Connection, request, answer ----

// A connected socket, or -1 when the connection is refused or not made before the deadline.
int connect_before(const sockaddr_in& address, Clock::time_point deadline)
{
    int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_fd < 0)
        return -1;
    const sockaddr* target = reinterpret_cast<const sockaddr*>(&address);
    if (connect(socket_fd, target, sizeof address) == 0)
        return socket_fd;
    int error = errno;
    if (error == EINPROGRESS && wait_for(socket_fd, POLLOUT, deadline)) {
        socklen_t length = sizeof error;
        if (getsockopt(socket_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
    }
    if (error == 0)
        return socket_fd;
    close(socket_fd);
    return -1;
}

// A short send is not the end of the request: the rest follows as the socket takes it.
bool send_before(int socket_fd, const std::string& text, Clock::time_point deadline)
{
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t count = send(socket_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        bool full = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (full && !wait_for(socket_fd, POLLOUT, deadline))
            return false;
        if (!full && !(count < 0 && errno == EINTR))
            return false;
    }
    return true;
}

bool answer_is_over(const HttpExchange& exchange, const std::string& answer)
{
    return answer.size() >= exchange.answer_limit || http_answer_complete(answer) ||
           (exchange.enough && exchange.enough(answer));
}

// Every piece as it comes, so that an answer written in several sends is read whole.
std::string read_answer(int socket_fd, const HttpExchange& exchange, Clock::time_point deadline)
{
    std::string answer;
    char chunk[4096];
    while (!answer_is_over(exchange, answer)) {
        if (!wait_for(socket_fd, POLLIN, deadline))
            break;
        size_t room = std::min(sizeof chunk, exchange.answer_limit - answer.size());
        ssize_t count = recv(socket_fd, chunk, room, 0);
        if (count > 0)
            answer.append(chunk, static_cast<size_t>(count));
        else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
    }
    return answer;
}

// ---- Headers ----

const char kHeadersEnd[] = "\r\n\r\n";

// The length that a Content-Length header of the headers announces, or -1 when none is there
// or its value is not a plain number. Lengths beyond any answer's limit read as that limit.
long long announced_length(const std::string& headers)
{
    const std::string name = "content-length:";
    size_t line = 0;
    while (line < headers.size()) {
        size_t end = headers.find("\r\n", line);
        if (end == std::string::npos)
            end = headers.size();
        if (end - line > name.size() &&
            std::equal(name.begin(), name.end(), headers.begin() + line, [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            })) {
            size_t at = line + name.size();
            while (at < end && (headers[at] == ' ' || headers[at] == '\t'))
                ++at;
            long long length = 0;
            size_t digits = 0;
            for (; at < end && std::isdigit(static_cast<unsigned char>(headers[at])); ++at) {
                length = std::min(length * 10 + (headers[at] - '0'), 1LL << 40);
                ++digits;
            }
            while (at < end && (headers[at] == ' ' || headers[at] == '\t'))
                ++at;
            return digits > 0 && at == end ? length : -1;
        }
        line = end + 2;
    }
    return -1;
}

}  // namespace

bool http_answer_complete(const std::string& answer)
{
    size_t end = answer.find(kHeadersEnd);
    if (end == std::string::npos)
        return false;
    long long length = announced_length(answer.substr(0, end));
    return length >= 0 &&
           answer.size() - (end + sizeof kHeadersEnd - 1) >= static_cast<unsigned long long>(length);
}

std::string http_answer_body(const std::string& answer)
{
    size_t end = answer.find(kHeadersEnd);
    if (end == std::string::npos)
        return std::string();
    std::string body = answer.substr(end + sizeof kHeadersEnd - 1);
    long long length = announced_length(answer.substr(0, end));
    if (length >= 0 && body.size() > static_cast<unsigned long long>(length))
        body.resize(static_cast<size_t>(length));
    return body;
}

HttpOutcome http_exchange(const HttpExchange& exchange, std::string* answer)
{
    answer->clear();
    if (exchange.host.empty() || exchange.port <= 0 || exchange.port > 65535)
        return HttpOutcome::NotFound;
    Clock::time_point deadline = Clock::now() + exchange.time_limit;
    sockaddr_in address{};
    if (!resolve(exchange.host, exchange.port, deadline, &address))
        return HttpOutcome::NotFound;
    int socket_fd = connect_before(address, deadline);
    if (socket_fd < 0)
        return HttpOutcome::NotConnected;
    HttpOutcome outcome = HttpOutcome::NotSent;
    if (send_before(socket_fd, exchange.request, deadline)) {
        *answer = read_answer(socket_fd, exchange, deadline);
        outcome = HttpOutcome::Answered;
    }
    close(socket_fd);
    return outcome;
}

}  // namespace qoz
