#include "app/tcp_server_thread.h"

// Not built yet.
void* TcpServerThread(void*) { return nullptr; }
