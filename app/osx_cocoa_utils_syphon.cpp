#include "app/osx_cocoa_utils.h"

// Not built yet: nothing is published.
bool OSX_SyphonServer_Start(QOZAPP_Window*) { return false; }
bool OSX_SyphonServer_PublishFrame_gl3(QOZAPP_Window*) { return false; }
bool OSX_SyphonServer_PublishFrame(QOZAPP_Window*) { return false; }
bool OSX_SyphonServer_Stop(QOZAPP_Window*) { return false; }
