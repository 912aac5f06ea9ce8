// The settings record, built by static initialisation before main runs, and the engine pointer.
#include "app/structures.h"

QOZAPP_Globals G;

qoz::AppEngine* QOZ = nullptr;
