// Publishing a window's frames to other programs: the operations the program asks of a frame
// server, behind one interface. The publisher in force makes and runs every window's server;
// the default one offers frames to nobody, so a window costs nothing beyond asking it whether
// anyone listens. Tests install a publisher of their own.
#pragma once

class FramePublisher {
public:
    // The texture target of a published texture: GL_TEXTURE_2D.
    static constexpr unsigned int TEXTURE_2D = 0x0DE1;

    virtual ~FramePublisher() = default;

    // A server that other programs list under `name`, drawing with the GL context `context`;
    // null when it cannot be made. The handle stays the publisher's until `stop`.
    virtual void* create_server(const char* name, void* context) = 0;
    // Whether any program receives the server's frames.
    virtual bool has_clients(void* server) = 0;
    // Makes the server's frame of that size the draw framebuffer of the current context.
    virtual bool bind_to_draw_frame_of_size(void* server, int width, int height) = 0;
    // Ends drawing into the frame and publishes what was drawn since the bind.
    virtual void unbind_and_publish(void* server) = 0;
    // Publishes the region (x, y, width, height) of a texture of the given dimensions.
    virtual void publish_frame_texture(void* server, unsigned int texture, unsigned int target,
                                       int x, int y, int width, int height, int texture_width,
                                       int texture_height, bool flipped) = 0;
    // Withdraws the server from other programs and frees it; the handle is dead afterwards.
    virtual void stop(void* server) = 0;

    // The publisher in force: the installed one, else the default. Never null.
    static FramePublisher* get();
    // Tests only: `publisher` (not owned) serves every later call; null brings the default
    // back. Servers made by the previous publisher must be stopped first.
    static void install(FramePublisher* publisher);
};
