// The TCP server frame on loopback: both accept loops, threaded and not, the stop message,
// send_stop_message, the client slots and clients that misbehave.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/socket_core.h"
#include "core/base/tcp_server.h"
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
};

// A child process becomes the user (and the group of that number), connects to the port on
// 127.0.0.1, sends a word and waits for an answer or the connection's end. Only system calls
// between the fork and the exit: the test process has other threads.
int connect_as_other_user(unsigned short port, uid_t uid)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(uid) != 0 || setuid(uid) != 0)
            _exit(OTHER_USER_NOT_BECOME);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{nettest::WAIT_SECONDS, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
