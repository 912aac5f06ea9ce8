#include "app/demo.h"

// The bring-up of the scene's windows: not built yet.
bool QOZAPP_Demo::run() { return false; }
