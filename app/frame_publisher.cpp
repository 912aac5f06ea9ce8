// The publisher in force and the default one, which has no way to reach other programs: its
// servers exist for the window but never have clients, so nothing is ever drawn for them.
#include "app/frame_publisher.h"

#include <atomic>

namespace {

class NoClientsPublisher : public FramePublisher {
public:
    void* create_server(const char* /*name*/, void* /*context*/) override { return &token_; }
    bool has_clients(void* /*server*/) override { return false; }
    bool bind_to_draw_frame_of_size(void* /*server*/, int /*width*/, int /*height*/) override
    {
        return false;
    }
    void unbind_and_publish(void* /*server*/) override {}
    void publish_frame_texture(void* /*server*/, unsigned int /*texture*/,
                               unsigned int /*target*/, int /*x*/, int /*y*/, int /*width*/,
                               int /*height*/, int /*texture_width*/, int /*texture_height*/,
                               bool /*flipped*/) override
    {
    }
    void stop(void* /*server*/) override {}

private:
    // Every server is the same nothing.
    char token_ = 0;
};

std::atomic<FramePublisher*> g_installed{nullptr};

FramePublisher* default_publisher()
{
    static NoClientsPublisher publisher;
    return &publisher;
}

}  // namespace

FramePublisher* FramePublisher::get()
{
    FramePublisher* installed = g_installed.load(std::memory_order_acquire);
    return installed ? installed : default_publisher();
}

void FramePublisher::install(FramePublisher* publisher)
{
    g_installed.store(publisher, std::memory_order_release);
}
