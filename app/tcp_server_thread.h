// The live-update server: outside tools list, read, check and replace the scene's GPU programs
// and scripts and post messages to the scripts over TCP.
#pragma once

// The server thread's body; started at start-up when the server is asked for.
void* TcpServerThread(void* unused);
