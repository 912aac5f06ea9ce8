// The live-update server: outside tools list, read, check and replace the scene's GPU programs
// and scripts and post messages to the scripts over TCP.
//
// The protocol is plain text. Each block a client sends is served on its own: the first text
// of the block names a payload command ("/MSG=", a shader or script check, a shader or script
// update) whose payload is the rest of the block, or else every other command found in the
// block is served in a fixed order, each with the argument that follows it there. Replies are short texts without terminator. A block is one
// receive, extended while more bytes are already waiting, up to 1 MiB; a larger one is drained
// and answered "ERROR". A block of 16 KiB or more also waits up to a second for more bytes, since
// a write that large reaches the server in pieces. The connections' shader checks share the
// server's ShaderChecker; what a client sends reaches the log escaped (log_safe_text). Only the
// program's own user may connect from this machine (vyk::TcpServer).
#pragma once

#include <vector>

namespace vyk {
class SocketCore;
struct Socket;
}  // namespace vyk

// The server thread's body: runs the server on G.tcp_server_port, on 127.0.0.1 unless
// G.tcpip_server_address names another address, until it is told to stop. G.tcp_server holds
// the running server. A server that cannot listen there says so on standard error, naming the
// address and the port, and the thread ends; the program runs on without it.
void* TcpServerThread(void* unused);

// One connection's command loop, on a thread of its own; `client_record` is the server's
// record of the connection, `checker` the ShaderChecker its shader checks share (null: every
// check is answered "ERROR").
void TcpServerClientCallback_v2(vyk::SocketCore* core, vyk::Socket* socket, void* client_record,
                                void* checker);

// The command texts the server knows: those that must begin a block and take the rest of it,
// then those found anywhere in a block, each in the order tested. A text that ends with "_"
// names a family: a stage suffix or a script language follows it.
std::vector<const char*> TcpServerCommandTexts();

// The stage suffixes of the shader commands, in stage order (vertex first).
std::vector<const char*> TcpServerStageSuffixes();

// Starts TcpServerThread into G.tcp_server_thread; false, logged, when the thread cannot start.
// When G.tcpip_server_address names an address off the loopback, first warns once on standard
// error (and in the log) that whoever reaches it can run code as this user.
bool StartTcpServerThread();

// Sends the server its stop message (also when the thread has not made its server yet), waits
// for the thread to end at most `limit_ms`, serving the main thread's posted tasks meanwhile,
// and joins it. True at once when no thread was started. Past the limit: logged, the thread is
// neither joined nor freed, G.thread_left_running is set and the answer is false.
bool StopTcpServerThread(int limit_ms);
