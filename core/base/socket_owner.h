// Who holds the other end of a TCP connection made on this machine. TCP carries no credential,
// but the kernel knows the uid of every socket's owner: its socket diagnostics answer for one
// exact connection, and its socket tables (/proc/net/tcp for IPv4, /proc/net/tcp6 for IPv6 and
// for IPv4 reached through an IPv6 socket) list every socket. The other end of an accepted
// connection is the socket whose local end is the peer's address and whose remote end is ours.
#pragma once

#include <netinet/in.h>

#include <string>

namespace vyk {

enum class SocketOwnerLookup {
    // The row was found and a process holds its socket: the uid is its owner's.
    FOUND,
    // The row was found, but no process holds its socket any more (closed, or waiting out its
    // end): the kernel writes uid 0 for it, which says nothing of who made it.
    NOT_HELD,
    // No table lists the peer: it is not a socket of this machine.
    NOT_LISTED,
};

// The owner of the socket whose local end is `local` and whose remote end is `remote`, looked
// up in the text of a socket table. `ipv6_table` says which form the text has: an IPv6 table
// lists an IPv4 end in its mapped form (::ffff:a.b.c.d).
SocketOwnerLookup find_socket_owner_in_table(const std::string& table, bool ipv6_table,
                                             const sockaddr_in& local,
                                             const sockaddr_in& remote, unsigned* uid);

// The owner of the process at the other end of the connected IPv4 socket `descriptor`: asked of
// the kernel's socket diagnostics, and read from its tables when they find nothing or cannot be
// asked. NOT_LISTED also when the descriptor's ends cannot be read.
SocketOwnerLookup find_peer_owner(int descriptor, unsigned* uid);
// The same read from the tables alone.
SocketOwnerLookup find_peer_owner_in_tables(int descriptor, unsigned* uid);

}  // namespace vyk
