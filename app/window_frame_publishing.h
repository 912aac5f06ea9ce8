// Frame publishing of the host windows: each window offers its frames to other programs
// through a server of the publisher in force (app/frame_publisher.h).
#pragma once

struct QOZAPP_Window;

// One server per window, made on the first frame that has a source to publish and named after
// the window; everything runs on the window's render thread with its context current.
bool OSX_SyphonServer_Start(QOZAPP_Window* window);
// After every frame: copies the window's source render target into the server's frame.
bool OSX_SyphonServer_PublishFrame_gl3(QOZAPP_Window* window);
// Publishes the source texture itself, without a copy.
bool OSX_SyphonServer_PublishFrame(QOZAPP_Window* window);
// True when there was a server.
bool OSX_SyphonServer_Stop(QOZAPP_Window* window);
