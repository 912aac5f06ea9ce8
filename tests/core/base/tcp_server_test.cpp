// The TCP server frame on loopback: both accept loops, threaded and not, the stop message,
// send_stop_message, the client slots and clients that misbehave.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/socket_core.h"
#include "core/base/socket_owner.h"
#include "core/base/tcp_server.h"
#include "core/base/tcp_server_refusals.h"
#include "tests/core/base/net_test_util.h"

namespace tcp_server_test {

namespace {

using nettest::BoundedThread;
using nettest::Client;
using nettest::LogCapture;

enum class Loop { RUN, RUN_V2 };

const char* loop_name(Loop loop) { return loop == Loop::RUN ? "run" : "run_v2"; }

// A server whose loop runs on a thread of its own; every wait on it is bounded.
class Harness {
public:
    ~Harness()
    {
        if (loop_ && !loop_->done())
            server.send_stop_message();
        loop_.reset();
    }

    // Starts the loop on port 0 and waits until it listens.
    bool start(Loop loop)
    {
        loop_.reset(new BoundedThread([this, loop] {
            loop_thread = pthread_self();
            result_ = loop == Loop::RUN ? server.run(0) : server.run_v2(0);
        }));
        nettest::wait_until([this] { return server.get_port() != 0 || loop_->done(); });
        port = server.get_port();
        return port != 0 && server.is_running();
    }

    int finish()
    {
        loop_->join();
        return result_;
    }

    int stop_loop()
    {
        EXPECT_TRUE(server.send_stop_message());
        return finish();
    }

    // After a loop has ended its port takes no connection.
    bool port_closed() const { return !Client(port).connected(); }

    vyk::TcpServer server;
    unsigned short port = 0;
    std::atomic<pthread_t> loop_thread{};

private:
    std::unique_ptr<BoundedThread> loop_;
    std::atomic<int> result_{-1};
};

// What the procedures saw; shared by the loop and client threads.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> messages;
    std::vector<int> lengths;
    std::atomic<int> calls{0};
    std::atomic<int> on_loop_thread{0};
    std::atomic<int> entered{0};
    std::atomic<int> left{0};
    std::atomic<int> last_send{1};
    std::atomic<pthread_t> loop_thread{};

    void note_thread()
    {
        ++calls;
        if (pthread_equal(pthread_self(), loop_thread))
            ++on_loop_thread;
    }
    void add(const std::string& message, int length)
    {
        std::lock_guard<std::mutex> guard(mutex);
        messages.push_back(message);
        lengths.push_back(length);
    }
};

void reply(vyk::SocketCore* core, vyk::Socket* client, const std::string& text)
{
    std::string copy = text;
    core->send_socket(client, reinterpret_cast<unsigned char*>(&copy[0]), static_cast<int>(copy.size()));
}

// ---- Procedures ----

void record_and_answer(vyk::SocketCore* core, vyk::Socket* client, unsigned char* message, int length, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    seen->note_thread();
    std::string text(reinterpret_cast<char*>(message));
    seen->add(text, length);
    reply(core, client, "pong:" + text);
}

void answer_connection(vyk::SocketCore* core, vyk::Socket* client, void*, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    seen->note_thread();
    nettest::set_timeouts(client->descriptor);
    unsigned char buffer[1024] = {};
    int count = core->receive_socket(client, buffer, sizeof buffer - 1);
    std::string text(reinterpret_cast<char*>(buffer), count > 0 ? static_cast<size_t>(count) : 0);
    seen->add(text, count);
    reply(core, client, "pong:" + text);
}

// Keeps the connection until the client speaks or the connection is shut down.
void hold_connection(vyk::SocketCore* core, vyk::Socket* client, void*, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    ++seen->entered;
    unsigned char buffer[64] = {};
    if (core->receive_socket(client, buffer, sizeof buffer - 1) > 0)
        reply(core, client, "bye");
    ++seen->left;
}

// Sends while the client goes away in the middle, and goes on a few times after the first
// failure: the first one reports the reset, the later ones find a broken pipe.
void flood(vyk::SocketCore* core, vyk::Socket* client, void* user)
{
    Seen* seen = static_cast<Seen*>(user);
    nettest::set_timeouts(client->descriptor);
    static unsigned char chunk[65536];
    int result = 1;
    int failures = 0;
    for (int i = 0; i < 10000 && failures < 5; ++i) {
        result = core->send_socket(client, chunk, sizeof chunk);
        failures += result < 0 ? 1 : 0;
    }
    seen->last_send = result;
    ++seen->left;
}

void flood_message(vyk::SocketCore* core, vyk::Socket* client, unsigned char*, int, void* user)
{
    flood(core, client, user);
}

void flood_connection(vyk::SocketCore* core, vyk::Socket* client, void*, void* user) { flood(core, client, user); }

// Sends one message and gives back what the server answered before it closed.
std::string talk(unsigned short port, const std::string& message, bool* closed = nullptr)
{
    Client client(port);
    if (!client.connected() || !client.send_all(message))
        return "(no connection)";
    return client.receive_until_closed(closed);
}

// ---- Construction and the stop request without a loop ----

TEST(TcpServerTest, NewServersTakeFreshIdsAndStartIdle)
{
    vyk::TcpServer first;
    vyk::TcpServer second;
    EXPECT_GT(second.getid(), first.getid());
    EXPECT_STREQ(first.get_stop_message(), "STOP_VYK_TCP_SERVER");
    EXPECT_FALSE(first.is_running());
    EXPECT_EQ(first.get_port(), 0);
}

TEST(TcpServerTest, SendStopMessageNeedsASocketCore)
{
    vyk::TcpServer server;
    EXPECT_FALSE(server.send_stop_message()) << "before init";
    EXPECT_FALSE(server.cleanup_client_threads());
    ASSERT_TRUE(server.init());
    EXPECT_TRUE(server.send_stop_message());
    EXPECT_TRUE(server.cleanup_client_threads());
    EXPECT_TRUE(server.stop());
    EXPECT_FALSE(server.send_stop_message()) << "after stop";
    EXPECT_TRUE(server.stop()) << "stopping twice is harmless";
}

// The owner may ask for the stop before its server thread has reached the loop.
TEST(TcpServerTest, AStopSentBeforeTheLoopListensEndsItAtOnce)
{
    for (Loop loop : {Loop::RUN, Loop::RUN_V2}) {
        SCOPED_TRACE(loop_name(loop));
        vyk::TcpServer server;
        ASSERT_TRUE(server.init());
        ASSERT_TRUE(server.send_stop_message());
        std::atomic<int> result{-1};
        BoundedThread thread([&] { result = loop == Loop::RUN ? server.run(0) : server.run_v2(0); });
        thread.join();
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(server.is_running());
        server.stop();
    }
}

TEST(TcpServerTest, ALoopOnABusyPortEndsWithZero)
{
    vyk::SocketCore core;
    vyk::Socket* taken = core.create_tcp_server_socket(0);
    ASSERT_NE(taken, nullptr);
    for (Loop loop : {Loop::RUN, Loop::RUN_V2}) {
        SCOPED_TRACE(loop_name(loop));
        LogCapture log;
        vyk::TcpServer server;
        std::atomic<int> result{-1};
        BoundedThread thread([&] {
            unsigned short port = taken->local_address.port;
            result = loop == Loop::RUN ? server.run(port) : server.run_v2(port);
        });
        thread.join();
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(server.is_running());
        EXPECT_TRUE(log.contains("VYK::TcpServer::run() - unable to create a TCP socket."));
    }
    core.kill_socket(taken);
}

// ---- run and its messages ----

TEST(TcpServerTest, RunEndsWithOneWhenAMessageBeginsWithTheStopMessage)
{
    struct Case {
        const char* message;
        bool stops;
    };
    const Case cases[] = {
        {"STOP_VYK_TCP_SERVER", true},
        {"STOP_VYK_TCP_SERVER and more text", true},
        {"text before STOP_VYK_TCP_SERVER", false},
        {"STOP_VYK", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LogCapture log;
        Seen seen;
        Harness harness;
        harness.server.set_client_proc(record_and_answer, &seen);
        ASSERT_TRUE(harness.start(Loop::RUN));
        bool closed = false;
        std::string answer = talk(harness.port, c.message, &closed);
        EXPECT_TRUE(closed);
        if (c.stops) {
            EXPECT_EQ(answer, "");
            EXPECT_EQ(harness.finish(), 1);
            EXPECT_EQ(seen.calls, 0);
            EXPECT_TRUE(log.contains("VYK::TcpServer::run() - received stop message. Exit from tcp svr loop."));
        } else {
            EXPECT_EQ(answer, std::string("pong:") + c.message);
            EXPECT_EQ(harness.stop_loop(), 0) << "a stop from outside ends run with 0";
            ASSERT_EQ(seen.messages.size(), 1u);
            EXPECT_EQ(seen.messages[0], c.message);
            EXPECT_EQ(seen.lengths[0], static_cast<int>(strlen(c.message)) + 1);
        }
        EXPECT_FALSE(harness.server.is_running());
        EXPECT_EQ(harness.server.get_port(), 0);
        EXPECT_TRUE(harness.port_closed()) << "the loop closes its listening socket";
    }
}

TEST(TcpServerTest, ALongStopMessageIsCutTo127Characters)
{
    LogCapture log;
    std::string long_text(200, 'q');
    for (size_t i = 0; i < long_text.size(); ++i)
        long_text[i] = static_cast<char>('a' + i % 26);
    std::string kept = long_text.substr(0, 127);

    Harness harness;
    harness.server.set_stop_message(long_text.c_str());
    EXPECT_EQ(harness.server.get_stop_message(), kept);
    EXPECT_TRUE(log.contains("VYK::TcpServer::set_stop_message() - new stop message: " + kept + " - length=127."));
    harness.server.set_stop_message(nullptr);
    EXPECT_EQ(harness.server.get_stop_message(), kept) << "null leaves the text unchanged";

    Seen seen;
    harness.server.set_client_proc(record_and_answer, &seen);
    ASSERT_TRUE(harness.start(Loop::RUN));
    EXPECT_EQ(talk(harness.port, kept.substr(0, 126) + "!"), "pong:" + kept.substr(0, 126) + "!");
    talk(harness.port, kept + "a different tail");
    EXPECT_EQ(harness.finish(), 1);
}

TEST(TcpServerTest, RunPassesAtMost1023BytesAndLeavesTheRestInTheConnection)
{
    struct Received {
        std::string message;
        int length = 0;
        bool terminated = false;
        std::string rest;
    };
    struct Reader {
        static void proc(vyk::SocketCore* core, vyk::Socket* client, unsigned char* message, int length, void* user)
        {
            Received* received = static_cast<Received*>(user);
            received->message.assign(reinterpret_cast<char*>(message), static_cast<size_t>(length - 1));
            received->length = length;
            received->terminated = message[length - 1] == 0;
            nettest::set_timeouts(client->descriptor);
            unsigned char buffer[4096];
            while (received->rest.size() < 5000 - 1023) {
                int count = core->receive_socket(client, buffer, sizeof buffer);
                if (count <= 0)
                    break;
                received->rest.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(count));
            }
        }
    };
    std::string sent(5000, '\0');
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>('A' + i % 23);

    Received received;
    Harness harness;
    harness.server.set_client_proc(Reader::proc, &received);
    ASSERT_TRUE(harness.start(Loop::RUN));
    talk(harness.port, sent);
    EXPECT_EQ(harness.stop_loop(), 0);

    EXPECT_EQ(received.length, 1024);
    EXPECT_TRUE(received.terminated);
    EXPECT_EQ(received.message, sent.substr(0, 1023));
    EXPECT_EQ(received.rest, sent.substr(1023)) << "the peek consumed nothing, the read only 1023 bytes";
}

// ---- Serving many clients ----

TEST(TcpServerTest, ThreeHundredClientsOneAfterAnotherAreAllServed)
{
    struct Case {
        Loop loop;
        bool threaded;
    };
    const Case cases[] = {
        {Loop::RUN, false},
        {Loop::RUN, true},
        {Loop::RUN_V2, false},
        {Loop::RUN_V2, true},
    };
    constexpr int CLIENTS = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << loop_name(c.loop) << (c.threaded ? " threaded" : " on the loop thread"));
        LogCapture log;
        Seen seen;
        Harness harness;
        harness.server.set_client_proc(record_and_answer, &seen);
        harness.server.set_client_proc_v2(answer_connection, &seen);
        harness.server.threaded_client_callback(c.threaded);
        ASSERT_TRUE(harness.start(c.loop));
        seen.loop_thread = harness.loop_thread.load();
        for (int i = 0; i < CLIENTS; ++i) {
            std::string message = "ping " + std::to_string(i);
            ASSERT_EQ(talk(harness.port, message), "pong:" + message) << "client " << i;
        }
        EXPECT_EQ(harness.stop_loop(), 0);
        EXPECT_TRUE(harness.server.stop());
        EXPECT_EQ(seen.calls, CLIENTS);
        EXPECT_EQ(seen.on_loop_thread, c.threaded ? 0 : CLIENTS);
        EXPECT_FALSE(log.contains("max client threads"));
    }
}

TEST(TcpServerTest, AtMost128ClientsAreServedAtATime)
{
    constexpr int MAX = vyk::TCP_SERVER_MAX_CLIENTS;
    LogCapture log;
    Seen seen;
    Harness harness;
    harness.server.set_client_proc_v2(hold_connection, &seen);
    harness.server.threaded_client_callback(true);
    ASSERT_TRUE(harness.start(Loop::RUN_V2));

    // One at a time, so the accept queue never fills and no connect waits for a retry.
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < MAX; ++i) {
        held.emplace_back(new Client(harness.port));
        ASSERT_TRUE(held.back()->connected());
        ASSERT_TRUE(nettest::wait_until([&] { return seen.entered == i + 1; }));
    }

    Client refused(harness.port);
    bool closed = false;
    EXPECT_EQ(refused.receive_until_closed(&closed), "");
    EXPECT_TRUE(closed) << "the refused client is closed";
    EXPECT_TRUE(log.contains(
        "VYK::TcpServer::run() - unable to handle new TCP connection: max client threads (128) reached."));

    ASSERT_TRUE(held[0]->send_all("done"));
    EXPECT_EQ(held[0]->receive_until_closed(), "bye");
    EXPECT_EQ(talk(harness.port, "next"), "bye") << "a finished client's slot is taken again";

    EXPECT_EQ(harness.stop_loop(), 0);
    for (size_t i = 1; i < held.size(); ++i) {
        bool ended = false;
        held[i]->receive_until_closed(&ended);
        EXPECT_TRUE(ended) << "held client " << i;
    }
    EXPECT_TRUE(harness.server.stop());
    EXPECT_EQ(seen.left, MAX + 1);
}

// ---- Ending a loop from another thread ----

TEST(TcpServerTest, SendStopMessageEndsAWaitingLoop)
{
    struct Case {
        const char* name;
        Loop loop;
        bool silent_client;
    };
    const Case cases[] = {
        {"run_v2 waiting for a connection", Loop::RUN_V2, false},
        {"run waiting for a connection", Loop::RUN, false},
        {"run waiting on a silent client", Loop::RUN, true},
        {"run_v2 serving a silent client on the loop thread", Loop::RUN_V2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Seen seen;
        Harness harness;
        harness.server.set_client_proc(record_and_answer, &seen);
        harness.server.set_client_proc_v2(hold_connection, &seen);
        ASSERT_TRUE(harness.start(c.loop));
        std::unique_ptr<Client> silent;
        if (c.silent_client) {
            silent.reset(new Client(harness.port));
            ASSERT_TRUE(silent->connected());
            ASSERT_TRUE(log.wait_for("VYK::SocketCore::accept_connection() - accept client socket"));
        }
        EXPECT_EQ(harness.stop_loop(), 0);
        EXPECT_FALSE(harness.server.is_running());
        EXPECT_TRUE(harness.port_closed());
        if (silent) {
            bool closed = false;
            silent->receive_until_closed(&closed);
            EXPECT_TRUE(closed);
        }
        EXPECT_EQ(seen.calls, 0);
    }
}

// A stream socket at an IPv4 address and port, listening or connected; -1 when it cannot be.
int socket_at(const char* address, unsigned short port, bool listening)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    inet_pton(AF_INET, address, &where.sin_addr);
    sockaddr* target = reinterpret_cast<sockaddr*>(&where);
    const bool made = listening ? bind(fd, target, sizeof where) == 0 && listen(fd, 4) == 0
                                : connect(fd, target, sizeof where) == 0;
    if (!made && fd >= 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// The wake-up must reach this server, not another program that listens on 127.0.0.1 at the
// same port. On Linux all of 127.0.0.0/8 is the loopback, so no network of its own is needed.
TEST(TcpServerTest, SendStopMessageWakesItsOwnServerWhenAnotherListensOnTheLoopbackAtItsPort)
{
    Harness harness;
    ASSERT_TRUE(harness.server.set_bind_address("127.0.0.3"));
    if (!harness.start(Loop::RUN_V2))
        GTEST_SKIP() << "no server can listen on 127.0.0.3 here";
    const int other = socket_at("127.0.0.1", harness.port, true);
    if (other < 0) {
        EXPECT_EQ(harness.stop_loop(), 0);
        GTEST_SKIP() << "no other listener can take 127.0.0.1 at port " << harness.port;
    }
    ASSERT_TRUE(harness.server.send_stop_message());
    const bool stopped = nettest::wait_until([&] { return !harness.server.is_running(); }, 10);
    EXPECT_TRUE(stopped) << "the wake-up went to the other listener";
    if (!stopped)
        close(socket_at("127.0.0.3", harness.port, false));
    EXPECT_EQ(harness.finish(), 0);
    close(other);
}

TEST(TcpServerTest, DeletingAServerEndsItsClientThreads)
{
    Seen seen;
    std::unique_ptr<vyk::TcpServer> server(new vyk::TcpServer);
    server->set_client_proc_v2(hold_connection, &seen);
    server->threaded_client_callback(true);
    std::atomic<int> result{-1};
    std::unique_ptr<BoundedThread> loop(new BoundedThread([&] { result = server->run_v2(0); }));
    ASSERT_TRUE(nettest::wait_until([&] { return server->get_port() != 0; }));
    Client client(server->get_port());
    ASSERT_TRUE(nettest::wait_until([&] { return seen.entered == 1; }));

    // The loop ends first; the client thread is still inside the procedure.
    ASSERT_TRUE(server->send_stop_message());
    loop.reset();
    EXPECT_EQ(result, 0);
    server.reset();
    EXPECT_EQ(seen.left, 1);
    bool closed = false;
    client.receive_until_closed(&closed);
    EXPECT_TRUE(closed);
}

// ---- Clients that misbehave ----

TEST(TcpServerTest, AClientClosingInTheMiddleOfAReplyLeavesTheProcessRunning)
{
    for (Loop loop : {Loop::RUN, Loop::RUN_V2}) {
        SCOPED_TRACE(loop_name(loop));
        Seen seen;
        Harness harness;
        harness.server.set_client_proc(flood_message, &seen);
        harness.server.set_client_proc_v2(flood_connection, &seen);
        harness.server.threaded_client_callback(loop == Loop::RUN_V2);
        ASSERT_TRUE(harness.start(loop));
        {
            Client client(harness.port);
            ASSERT_TRUE(client.send_all("go"));
            EXPECT_FALSE(client.receive_some(1000).empty());
        }
        ASSERT_TRUE(nettest::wait_until([&] { return seen.left == 1; }));
        EXPECT_EQ(seen.last_send, -1);
        EXPECT_EQ(harness.stop_loop(), 0) << "the loop is still there to be stopped";
    }
}

// ---- Who may connect ----

// What a child that connected as another user saw.
enum OtherUserOutcome {
    OTHER_USER_CLOSED_UNANSWERED = 0,
    OTHER_USER_ANSWERED = 1,
    OTHER_USER_NOT_BECOME = 2,
    OTHER_USER_NOT_CONNECTED = 3,
    OTHER_USER_NOT_IN_NAMESPACE = 4,
};

// A child process enters the network namespace of `namespace_path` (null: stays in this one),
// becomes the user (and the group of that number), connects to the port at `address`, sends a
// word and waits for an answer or the connection's end. Only system calls between the fork and
// the exit: the test process has other threads.
int connect_as_other_user(unsigned short port, uid_t uid, const char* address = "127.0.0.1",
                          const char* namespace_path = nullptr)
{
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    inet_pton(AF_INET, address, &server.sin_addr);
    const pid_t child = fork();
    if (child == 0) {
        if (namespace_path) {
            const int link = open(namespace_path, O_RDONLY | O_CLOEXEC);
            if (link < 0 || setns(link, CLONE_NEWNET) != 0)
                _exit(OTHER_USER_NOT_IN_NAMESPACE);
        }
        if (setgid(uid) != 0 || setuid(uid) != 0)
            _exit(OTHER_USER_NOT_BECOME);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{nettest::WAIT_SECONDS, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
            _exit(OTHER_USER_NOT_CONNECTED);
        send(fd, "ping", 4, MSG_NOSIGNAL);
        char answer[64];
        _exit(recv(fd, answer, sizeof answer, 0) > 0 ? OTHER_USER_ANSWERED
                                                     : OTHER_USER_CLOSED_UNANSWERED);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Another account on the machine gets its connection closed unanswered, and the log names its
// uid; the program's own user is served as before. Changing to another user takes root, which
// CI has.
TEST(TcpServerTest, AConnectionFromAnotherUserIsClosedUnansweredAndItsUidLogged)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user here; this test runs as uid "
                     << geteuid();
    const uid_t nobody = 65534;
    for (Loop loop : {Loop::RUN, Loop::RUN_V2}) {
        SCOPED_TRACE(loop_name(loop));
        LogCapture log;
        Seen seen;
        Harness harness;
        if (loop == Loop::RUN)
            harness.server.set_client_proc(record_and_answer, &seen);
        else
            harness.server.set_client_proc_v2(answer_connection, &seen);
        ASSERT_TRUE(harness.start(loop));
        EXPECT_EQ(connect_as_other_user(harness.port, nobody), OTHER_USER_CLOSED_UNANSWERED);
        EXPECT_EQ(seen.calls, 0);
        EXPECT_EQ(log.count("a connection from uid 65534 was refused: only the program's own "
                            "user (uid 0) may connect."),
                  1);
        EXPECT_EQ(talk(harness.port, "ping"), "pong:ping");
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(harness.stop_loop(), 0);
    }
}

// The stand-ins of the server's seams: the peer that every connection has, and a clock that
// moves only when a test moves it.
std::mutex g_peer_mutex;
vyk::TcpPeer g_peer{vyk::SocketOwnerLookup::NOT_LISTED, 0, true};
std::atomic<int64_t> g_now_ms{0};

void set_stand_in_peer(vyk::SocketOwnerLookup owner, unsigned uid, bool on_loopback)
{
    std::lock_guard<std::mutex> guard(g_peer_mutex);
    g_peer = vyk::TcpPeer{owner, uid, on_loopback};
}

vyk::TcpPeer stand_in_peer(int)
{
    std::lock_guard<std::mutex> guard(g_peer_mutex);
    return g_peer;
}

int64_t stand_in_clock() { return g_now_ms; }

// What the server answers before it closes the connection. A connection it refuses may be
// closed before the word is sent: that send fails, and the answer is as empty.
std::string answer_to(unsigned short port, const std::string& word, bool* closed)
{
    Client client(port);
    if (!client.connected())
        return "(no connection)";
    client.send_all(word);
    return client.receive_until_closed(closed);
}

// Whom the server serves, by what the system tells of the other end: the program's own user;
// not another account, nor a socket whose owner has gone, nor a peer on the loopback that the
// socket tables do not list; but a peer that they do not list off the loopback, which is
// another machine or another network namespace of this one, such as a container.
TEST(TcpServerTest, WhatTheSystemTellsOfThePeerDecidesWhetherItIsServed)
{
    const unsigned own = geteuid();
    struct Case {
        const char* peer;
        vyk::SocketOwnerLookup owner;
        unsigned uid;
        bool on_loopback;
        bool served;
    };
    const Case cases[] = {
        {"the program's own user", vyk::SocketOwnerLookup::FOUND, own, true, true},
        {"another account", vyk::SocketOwnerLookup::FOUND, own + 1, true, false},
        {"an owner gone before it was known", vyk::SocketOwnerLookup::NOT_HELD, 0, true, false},
        {"unlisted on the loopback", vyk::SocketOwnerLookup::NOT_LISTED, 0, true, false},
        {"unlisted off the loopback: another machine or namespace",
         vyk::SocketOwnerLookup::NOT_LISTED, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        set_stand_in_peer(c.owner, c.uid, c.on_loopback);
        Seen seen;
        Harness harness;
        harness.server.set_peer_lookup(stand_in_peer);
        harness.server.set_client_proc_v2(answer_connection, &seen);
        harness.server.threaded_client_callback(true);
        ASSERT_TRUE(harness.start(Loop::RUN_V2));
        bool closed = false;
        EXPECT_EQ(answer_to(harness.port, "ping", &closed), c.served ? "pong:ping" : "");
        EXPECT_TRUE(closed);
        EXPECT_EQ(seen.calls, c.served ? 1 : 0);
        EXPECT_EQ(harness.stop_loop(), 0);
    }
}

// The refusal lines a log holds, and their bytes.
struct RefusalLines {
    int count = 0;
    size_t bytes = 0;
};

RefusalLines refusal_lines(const LogCapture& log)
{
    RefusalLines lines;
    for (const std::string& message : log.messages()) {
        if (message.find("refused") != std::string::npos) {
            ++lines.count;
            lines.bytes += message.size();
        }
    }
    return lines;
}

// Another account that connects again and again cannot grow the log without bound: its first
// five refusals take a line each, then its refusals are counted and said once a minute, and
// what is left when the server stops listening. The program's own user is served throughout.
// At the program's own log level, as the user's log is written.
TEST(TcpServerTest, RefusalsOfAnAccountAreLoggedFiveTimesThenCountedOnceAMinute)
{
    const unsigned other = geteuid() + 1;
    const int refusals = 2000;
    LogCapture log;
    vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_INFORMATION);
    g_now_ms = 0;
    Seen seen;
    Harness harness;
    harness.server.set_peer_lookup(stand_in_peer);
    harness.server.set_refusal_clock(stand_in_clock);
    harness.server.set_client_proc_v2(answer_connection, &seen);
    harness.server.threaded_client_callback(true);
    ASSERT_TRUE(harness.start(Loop::RUN_V2));
    auto refuse = [&](int count) {
        set_stand_in_peer(vyk::SocketOwnerLookup::FOUND, other, true);
        for (int i = 0; i < count; ++i) {
            bool closed = false;
            ASSERT_EQ(answer_to(harness.port, "ping", &closed), "");
            ASSERT_TRUE(closed);
        }
    };

    ASSERT_NO_FATAL_FAILURE(refuse(refusals));
    RefusalLines lines = refusal_lines(log);
    EXPECT_EQ(lines.count, 5);
    EXPECT_LT(lines.bytes, 5 * 200u) << "a line for each of 2,000 refusals is over 200,000 bytes";
    EXPECT_EQ(log.count("a connection from uid " + std::to_string(other) + " was refused"), 5);
    EXPECT_EQ(log.count("Further refusals like it are counted and logged once a minute."), 1);

    set_stand_in_peer(vyk::SocketOwnerLookup::FOUND, geteuid(), true);
    EXPECT_EQ(talk(harness.port, "ping"), "pong:ping");

    g_now_ms = vyk::TcpServerRefusals::COUNT_PERIOD_MS - 1;
    ASSERT_NO_FATAL_FAILURE(refuse(1));
    EXPECT_EQ(refusal_lines(log).count, 5) << "not a minute yet";
    g_now_ms = vyk::TcpServerRefusals::COUNT_PERIOD_MS;
    ASSERT_NO_FATAL_FAILURE(refuse(1));
    EXPECT_EQ(log.count("1997 more connections from uid " + std::to_string(other) +
                        " refused in the last 60 s."),
              1);
    ASSERT_NO_FATAL_FAILURE(refuse(3));
    EXPECT_EQ(refusal_lines(log).count, 6);
    // The stop's own connection to the port comes from the program's user.
    set_stand_in_peer(vyk::SocketOwnerLookup::FOUND, geteuid(), true);
    EXPECT_EQ(harness.stop_loop(), 0);
    EXPECT_EQ(log.count("3 more connections from uid " + std::to_string(other) +
                        " refused in the last 0 s."),
              1)
        << "what is left is said when the server stops listening";
    EXPECT_EQ(refusal_lines(log).count, 7);
    EXPECT_EQ(seen.calls, 1);
}

// Each account has its own first lines and its own count; a refusal whose owner is unknown
// counts for an account of its own kind. A count waits for the minute of its account, and
// comes with the first connection after it, refused or not.
TEST(TcpServerTest, RefusalsAreCountedForEachAccountApart)
{
    LogCapture log;
    g_now_ms = 0;
    vyk::TcpServerRefusals refusals(stand_in_clock);
    using Reason = vyk::TcpServerRefusals::Reason;
    for (int i = 0; i < 100000; ++i) {
        refusals.refused(Reason::OTHER_USER, 1001, 1000);
        refusals.refused(Reason::OTHER_USER, 1002, 1000);
        refusals.refused(Reason::OWNER_GONE, 0, 1000);
        refusals.refused(Reason::OWNER_UNLISTED, 0, 1000);
    }
    EXPECT_EQ(refusal_lines(log).count, 20) << "five for each";
    EXPECT_EQ(log.count("a connection from uid 1001 was refused"), 5);
    EXPECT_EQ(log.count("a connection from uid 1002 was refused"), 5);
    EXPECT_EQ(log.count("its other end was closed before its owner could be known"), 5);
    EXPECT_EQ(log.count("the system does not list the owner of its other end"), 5);

    g_now_ms = 30 * 1000;
    refusals.refused(Reason::OTHER_USER, 1003, 1000);
    g_now_ms = 60 * 1000;
    refusals.report_due();
    EXPECT_EQ(log.count("99995 more connections from uid 1001 refused in the last 60 s."), 1);
    EXPECT_EQ(log.count("99995 more connections from uid 1002 refused in the last 60 s."), 1);
    EXPECT_EQ(log.count("99995 more connections refused in the last 60 s: closed before the "
                        "owner of the other end could be known."),
              1);
    EXPECT_EQ(log.count("99995 more connections refused in the last 60 s: the system did not "
                        "list the owner of the other end."),
              1);
    EXPECT_EQ(refusal_lines(log).count, 25) << "uid 1003's first line, and no count for it";
    refusals.report_due();
    refusals.report_all();
    EXPECT_EQ(refusal_lines(log).count, 25) << "nothing left to say";
}

// A process that may act as any uid cannot make the server keep an entry for each.
TEST(TcpServerTest, AccountsPastTheKeptNumberShareOneCount)
{
    LogCapture log;
    g_now_ms = 0;
    vyk::TcpServerRefusals refusals(stand_in_clock);
    const unsigned accounts = vyk::TcpServerRefusals::ACCOUNTS_KEPT + 1000;
    for (int round = 0; round < 10; ++round) {
        for (unsigned uid = 1; uid <= accounts; ++uid)
            refusals.refused(vyk::TcpServerRefusals::Reason::OTHER_USER, uid, 0);
    }
    refusals.report_all();
    const size_t lines_each = vyk::TcpServerRefusals::LINES_EACH;
    EXPECT_EQ(static_cast<size_t>(refusal_lines(log).count),
              (vyk::TcpServerRefusals::ACCOUNTS_KEPT + 1) * (lines_each + 1));
    EXPECT_EQ(log.count("9995 more connections from further accounts refused"), 1);
}

// A network namespace of this machine joined to this one by a pair of virtual Ethernet links,
// as a container's is: this side 198.18.x.y + 1, the namespace's side the next address (the
// range kept for tests of networks, a block of it per process). Made with iproute2's `ip`,
// which needs root; `failure()` says why it could not be made.
class NetworkNamespace {
public:
    NetworkNamespace()
    {
        const std::string pid = std::to_string(getpid());
        name_ = "zvtest" + pid;
        outer_link_ = "zvo" + pid;
        const uint32_t block = 0xC6120000u + (static_cast<uint32_t>(getpid()) % 32768u) * 4u;
        outer_address_ = dotted(block + 1);
        inner_address_ = dotted(block + 2);
        for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
            if (access(path, X_OK) == 0)
                ip_ = path;
        }
        if (geteuid() != 0) {
            failure_ = "making a network namespace takes root; this test runs as uid " +
                       std::to_string(geteuid());
            return;
        }
        if (ip_.empty()) {
            failure_ = "iproute2's ip is not installed";
            return;
        }
        const std::string inner_link = "zvi" + pid;
        const std::vector<std::vector<std::string>> steps = {
            {"netns", "add", name_},
            {"link", "add", outer_link_, "type", "veth", "peer", "name", inner_link, "netns",
             name_},
            {"addr", "add", outer_address_ + "/30", "dev", outer_link_},
            {"link", "set", outer_link_, "up"},
            {"-n", name_, "addr", "add", inner_address_ + "/30", "dev", inner_link},
            {"-n", name_, "link", "set", inner_link, "up"},
        };
        for (const auto& step : steps) {
            if (!ip(step)) {
                failure_ = "ip";
                for (const std::string& word : step)
                    failure_ += " " + word;
                failure_ += " failed";
                return;
            }
        }
        made_ = true;
    }

    // Ending the namespace ends both links.
    ~NetworkNamespace()
    {
        if (!ip_.empty() && geteuid() == 0) {
            ip({"netns", "del", name_});
            ip({"link", "del", outer_link_});
        }
    }

    NetworkNamespace(const NetworkNamespace&) = delete;
    NetworkNamespace& operator=(const NetworkNamespace&) = delete;

    bool made() const { return made_; }
    const std::string& failure() const { return failure_; }
    std::string path() const { return "/run/netns/" + name_; }
    // This side's address, which the namespace reaches.
    const std::string& outer_address() const { return outer_address_; }

private:
    static std::string dotted(uint32_t address)
    {
        in_addr value{htonl(address)};
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &value, text, sizeof text);
        return text;
    }

    // Runs ip with the words, its output dropped; true when it ends with 0.
    bool ip(const std::vector<std::string>& words) const
    {
        std::vector<std::string> all{ip_};
        all.insert(all.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (std::string& word : all)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const bool spawned =
            posix_spawn(&child, ip_.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        return spawned && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    std::string ip_;
    std::string name_;
    std::string outer_link_;
    std::string outer_address_;
    std::string inner_address_;
    bool made_ = false;
    std::string failure_;
};

// A process in another network namespace of this machine, a container's, is told apart from
// this namespace's own processes by nothing the system lists: it counts as another machine.
// A server on the loopback is out of its reach; one set to listen on every address serves it,
// whatever its account, as it serves other machines, while the same account is refused from
// this namespace.
TEST(TcpServerTest, AProcessInAnotherNetworkNamespaceCountsAsAnotherMachine)
{
    NetworkNamespace container;
    if (!container.made())
        GTEST_SKIP() << container.failure();
    const uid_t nobody = 65534;
    const std::string inside = container.path();
    struct Case {
        const char* bind_address;  // null: the default, the loopback
        int from_container;
        int from_here;
    };
    const Case cases[] = {
        {nullptr, OTHER_USER_NOT_CONNECTED, OTHER_USER_CLOSED_UNANSWERED},
        {"0.0.0.0", OTHER_USER_ANSWERED, OTHER_USER_CLOSED_UNANSWERED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bind_address ? c.bind_address : "loopback");
        LogCapture log;
        Seen seen;
        Harness harness;
        if (c.bind_address) {
            ASSERT_TRUE(harness.server.set_bind_address(c.bind_address));
        }
        harness.server.set_client_proc_v2(answer_connection, &seen);
        harness.server.threaded_client_callback(true);
        ASSERT_TRUE(harness.start(Loop::RUN_V2));
        EXPECT_EQ(connect_as_other_user(harness.port, nobody, container.outer_address().c_str(),
                                        inside.c_str()),
                  c.from_container);
        EXPECT_EQ(connect_as_other_user(harness.port, nobody), c.from_here);
        EXPECT_EQ(log.count("a connection from uid 65534 was refused"), 1) << "from here only";
        EXPECT_EQ(seen.calls, c.from_container == OTHER_USER_ANSWERED ? 1 : 0);
        EXPECT_EQ(harness.stop_loop(), 0);
    }
}

// ---- The client record and the listening address ----

TEST(TcpServerTest, RecordsDescribeTheConnectionAndTheListenerIsOnLoopbackByDefault)
{
    struct Snapshot {
        vyk::TcpServerClientRecord record;
        vyk::SocketCore* core = nullptr;
        vyk::Socket* client = nullptr;
        bool own_thread_in_record = false;
        std::string listening_address;
        unsigned short listening_port = 0;
        std::atomic<bool> taken{false};
    };
    struct Inspector {
        static void proc(vyk::SocketCore* core, vyk::Socket* client, void* record, void* user)
        {
            Snapshot* snapshot = static_cast<Snapshot*>(user);
            snapshot->record = *static_cast<vyk::TcpServerClientRecord*>(record);
            snapshot->core = core;
            snapshot->client = client;
            snapshot->own_thread_in_record = pthread_equal(snapshot->record.thread, pthread_self()) != 0;
            snapshot->listening_address = nettest::bound_address(snapshot->record.listening_socket->descriptor,
                                                                 &snapshot->listening_port);
            snapshot->taken = true;
        }
    };
    struct Case {
        const char* setting;  // null: no setting
        const char* expected;
    };
    const Case cases[] = {{nullptr, "127.0.0.1"}, {"0.0.0.0", "0.0.0.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        Snapshot snapshot;
        Harness harness;
        if (c.setting) {
            ASSERT_TRUE(harness.server.set_bind_address(c.setting));
        }
        EXPECT_FALSE(harness.server.set_bind_address("not an address"));
        harness.server.set_client_proc_v2(Inspector::proc, &snapshot);
        harness.server.threaded_client_callback(true);
        ASSERT_TRUE(harness.start(Loop::RUN_V2));
        talk(harness.port, "");
        ASSERT_TRUE(nettest::wait_until([&] { return snapshot.taken.load(); }));

        const vyk::TcpServerClientRecord& record = snapshot.record;
        EXPECT_EQ(record.server, &harness.server);
        EXPECT_EQ(record.core, snapshot.core);
        EXPECT_NE(record.listening_socket, nullptr);
        EXPECT_EQ(record.port, 0) << "the port given to the run";
        EXPECT_FALSE(record.done);
        EXPECT_TRUE(snapshot.own_thread_in_record);
        EXPECT_EQ(record.client_socket, snapshot.client);
        EXPECT_EQ(record.message_proc, nullptr);
        EXPECT_EQ(record.connection_proc, &Inspector::proc);
        EXPECT_EQ(record.user_data, &snapshot);
        EXPECT_EQ(record.message_length, 0);
        EXPECT_EQ(record.message, nullptr);
        EXPECT_EQ(snapshot.listening_address, c.expected);
        EXPECT_EQ(snapshot.listening_port, harness.port);
        EXPECT_EQ(harness.stop_loop(), 0);
    }
}

}  // namespace

}  // namespace tcp_server_test
