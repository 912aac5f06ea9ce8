// The script API's host utilities: the network-message queue, through which the live-update
// server hands texts from outside tools to the scripts.
#pragma once

#include "host/core/export.h"

extern "C" {

// Appends a copy of the text to the core's queue; 0 for a null text, without a core, or when
// the queue already holds its 1,024 texts (logged).
QOZ_API int qoz_utils_network_messages_push(const char* text);

}  // extern "C"
