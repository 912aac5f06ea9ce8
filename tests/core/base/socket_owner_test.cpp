// The owner of a connection's other end: rows of the kernel's socket tables as the kernel writes
// them on a little-endian machine, and a real loopback connection of this process asked of the
// kernel's diagnostics and read from its tables.
#include "core/base/socket_owner.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/core/base/net_test_util.h"

namespace socket_owner_test {

namespace {

sockaddr_in end_of(const char* address, unsigned short port)
{
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_port = htons(port);
    inet_pton(AF_INET, address, &end.sin_addr);
    return end;
}

// A server on 127.0.0.1:45000 (0100007F:AFC8) with its listening row, its own end of a
// connection (the reverse of the peer's row, held by uid 0), two peers' rows, and a peer's row
// that no process holds any more (TIME_WAIT: uid and inode 0).
const char* const IPV4_TABLE =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n"
    "   0: 0100007F:AFC8 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 "
    "2172 1 0000000084bb977d 100 0 0 10 0\n"
    "   1: 0100007F:AFC8 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 "
    "5555 1 0000000084bb977e 20 4 30 10 -1\n"
    "   2: 0100007F:9C40 0100007F:AFC8 01 00000000:00000000 00:00000000 00000000  1000        0 "
    "5556 1 0000000084bb977f 20 4 30 10 -1\n"
    "   3: 0200007F:9C41 0100007F:AFC8 01 00000000:00000000 00:00000000 00000000  1001        0 "
    "5557 1 0000000084bb9780 20 4 30 10 -1\n"
    "   4: 0100007F:9C42 0100007F:AFC8 06 00000000:00000000 03:00001770 00000000     0        0 "
    "0 3 0000000084bb9781\n";

// A peer that reached the server through an IPv6 socket: its row has the mapped addresses.
const char* const IPV6_TABLE =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0000000000000000FFFF00000100007F:9C44 0000000000000000FFFF00000100007F:AFC8 01 "
    "00000000:00000000 00:00000000 00000000  1002        0 7777 1 0000000084bb9790 20 4 30 10 -1\n";

bool little_endian() { return htonl(1) != 1; }

TEST(SocketOwner, ThePeersRowGivesItsOwnerNotTheServersOwnEndNorAnotherPeer)
{
    if (!little_endian())
        GTEST_SKIP() << "the table texts here are those of a little-endian machine";
    const sockaddr_in server = end_of("127.0.0.1", 45000);
    const struct {
        const char* what;
        const char* table;
        bool ipv6;
        sockaddr_in peer;
        vyk::SocketOwnerLookup found;
        unsigned uid;
    } cases[] = {
        {"a peer", IPV4_TABLE, false, end_of("127.0.0.1", 40000), vyk::SocketOwnerLookup::FOUND,
         1000},
        {"a peer from another loopback address", IPV4_TABLE, false, end_of("127.0.0.2", 40001),
         vyk::SocketOwnerLookup::FOUND, 1001},
        {"a peer whose socket no process holds", IPV4_TABLE, false, end_of("127.0.0.1", 40002),
         vyk::SocketOwnerLookup::NOT_HELD, 0},
        {"a port no row has", IPV4_TABLE, false, end_of("127.0.0.1", 40003),
         vyk::SocketOwnerLookup::NOT_LISTED, 0},
        {"a peer's port from another address", IPV4_TABLE, false, end_of("127.0.0.3", 40000),
         vyk::SocketOwnerLookup::NOT_LISTED, 0},
        {"a peer on an IPv6 socket", IPV6_TABLE, true, end_of("127.0.0.1", 40004),
         vyk::SocketOwnerLookup::FOUND, 1002},
        {"an IPv6 table does not list the IPv4 rows", IPV6_TABLE, true,
         end_of("127.0.0.1", 40000), vyk::SocketOwnerLookup::NOT_LISTED, 0},
        {"an empty table", "", false, end_of("127.0.0.1", 40000),
         vyk::SocketOwnerLookup::NOT_LISTED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned uid = 12345;
        EXPECT_EQ(vyk::find_socket_owner_in_table(c.table, c.ipv6, c.peer, server, &uid), c.found);
        EXPECT_EQ(uid, c.found == vyk::SocketOwnerLookup::FOUND ? c.uid : 12345u)
            << "the uid is written only when found";
    }
}

TEST(SocketOwner, RowsCutShortOrWithAnUnreadableUidAreNotTaken)
{
    if (!little_endian())
        GTEST_SKIP() << "the table texts here are those of a little-endian machine";
    const sockaddr_in server = end_of("127.0.0.1", 45000);
    const sockaddr_in peer = end_of("127.0.0.1", 40000);
    const char* const rows[] = {
        "   2: 0100007F:9C40 0100007F:AFC8 01 00000000:00000000 00:00000000 00000000  1000\n",
        "   2: 0100007F:9C40 0100007F:AFC8 01 00000000:00000000 00:00000000 00000000  1x00 0 5556\n",
        "   2: 0100007F:9C40 0100007F:AFC8",
    };
    for (const char* row : rows) {
        unsigned uid = 0;
        EXPECT_EQ(vyk::find_socket_owner_in_table(row, false, peer, server, &uid),
                  vyk::SocketOwnerLookup::NOT_LISTED)
            << row;
    }
}

// The kernel's own answers, its diagnostics and its tables, through a connection of this process
// to itself.
TEST(SocketOwner, APeerOfThisProcessBelongsToItsUserByBothWaysOfAsking)
{
    const int listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = end_of("127.0.0.1", 0);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 1), 0);
    unsigned short port = 0;
    nettest::bound_address(listening, &port);
    nettest::Client client(port);
    ASSERT_TRUE(client.connected());
    const int accepted = accept(listening, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    for (auto lookup : {vyk::find_peer_owner, vyk::find_peer_owner_in_tables}) {
        unsigned uid = 12345;
        EXPECT_EQ(lookup(accepted, &uid), vyk::SocketOwnerLookup::FOUND);
        EXPECT_EQ(uid, geteuid());
        EXPECT_EQ(lookup(listening, &uid), vyk::SocketOwnerLookup::NOT_LISTED)
            << "a socket without a peer";
    }
    close(accepted);
    close(listening);
}

}  // namespace

}  // namespace socket_owner_test
