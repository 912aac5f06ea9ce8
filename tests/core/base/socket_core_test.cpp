// The socket layer: creation and its mappings, servers on loopback, streams, datagrams,
// options, and the failures each step reports.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/base/socket_core.h"
#include "tests/core/base/net_test_util.h"

namespace socket_core_test {

namespace {

using nettest::Client;
using nettest::LogCapture;

int socket_option(int descriptor, int level, int name)
{
    // The result of getsockopt is not checked: if the call fails the value stays -1, which differs
    // from an option that is off (0) and from the socket types and protocols compared here.
    int value = -1;
    socklen_t length = sizeof value;
    getsockopt(descriptor, level, name, &value, &length);
    return value;
}

// A listening socket of the core on an ephemeral loopback port, one plain client connected
// to it and the core's socket for that connection.
class ConnectedPair : public ::testing::Test {
protected:
    // The order matters. Port 0 lets the system choose, so the client can learn the port only from
    // the finished listener. The kernel completes the client's connection in the listen queue, so
    // connecting and then accepting works on one thread.
    void SetUp() override
    {
        listening_ = core_.create_tcp_server_socket(0);
        ASSERT_NE(listening_, nullptr);
        // Set before accept_connection, so that a connection that never comes ends the wait
        // instead of hanging the test.
        nettest::set_timeouts(listening_->descriptor);
        client_ = new Client(listening_->local_address.port);
        ASSERT_TRUE(client_->connected());
        accepted_ = core_.accept_connection(listening_);
        ASSERT_NE(accepted_, nullptr);
        nettest::set_timeouts(accepted_->descriptor);
    }
    // This also runs when an ASSERT in SetUp has stopped halfway, with some pointers still null:
    // delete ignores null and kill_socket returns false for it.
    void TearDown() override
    {
        delete client_;
        core_.kill_socket(accepted_);
        core_.kill_socket(listening_);
    }

    // FIONREAD gives the number of unread bytes in the kernel's queue and takes none of them, so
    // tests can poll it. If the ioctl fails the count stays 0.
    int waiting_bytes() const
    {
        int waiting = 0;
        ioctl(accepted_->descriptor, FIONREAD, &waiting);
        return waiting;
    }

    vyk::SocketCore core_;
    // The fixture owns these three raw pointers and releases them in TearDown. A test may close
    // the client or shut a socket down, but must not kill the sockets itself.
    vyk::Socket* listening_ = nullptr;
    vyk::Socket* accepted_ = nullptr;
    Client* client_ = nullptr;
};

TEST(SocketCoreTest, CreateSocketMapsTypeAndProtocolButKeepsTheValuesPassed)
{
    // Plain numbers, so that a case can also hold values outside the engine's named types and
    // protocols; they are cast at the call.
    struct Case {
        int type, protocol;
        int platform_type, platform_protocol;
    };
    // Type 5 with protocol 9 still opens a TCP stream, yet the record must go on saying 5 and 9.
    // Type 3 with protocol 3 gives UDP datagrams.
    const Case cases[] = {
        {1, 1, SOCK_STREAM, IPPROTO_TCP},
        {5, 9, SOCK_STREAM, IPPROTO_TCP},
        {3, 3, SOCK_DGRAM, IPPROTO_UDP},
    };
    vyk::SocketCore core;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", protocol " << c.protocol);
        vyk::Socket* socket = core.create_socket(static_cast<vyk::SOCKET_TYPE>(c.type),
                                                 static_cast<vyk::SOCKET_PROTOCOL>(c.protocol));
        ASSERT_NE(socket, nullptr);
        EXPECT_GE(socket->descriptor, 0);
        // These two ask the kernel what the descriptor really is; the two checks after them read
        // what the record remembers. The two sides differ, as with 5 and SOCK_STREAM.
        EXPECT_EQ(socket_option(socket->descriptor, SOL_SOCKET, SO_TYPE), c.platform_type);
        EXPECT_EQ(socket_option(socket->descriptor, SOL_SOCKET, SO_PROTOCOL), c.platform_protocol);
        EXPECT_EQ(socket->type, c.type);
        EXPECT_EQ(socket->protocol, c.protocol);
        EXPECT_EQ(socket->local_address.port, 0);
        EXPECT_STREQ(socket->local_address.host_name, "localhost");
        EXPECT_EQ(socket->second_address.port, 0);
        EXPECT_STREQ(socket->second_address.host_name, "");
        EXPECT_TRUE(core.kill_socket(socket));
    }
}

TEST(SocketCoreTest, StartAndStopOnlyMoveTheStartedMark)
{
    vyk::SocketCore core;
    // stop() succeeds once for a start() and clears the mark, so the second stop() below fails
    // again. The other tests here never call start() and still open sockets, so the mark does not
    // gate the calls they make.
    EXPECT_FALSE(core.stop()) << "never started";
    EXPECT_TRUE(core.start());
    EXPECT_TRUE(core.stop());
    EXPECT_FALSE(core.stop());
}

TEST(SocketCoreTest, NullArgumentsDoNothing)
{
    vyk::SocketCore core;
    // A real open socket, so that in the calls below that pass it the null or zero argument is the
    // one thing that can make them fail.
    vyk::Socket* socket = core.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
    ASSERT_NE(socket, nullptr);
    unsigned char buffer[8] = {};
    vyk::SockAddr address;

    EXPECT_FALSE(core.close_socket(nullptr));
    EXPECT_FALSE(core.shutdown_socket(nullptr));
    EXPECT_FALSE(core.kill_socket(nullptr));
    EXPECT_FALSE(core.bind_socket(nullptr, &address));
    EXPECT_FALSE(core.bind_socket(socket, nullptr));
    EXPECT_FALSE(core.listen_socket(nullptr, 1));
    EXPECT_EQ(core.accept_connection(nullptr), nullptr);
    EXPECT_FALSE(core.connect_socket(nullptr, "localhost", 1));
    // The casts choose the overload: a host name with a port here, an address record in the next
    // call.
    EXPECT_FALSE(core.connect_socket(socket, static_cast<const char*>(nullptr), 1));
    EXPECT_FALSE(core.connect_socket(socket, static_cast<vyk::SockAddr*>(nullptr)));
    EXPECT_FALSE(core.close_connection(nullptr));
    // Null or empty input gives 0, not the -1 that send_socket returns when the peer has gone, so
    // a caller can tell the two apart.
    EXPECT_EQ(core.send_socket(nullptr, buffer, 1), 0);
    EXPECT_EQ(core.send_socket(socket, nullptr, 1), 0);
    EXPECT_EQ(core.send_socket(socket, buffer, 0), 0);
    EXPECT_EQ(core.receive_socket_get_data_len(nullptr), 0);
    EXPECT_EQ(core.receive_socket(nullptr, buffer, 1), 0);
    EXPECT_EQ(core.receive_socket(socket, nullptr, 1), 0);
    EXPECT_EQ(core.receive_socket(socket, buffer, 0), 0);
    EXPECT_EQ(core.send_udp(nullptr, "localhost", 1, buffer, 1), 0);
    EXPECT_EQ(core.send_udp(socket, nullptr, 1, buffer, 1), 0);
    EXPECT_EQ(core.send_udp(socket, "localhost", 1, nullptr, 1), 0);
    EXPECT_EQ(core.send_udp(socket, "localhost", 1, buffer, 0), 0);
    // The null socket is what counts here: a null sender address is allowed, as the datagram test
    // shows.
    EXPECT_EQ(core.receive_udp(nullptr, nullptr, buffer, 1), 0);
    core.set_socket_option(nullptr, vyk::SOCKET_OPTION_REUSEADDR);
    EXPECT_TRUE(core.kill_socket(socket));
}

// Descriptor 0 is a real socket when standard input is closed; it must still be closed.
TEST(SocketCoreTest, DescriptorZeroIsASocketLikeAnyOther)
{
    // POSIX gives a new descriptor the lowest free number, so with 0 closed the next socket gets
    // 0. The duplicate keeps standard input alive until it is put back.
    int saved_stdin = dup(0);
    ASSERT_GE(saved_stdin, 0);
    ::close(0);
    vyk::SocketCore core;
    vyk::Socket* socket = core.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->descriptor, 0);
    EXPECT_TRUE(core.close_socket(socket));
    EXPECT_EQ(socket->descriptor, vyk::SOCKET_NO_DESCRIPTOR);
    // F_GETFD fails with -1 when the number is not an open descriptor, which makes it a probe for
    // a real close.
    EXPECT_EQ(fcntl(0, F_GETFD), -1) << "descriptor 0 was left open";
    EXPECT_TRUE(core.kill_socket(socket)) << "an already closed socket is still deleted";
    // Puts standard input back on 0 for the tests that run later in this process; the duplicate is
    // then no longer needed.
    dup2(saved_stdin, 0);
    ::close(saved_stdin);
}

TEST(SocketCoreTest, CloseConnectionEndsTheDescriptorButKeepsTheRecord)
{
    LogCapture log;
    vyk::SocketCore core;
    vyk::Socket* socket = core.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
    ASSERT_NE(socket, nullptr);
    // Copied first, because close_connection resets the field to SOCKET_NO_DESCRIPTOR, and both
    // the log text and the fcntl probe need the old number.
    int descriptor = socket->descriptor;
    EXPECT_TRUE(core.close_connection(socket));
    EXPECT_TRUE(log.contains("VYK::SocketCore::close_connection() - socket " + std::to_string(descriptor) +
                             " closed ok."));
    EXPECT_EQ(socket->descriptor, vyk::SOCKET_NO_DESCRIPTOR);
    EXPECT_EQ(fcntl(descriptor, F_GETFD), -1);
    EXPECT_FALSE(core.shutdown_socket(socket)) << "nothing left to shut down";
    EXPECT_TRUE(core.kill_socket(socket));
}

TEST(SocketCoreTest, ServerSocketsBindLoopbackUnlessAnotherAddressIsNamed)
{
    struct Case {
        const char* setting;  // null: no setting
        const char* expected;
    };
    const Case cases[] = {{nullptr, "127.0.0.1"}, {"0.0.0.0", "0.0.0.0"}, {"127.0.0.1", "127.0.0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        // A new core for each case, so that the address set in one does not carry over to the next
        // and the first case sees the default.
        vyk::SocketCore core;
        if (c.setting) {
            ASSERT_TRUE(core.set_bind_address(c.setting));
        }
        vyk::Socket* tcp = core.create_tcp_server_socket(0);
        vyk::Socket* udp = core.create_udp_server_socket(0);
        ASSERT_NE(tcp, nullptr);
        ASSERT_NE(udp, nullptr);
        for (vyk::Socket* socket : {tcp, udp}) {
            unsigned short port = 0;
            EXPECT_EQ(nettest::bound_address(socket->descriptor, &port), c.expected);
            EXPECT_NE(port, 0) << "port 0 asks the system for one";
            EXPECT_EQ(socket->local_address.port, port) << "the local address holds the port bound";
        }
        // SO_ACCEPTCONN reads 1 once listen has been called, so this shows that the server socket
        // is already listening when it is returned.
        EXPECT_EQ(socket_option(tcp->descriptor, SOL_SOCKET, SO_ACCEPTCONN), 1);
        EXPECT_NE(socket_option(tcp->descriptor, SOL_SOCKET, SO_REUSEADDR), 0);
        core.kill_socket(tcp);
        core.kill_socket(udp);
    }
}

TEST(SocketCoreTest, AnInvalidBindAddressIsRefusedAndChangesNothing)
{
    LogCapture log;
    vyk::SocketCore core;
    // The setting takes numeric IPv4 text: "localhost" is refused here although connect_socket
    // resolves it, and 300 is above the 255 an octet can hold. The cast gives the list one element
    // type, which a bare nullptr would prevent.
    for (const char* address : {"300.1.1.1", "localhost", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(core.set_bind_address(address)) << (address ? address : "(null)");
    // One line for each of the four refused values, null included.
    EXPECT_EQ(log.count("VYK::SocketCore::set_bind_address() - invalid IPv4 address"), 4);
    vyk::Socket* tcp = core.create_tcp_server_socket(0);
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(nettest::bound_address(tcp->descriptor), "127.0.0.1");
    core.kill_socket(tcp);
}

// A core whose bind or listen fails, to watch create_tcp_server_socket clean up through the
// virtual slots.
class FailingCore : public vyk::SocketCore {
public:
    bool fail_bind = false;
    bool fail_listen = false;
    // Counts the kills that come through the virtual call, the base class's own clean-up among
    // them. One is right: 0 would mean a leaked socket and 2 a second delete of the same record.
    int kills = 0;

    bool bind_socket(vyk::Socket* socket, vyk::SockAddr* address) override
    {
        // A forced failure stops at the flag and never reaches the base class, so the socket stays
        // unbound.
        return !fail_bind && SocketCore::bind_socket(socket, address);
    }
    bool listen_socket(vyk::Socket* socket, int backlog) override
    {
        return !fail_listen && SocketCore::listen_socket(socket, backlog);
    }
    bool kill_socket(vyk::Socket* socket) override
    {
        ++kills;
        // The base class still does the work, so the descriptor is really closed and the count of
        // open descriptors can return to its start.
        return SocketCore::kill_socket(socket);
    }
};

TEST(SocketCoreTest, AFailedServerSocketIsKilledAndReported)
{
    struct Case {
        const char* name;
        bool fail_bind, fail_listen;
    };
    const Case cases[] = {{"bind fails", true, false}, {"listen fails", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        FailingCore core;
        core.fail_bind = c.fail_bind;
        core.fail_listen = c.fail_listen;
        // Taken after the log capture and the core are made, so that any descriptors of theirs are
        // in both counts.
        int open_before = nettest::count_open_descriptors();
        EXPECT_EQ(core.create_tcp_server_socket(4321), nullptr);
        EXPECT_EQ(core.kills, 1);
        EXPECT_EQ(nettest::count_open_descriptors(), open_before);
        EXPECT_TRUE(log.contains(
            "VYK::SocketCore::create_tcp_server_socket() - create server socket on port [4321] failed."));
    }
}

TEST(SocketCoreTest, AServerSocketOnABusyPortFails)
{
    LogCapture log;
    vyk::SocketCore core;
    vyk::Socket* first = core.create_tcp_server_socket(0);
    ASSERT_NE(first, nullptr);
    unsigned short port = first->local_address.port;
    int open_before = nettest::count_open_descriptors();
    // Server sockets carry SO_REUSEADDR, but Linux still refuses a second bind while another
    // socket listens on the same address and port.
    EXPECT_EQ(core.create_tcp_server_socket(port), nullptr);
    EXPECT_EQ(nettest::count_open_descriptors(), open_before) << "the socket made for it is killed";
    std::string port_text = std::to_string(port);
    EXPECT_TRUE(log.contains(" to port " + port_text + " failed."));
    EXPECT_TRUE(log.contains("VYK::SocketCore::create_tcp_server_socket() - create server socket on port [" +
                             port_text + "] failed."));
    core.kill_socket(first);
}

TEST_F(ConnectedPair, AcceptedSocketsKeepDefaultAddressesAndTheListenersKind)
{
    // The accepted record is not given the port of its connection: it keeps port 0 and
    // "localhost", while the listener holds the real port. Type and protocol do come from the
    // listener.
    EXPECT_EQ(accepted_->local_address.port, 0);
    EXPECT_STREQ(accepted_->local_address.host_name, "localhost");
    EXPECT_EQ(accepted_->type, listening_->type);
    EXPECT_EQ(accepted_->protocol, listening_->protocol);
    EXPECT_NE(listening_->local_address.port, 0);
}

TEST_F(ConnectedPair, ConnectByHostNameAndExchangeBytes)
{
    vyk::Socket* outgoing = core_.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
    ASSERT_NE(outgoing, nullptr);
    nettest::set_timeouts(outgoing->descriptor);
    vyk::SockAddr address;
    // The fixture has already accepted its own client, so the next connection in this listener's
    // queue is the one made here.
    address.port = listening_->local_address.port;
    strcpy(address.host_name, "localhost");
    ASSERT_TRUE(core_.connect_socket(outgoing, &address));
    vyk::Socket* incoming = core_.accept_connection(listening_);
    ASSERT_NE(incoming, nullptr);
    nettest::set_timeouts(incoming->descriptor);

    unsigned char hello[] = "hello";
    EXPECT_EQ(core_.send_socket(outgoing, hello, 5), 5);
    unsigned char buffer[16] = {};
    // One byte is held back so that the zeroed last byte ends the text for the string comparison;
    // receive_socket adds no terminator.
    EXPECT_EQ(core_.receive_socket(incoming, buffer, sizeof buffer - 1), 5);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "hello");
    core_.kill_socket(incoming);
    core_.kill_socket(outgoing);
}

TEST_F(ConnectedPair, ConnectFailuresAreReported)
{
    struct Case {
        const char* host;
        unsigned short port;
    };
    vyk::SocketCore probe;
    // Binding to port 0 and killing the socket yields a port number on which nothing listens any
    // more, so a connection to it is refused.
    vyk::Socket* unused = probe.create_tcp_server_socket(0);
    ASSERT_NE(unused, nullptr);
    unsigned short closed_port = unused->local_address.port;
    probe.kill_socket(unused);
    // Each case has one fault: an empty host with a port that does listen, then a good host with a
    // closed port.
    const Case cases[] = {{"", listening_->local_address.port}, {"localhost", closed_port}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.host << "' port " << c.port);
        // Made inside the loop, so that a line logged for the first case cannot satisfy the
        // second.
        LogCapture log;
        vyk::Socket* outgoing = core_.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
        EXPECT_FALSE(core_.connect_socket(outgoing, c.host, c.port));
        EXPECT_TRUE(log.contains("VYK::SocketCore::connect_socket() - socket connection to server " +
                                 std::string(c.host) + " on port " + std::to_string(c.port) + " failed."));
        core_.kill_socket(outgoing);
    }
}

TEST_F(ConnectedPair, PeekGivesAtMost1023WaitingBytesAndConsumesNothing)
{
    std::string sent(5000, '\0');
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(client_->send_all(sent));
    // TCP may deliver the bytes in pieces. Peeking before all 5000 are queued could give less than
    // 1023.
    ASSERT_TRUE(nettest::wait_until([this] { return waiting_bytes() == 5000; }));

    // The second peek must give the same answer as the first, and the queue must still hold 5000
    // bytes: the call looks at the data without taking it.
    EXPECT_EQ(core_.receive_socket_get_data_len(accepted_), 1023);
    EXPECT_EQ(core_.receive_socket_get_data_len(accepted_), 1023);
    EXPECT_EQ(waiting_bytes(), 5000);

    std::string received;
    unsigned char buffer[2048];
    // A stream keeps no message boundaries, so the bytes are gathered until all have come: with
    // 2048 at most per call, 5000 need three calls or more. A result of 0 or -1 ends the test
    // instead of looping for ever.
    while (received.size() < sent.size()) {
        int count = core_.receive_socket(accepted_, buffer, sizeof buffer);
        ASSERT_GT(count, 0);
        received.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(count));
    }
    EXPECT_EQ(received, sent);

    // The queue is empty by now, so the 0 below means the end of the stream; unread bytes would
    // still be reported after the close.
    client_->close();
    EXPECT_EQ(core_.receive_socket_get_data_len(accepted_), 0) << "the peer has closed";
}

TEST_F(ConnectedPair, ThePendingCountTellsWithoutWaitingWhatAReceiveWouldTake)
{
    EXPECT_EQ(core_.receive_socket_get_pending_len(accepted_), 0) << "nothing sent: no wait";
    ASSERT_TRUE(client_->send_all(std::string(3000, 'p')));
    ASSERT_TRUE(nettest::wait_until([this] { return waiting_bytes() == 3000; }));
    // Unlike the peek, this count is not capped at 1023. Taking 1000 of the 3000 bytes then leaves
    // 2000.
    EXPECT_EQ(core_.receive_socket_get_pending_len(accepted_), 3000);
    unsigned char buffer[1000];
    ASSERT_EQ(core_.receive_socket(accepted_, buffer, sizeof buffer), 1000);
    EXPECT_EQ(core_.receive_socket_get_pending_len(accepted_), 2000);
    EXPECT_EQ(core_.receive_socket_get_pending_len(nullptr), 0);
}

TEST_F(ConnectedPair, ReceiveLogsOnlyTheBytesReceived)
{
    LogCapture log;
    ASSERT_TRUE(client_->send_all("abcdef"));
    // Eight X and a terminator: three received bytes turn it into "abcXXXXX". A log that printed
    // the buffer as a string would run on into the X, which the last check rules out.
    unsigned char buffer[] = "XXXXXXXX";
    EXPECT_EQ(core_.receive_socket(accepted_, buffer, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "abcXXXXX") << "the buffer is not terminated";
    EXPECT_TRUE(log.contains("VYK::SocketCore::receive_socket() - received 3 bytes on socket " +
                             std::to_string(accepted_->descriptor) + " - buffer: abc"));
    EXPECT_FALSE(log.contains("buffer: abcX"));
}

TEST_F(ConnectedPair, SendingToAPeerThatHasGoneFailsWithoutEndingTheProcess)
{
    client_->close();
    unsigned char chunk[4096] = {};
    int result = 0;
    // The first sends can still succeed, because the kernel takes the bytes before the peer's
    // reset arrives; a later one then fails. Without protection from SIGPIPE that failure would
    // end the whole test process.
    for (int attempt = 0; attempt < 1000 && result >= 0; ++attempt)
        result = core_.send_socket(accepted_, chunk, sizeof chunk);
    EXPECT_EQ(result, -1);
}

TEST_F(ConnectedPair, AShutdownFromAnotherThreadEndsWaitingCalls)
{
    // Longer than the bounded join: only the shutdown can end these waits in time.
    nettest::set_timeouts(listening_->descriptor, 3 * nettest::WAIT_SECONDS);
    nettest::set_timeouts(accepted_->descriptor, 3 * nettest::WAIT_SECONDS);
    // 0 means that the thread reported nothing, 1 an unexpected connection and -1 an accept that
    // ended without one. The inner blocks end each thread's life before its result is read.
    int accept_result = 0;
    int receive_result = 0;
    {
        std::atomic<bool> started{false};
        nettest::BoundedThread waiter([&] {
            started = true;
            vyk::Socket* none = core_.accept_connection(listening_);
            accept_result = none ? 1 : -1;
            core_.kill_socket(none);
        });
        // Makes sure that the thread is running before the shutdown. Should the shutdown still
        // come before the accept, the accept fails as well, so the result is the same.
        ASSERT_TRUE(nettest::wait_until([&] { return started.load(); }));
        core_.shutdown_socket(listening_);
    }
    EXPECT_EQ(accept_result, -1);
    {
        // No started flag here: a receive that begins after the shutdown returns 0 just like one
        // that was already waiting.
        nettest::BoundedThread reader([&] {
            unsigned char buffer[16];
            receive_result = core_.receive_socket(accepted_, buffer, sizeof buffer);
        });
        core_.shutdown_socket(accepted_);
    }
    EXPECT_EQ(receive_result, 0);
}

TEST(SocketCoreTest, DatagramsArriveWithTheirSender)
{
    LogCapture log;
    vyk::SocketCore core;
    vyk::Socket* server = core.create_udp_server_socket(0);
    ASSERT_NE(server, nullptr);
    nettest::set_timeouts(server->descriptor);
    vyk::Socket* sender = core.create_socket(vyk::SOCKET_TYPE_DATAGRAM, vyk::SOCKET_PROTOCOL_UDP);
    ASSERT_NE(sender, nullptr);
    unsigned short port = server->local_address.port;

    unsigned char ping[] = "ping";
    EXPECT_EQ(core.send_udp(sender, "localhost", port, ping, 4), 4);
    unsigned short sender_port = 0;
    // Read after the send, because the sender was never bound and the system gives it a port with
    // its first datagram.
    nettest::bound_address(sender->descriptor, &sender_port);
    vyk::SockAddr from;
    // Filled with Z and no terminator, so the comparison below passes only if receive_udp writes
    // both the address text and its ending zero.
    memset(from.host_name, 'Z', sizeof from.host_name);
    unsigned char buffer[16] = {};
    EXPECT_EQ(core.receive_udp(server, &from, buffer, sizeof buffer), 4);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "ping");
    EXPECT_STREQ(from.host_name, "127.0.0.1");
    EXPECT_EQ(from.port, sender_port);
    EXPECT_TRUE(log.contains("VYK::SocketCore::receive_udp() - socket " + std::to_string(server->descriptor) +
                             " - received 4 bytes from 127.0.0.1."));

    // Two bytes this time, so that the log line differs from the one for four. With a null sender
    // address the message leaves out the "from" part.
    EXPECT_EQ(core.send_udp(sender, "localhost", port, ping, 2), 2);
    EXPECT_EQ(core.receive_udp(server, nullptr, buffer, sizeof buffer), 2);
    EXPECT_TRUE(log.contains("VYK::SocketCore::receive_udp() - socket " + std::to_string(server->descriptor) +
                             " - received 2 bytes."));

    EXPECT_EQ(core.send_udp(sender, "", port, ping, 4), 0) << "a name that does not resolve sends nothing";
    core.kill_socket(sender);
    core.kill_socket(server);
}

TEST(SocketCoreTest, EachKnownOptionIsAppliedAndAnUnknownOneIsReported)
{
    struct Case {
        vyk::SOCKET_OPTION option;
        int level, name;
    };
    // Non-blocking mode is not in this table because it is a file status flag, read with fcntl and
    // not with getsockopt; it has its own check further down.
    const Case cases[] = {
        {vyk::SOCKET_OPTION_REUSEADDR, SOL_SOCKET, SO_REUSEADDR},
        {vyk::SOCKET_OPTION_TCPNODELAY, IPPROTO_TCP, TCP_NODELAY},
        {vyk::SOCKET_OPTION_BROADCAST, SOL_SOCKET, SO_BROADCAST},
    };
    vyk::SocketCore core;
    auto is_nonblocking = [](int descriptor) { return (fcntl(descriptor, F_GETFL) & O_NONBLOCK) != 0; };
    // True when all three options read 0 and the descriptor still blocks. A failed read gives -1
    // and so counts as touched.
    auto untouched = [&](int descriptor) {
        for (const Case& c : cases) {
            if (socket_option(descriptor, c.level, c.name) != 0)
                return false;
        }
        return !is_nonblocking(descriptor);
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option);
        vyk::Socket* socket = core.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
        // Shows that the option starts at 0; otherwise a nonzero value after the call would prove
        // nothing.
        ASSERT_TRUE(untouched(socket->descriptor));
        core.set_socket_option(socket, c.option);
        EXPECT_NE(socket_option(socket->descriptor, c.level, c.name), 0);
        core.kill_socket(socket);
    }

    vyk::Socket* socket = core.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
    core.set_socket_option(socket, vyk::SOCKET_OPTION_NONBLOCKING);
    EXPECT_TRUE(is_nonblocking(socket->descriptor));
    core.kill_socket(socket);

    LogCapture log;
    socket = core.create_socket(vyk::SOCKET_TYPE_STREAM, vyk::SOCKET_PROTOCOL_TCP);
    // 7 is none of the options used above. The call must name the number in the log and leave the
    // socket as it was made.
    core.set_socket_option(socket, static_cast<vyk::SOCKET_OPTION>(7));
    EXPECT_TRUE(log.contains("VYK::SocketCore::set_socket_option() - socket " + std::to_string(socket->descriptor) +
                             " - unknown option (7)."));
    EXPECT_TRUE(untouched(socket->descriptor));
    core.kill_socket(socket);
}

}  // namespace

}  // namespace socket_core_test
