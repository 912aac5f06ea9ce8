// The owner of a connection's other end, from the kernel: its socket diagnostics first, then its
// socket tables.
//
// The diagnostics (netlink's NETLINK_SOCK_DIAG) find the one socket of an exact pair of ends with
// a hash lookup, in tens of microseconds. A table is generated whole for every read, which takes
// the kernel over a millisecond on a machine with much memory, whatever the number of sockets:
// it is read only when the diagnostics find nothing or cannot be asked (a kernel built without
// them), and it also lists the peers that reached us through an IPv6 socket.
//
// A table's rows read "sl: local remote st tx:rx tr:when retrnsmt uid timeout inode ...". An
// address is written as the words of its bytes in the machine's own order, each as eight
// upper-case hexadecimal digits, and the port as four: the kernel prints the raw words of the
// socket's addresses, so the expected text is made here the same way.
#include "core/base/socket_owner.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace vyk {

namespace {

const char* const SOCKET_TABLE_IPV4 = "/proc/net/tcp";
const char* const SOCKET_TABLE_IPV6 = "/proc/net/tcp6";

// The columns of a row, counted from 0.
constexpr int SOCKET_ROW_LOCAL = 1;
constexpr int SOCKET_ROW_REMOTE = 2;
constexpr int SOCKET_ROW_UID = 7;
constexpr int SOCKET_ROW_INODE = 9;

std::string socket_table_word(const unsigned char* bytes)
{
    uint32_t word = 0;
    memcpy(&word, bytes, sizeof word);
    char text[9];
    snprintf(text, sizeof text, "%08X", word);
    return text;
}

// The end as the table writes it: "0100007F:1F90" for 127.0.0.1:8080 on a little-endian
// machine, in an IPv6 table the four words of ::ffff:127.0.0.1 and the port.
std::string socket_table_end(const sockaddr_in& end, bool ipv6_table)
{
    unsigned char address[16] = {};
    size_t length = 4;
    if (ipv6_table) {
        address[10] = 0xFF;
        address[11] = 0xFF;
        memcpy(address + 12, &end.sin_addr.s_addr, 4);
        length = 16;
    } else {
        memcpy(address, &end.sin_addr.s_addr, 4);
    }
    std::string text;
    for (size_t i = 0; i < length; i += 4)
        text += socket_table_word(address + i);
    char port[6];
    snprintf(port, sizeof port, "%04X", ntohs(end.sin_port));
    return text + ":" + port;
}

struct SocketTableSearch {
    std::string local;
    std::string remote;
    SocketOwnerLookup found = SocketOwnerLookup::NOT_LISTED;
    unsigned uid = 0;

    SocketTableSearch(bool ipv6_table, const sockaddr_in& local_end, const sockaddr_in& remote_end)
        : local(socket_table_end(local_end, ipv6_table)),
          remote(socket_table_end(remote_end, ipv6_table))
    {
    }

    // True when the row is the one searched for; its owner is then in `found` and `uid`.
    // Rows are split by hand: a busy machine's table has tens of thousands of them.
    bool take_row(const std::string& row)
    {
        std::string_view fields[SOCKET_ROW_INODE + 1];
        int count = 0;
        const char* at = row.c_str();
        while (count <= SOCKET_ROW_INODE) {
            while (*at == ' ' || *at == '\t')
                ++at;
            if (*at == '\0')
                break;
            const char* start = at;
            while (*at != '\0' && *at != ' ' && *at != '\t')
                ++at;
            fields[count++] = std::string_view(start, static_cast<size_t>(at - start));
            if (count == SOCKET_ROW_REMOTE + 1 &&
                (fields[SOCKET_ROW_LOCAL] != local || fields[SOCKET_ROW_REMOTE] != remote))
                return false;
        }
        if (count <= SOCKET_ROW_INODE)
            return false;
        const std::string uid_text(fields[SOCKET_ROW_UID]);
        char* end = nullptr;
        const unsigned long owner = strtoul(uid_text.c_str(), &end, 10);
        if (uid_text.empty() || *end != '\0')
            return false;
        found = fields[SOCKET_ROW_INODE] == "0" ? SocketOwnerLookup::NOT_HELD
                                                : SocketOwnerLookup::FOUND;
        uid = static_cast<unsigned>(owner);
        return true;
    }
};

template <typename Lines>
SocketOwnerLookup search_socket_table(Lines& lines, bool ipv6_table, const sockaddr_in& local,
                                      const sockaddr_in& remote, unsigned* uid)
{
    SocketTableSearch search(ipv6_table, local, remote);
    std::string row;
    while (std::getline(lines, row)) {
        if (search.take_row(row))
            break;
    }
    if (search.found == SocketOwnerLookup::FOUND && uid)
        *uid = search.uid;
    return search.found;
}

// A reply of the diagnostics never waits: it is bounded only against a kernel that misbehaves.
constexpr int SOCKET_DIAG_WAIT_S = 1;

// The socket whose local end is `local` and whose remote end is `remote`, as the diagnostics
// find it; NOT_LISTED also when they cannot be asked.
SocketOwnerLookup ask_socket_diagnostics(const sockaddr_in& local, const sockaddr_in& remote,
                                         unsigned* uid)
{
    const int link = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (link < 0)
        return SocketOwnerLookup::NOT_LISTED;
    timeval limit{SOCKET_DIAG_WAIT_S, 0};
    setsockopt(link, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof query;
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST;
    query.request.sdiag_family = AF_INET;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = ~0u;
    query.request.id.idiag_sport = local.sin_port;
    query.request.id.idiag_dport = remote.sin_port;
    query.request.id.idiag_src[0] = local.sin_addr.s_addr;
    query.request.id.idiag_dst[0] = remote.sin_addr.s_addr;
    query.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    alignas(nlmsghdr) char reply[8192];
    ssize_t length = -1;
    if (sendto(link, &query, sizeof query, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) == static_cast<ssize_t>(sizeof query))
        length = recv(link, reply, sizeof reply, 0);
    close(link);
    const nlmsghdr* header = reinterpret_cast<const nlmsghdr*>(reply);
    if (length < 0 || !NLMSG_OK(header, static_cast<size_t>(length)) ||
        header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return SocketOwnerLookup::NOT_LISTED;
    const inet_diag_msg* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    if (found->idiag_inode == 0)
        return SocketOwnerLookup::NOT_HELD;
    if (uid)
        *uid = found->idiag_uid;
    return SocketOwnerLookup::FOUND;
}

// Both ends of the connected IPv4 socket; false when either cannot be read.
bool connection_ends(int descriptor, sockaddr_in* ours, sockaddr_in* peer)
{
    socklen_t ours_length = sizeof *ours;
    socklen_t peer_length = sizeof *peer;
    return getsockname(descriptor, reinterpret_cast<sockaddr*>(ours), &ours_length) == 0 &&
           getpeername(descriptor, reinterpret_cast<sockaddr*>(peer), &peer_length) == 0 &&
           ours->sin_family == AF_INET && peer->sin_family == AF_INET;
}

}  // namespace

SocketOwnerLookup find_socket_owner_in_table(const std::string& table, bool ipv6_table,
                                             const sockaddr_in& local,
                                             const sockaddr_in& remote, unsigned* uid)
{
    std::istringstream lines(table);
    return search_socket_table(lines, ipv6_table, local, remote, uid);
}

SocketOwnerLookup find_peer_owner_in_tables(int descriptor, unsigned* uid)
{
    sockaddr_in ours{};
    sockaddr_in peer{};
    if (!connection_ends(descriptor, &ours, &peer))
        return SocketOwnerLookup::NOT_LISTED;
    const struct {
        const char* path;
        bool ipv6;
    } tables[] = {{SOCKET_TABLE_IPV4, false}, {SOCKET_TABLE_IPV6, true}};
    for (const auto& table : tables) {
        std::ifstream lines(table.path);
        const SocketOwnerLookup found = search_socket_table(lines, table.ipv6, peer, ours, uid);
        if (found != SocketOwnerLookup::NOT_LISTED)
            return found;
    }
    return SocketOwnerLookup::NOT_LISTED;
}

SocketOwnerLookup find_peer_owner(int descriptor, unsigned* uid)
{
    sockaddr_in ours{};
    sockaddr_in peer{};
    if (!connection_ends(descriptor, &ours, &peer))
        return SocketOwnerLookup::NOT_LISTED;
    const SocketOwnerLookup asked = ask_socket_diagnostics(peer, ours, uid);
    if (asked != SocketOwnerLookup::NOT_LISTED)
        return asked;
    return find_peer_owner_in_tables(descriptor, uid);
}

}  // namespace vyk
