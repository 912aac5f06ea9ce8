// The host program's small services; see utils.h.
#include "app/utils.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "app/structures.h"
#include "core/foundation/utils.h"
#include "host/core/utils.h"

// ---- Decimal integers ----

bool ParseDecimalInt(const char* text, int* value)
{
    if (!text)
        return false;
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    if (number > INT_MAX)
        number = INT_MAX;
    if (number < INT_MIN)
        number = INT_MIN;
    *value = static_cast<int>(number);
    return true;
}

// ---- Benchmark score file ----

namespace {

const char kScoreFileName[] = "_zorvane_scores.csv";
const char kScoreHeader[] =
    "DemoName,Platform,Renderer,ApiVersion,Width,Height,Fullscreen,AntiAliasing,Duration,"
    "MaxGpuTemp,Score,AvgFPS,MinFPS,MaxFPS\n";

// A text that would split the column or the line is quoted, its quotes doubled; any other
// stays as it is, so the file reads as it always has.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Truncated toward zero; a rate that no int holds (not a number, out of range) reads 0.
int fps_column(float fps)
{
    if (!std::isfinite(fps) || std::fabs(fps) >= 2147483648.0f)
        return 0;
    return static_cast<int>(fps);
}

std::string score_line()
{
    const std::string texts[] = {G.benchmark_demo_name, G.platform_name, G.benchmark_renderer,
                                 G.benchmark_api_version};
    std::string line;
    for (const std::string& text : texts)
        line += csv_field(text) + ",";
    const int numbers[] = {G.window_width, G.window_height};
    for (int number : numbers)
        line += std::to_string(number) + ",";
    line += G.fullscreen ? "YES," : "NO,";
    line += csv_field(G.msaa) + ",";
    // MaxGpuTemp stays 0: no GPU temperature is recorded during a run.
    const int rest[] = {G.benchmark_duration_ms, 0, G.benchmark_score, fps_column(G.fps_avg),
                        fps_column(G.fps_min), fps_column(G.fps_max)};
    for (int number : rest)
        line += std::to_string(number) + ",";
    line.back() = '\n';
    return line;
}

}  // namespace

bool Log_Score()
{
    std::string path = G.app_bundle_folder + "/" + kScoreFileName;
    // Only a missing file is new: one that exists but is empty gets no header.
    FILE* probe = std::fopen(path.c_str(), "r");
    bool is_new = probe == nullptr;
    if (probe)
        std::fclose(probe);
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    std::string text = is_new ? kScoreHeader : "";
    text += score_line();
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

namespace {

// ---- Online version check ----

// This program's version, sent with the request and compared with the server's.
const int kOwnVersion[4] = {0, 22, 1, 0};
// Resolving, connecting and reading share this one limit, so an offline machine or a silent
// server neither holds up the program's exit (which joins the thread) nor waits forever.
const std::chrono::seconds kCheckTimeLimit(3);
const size_t kAnswerLimit = 65536;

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

// Once a "]" follows the first "[", more of the answer cannot change what is read from it,
// so a server that keeps the connection open is not waited for.
bool holds_whole_version(const std::string& answer)
{
    size_t open = answer.find('[');
    return open != std::string::npos && answer.find(']', open) != std::string::npos;
}

// The answer as far as it arrived: all of it when the server closed the connection, or what
// came before the deadline or the size limit.
std::string read_answer(int socket_fd, Clock::time_point deadline)
{
    std::string answer;
    char chunk[4096];
    while (answer.size() < kAnswerLimit && !holds_whole_version(answer)) {
        if (!wait_for(socket_fd, POLLIN, deadline))
            break;
        size_t room = std::min(sizeof chunk, kAnswerLimit - answer.size());
        ssize_t count = recv(socket_fd, chunk, room, 0);
        if (count > 0)
            answer.append(chunk, static_cast<size_t>(count));
        else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
    }
    return answer;
}

std::string version_request(const std::string& host)
{
    char version[64];
    std::snprintf(version, sizeof version, "Zorvane-%d.%d.%d.%d", kOwnVersion[0],
                  kOwnVersion[1], kOwnVersion[2], kOwnVersion[3]);
    return "GET /zorvane/ver.php?id=2 HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + version +
           "\r\nReferer: " + version + "\r\n\r\n";
}

// Reads "[%d.%d.%d.%d]" from the "[" on, one number after the other: a number that does not
// read (or does not fit an int) ends the reading and the rest keep their values.
void read_version(const char* text, int numbers[4])
{
    const char* at = text + 1;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *at++ != '.')
            return;
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(at, &end, 10);
        if (end == at || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return;
        numbers[i] = static_cast<int>(value);
        at = end;
    }
}

// The numbers are compared in order rather than packed into one integer, where a minor or
// patch of 256 or more spilled into the number before it.
int compare_answer(const std::string& answer)
{
    size_t open = answer.find('[');
    if (open == std::string::npos || answer.find(']') == std::string::npos)
        return -1;
    int numbers[4] = {G.online_version_major, G.online_version_minor, G.online_version_patch,
                      G.online_version_build};
    read_version(answer.c_str() + open, numbers);
    G.online_version_major = numbers[0];
    G.online_version_minor = numbers[1];
    G.online_version_patch = numbers[2];
    G.online_version_build = numbers[3];
    return std::lexicographical_compare(kOwnVersion, kOwnVersion + 4, numbers, numbers + 4) ? 1
                                                                                            : 0;
}

std::string download_page()
{
    std::string page = "http://" + G.version_check_host;
    if (G.version_check_port != 80)
        page += ":" + std::to_string(G.version_check_port);
    return page + "/zorvane/";
}

}  // namespace

int CheckForNewVersion()
{
    const std::string& host = G.version_check_host;
    int port = G.version_check_port;
    if (host.empty() || port <= 0 || port > 65535)
        return -1;
    Clock::time_point deadline = Clock::now() + kCheckTimeLimit;
    sockaddr_in address{};
    if (!resolve(host, port, deadline, &address))
        return -1;
    int socket_fd = connect_before(address, deadline);
    if (socket_fd < 0)
        return -1;
    std::string answer;
    if (send_before(socket_fd, version_request(host), deadline))
        answer = read_answer(socket_fd, deadline);
    close(socket_fd);
    return compare_answer(answer);
}

void* CheckForUpdateThreadProc(void* /*argument*/)
{
    if (G.version_check_host.empty()) {
        qoz::Utils::tracef("[CHECKVERSION] No version server set - check for new version skipped.");
        return nullptr;
    }
    qoz::Utils::tracef("[CHECKVERSION] Checking for new version...");
    int state = CheckForNewVersion();
    G.new_version_state = state;
    if (state == 0) {
        qoz::Utils::tracef("[CHECKVERSION] Your version of %s is up to date", "Zorvane");
    } else if (state > 0) {
        qoz::Utils::tracef("[CHECKVERSION] A new version is available online: %d.%d.%d.%d",
                           G.online_version_major, G.online_version_minor,
                           G.online_version_patch, G.online_version_build);
        vyk::utils::open_url(download_page().c_str());
    } else {
        qoz::Utils::tracef("[CHECKVERSION] Unable to connect to %s - Check for new version failed.",
                           G.version_check_host.c_str());
    }
    return nullptr;
}

bool StartVersionCheckThread()
{
    if (!G.check_version)
        return false;
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, &CheckForUpdateThreadProc, nullptr) != 0)
        return false;
    G.update_check_thread = thread;
    return true;
}

void JoinVersionCheckThread()
{
    if (G.update_check_thread == pthread_t{})
        return;
    pthread_join(G.update_check_thread, nullptr);
    G.update_check_thread = pthread_t{};
}
