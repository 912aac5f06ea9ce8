/*
 * Provides the storage behind the shell's shared record and engine pointer.
 */
#include "app/shell_globals.h"

QOZAPP_ShellGlobals G;

qoz::AppEngine* QOZ = nullptr;
