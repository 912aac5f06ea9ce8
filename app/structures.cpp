// The settings record, built by static initialisation before main runs.
#include "app/structures.h"

QOZAPP_Globals G;
