// The raw twin's window: SDL2 and OpenGL only, nothing of the engine. It opens the window and
// GL context the engine's scenes ask for (800x600, GL 3.2 core, swap interval 0), compiles
// programs with the engine's attribute names at the engine's locations, and reads frames back.
//
// Like the engine, the twin draws on a render thread of its own, not on the thread that opened
// the window: the driver's per-draw allocations then come from a thread's heap as they do in the
// engine, not from the main heap with its own growing and trimming.
#pragma once

#include <string>
#include <thread>
#include <vector>

struct SDL_Window;

namespace bench {

class RawTwin {
public:
    RawTwin() = default;
    ~RawTwin();
    RawTwin(const RawTwin&) = delete;
    RawTwin& operator=(const RawTwin&) = delete;

    // False, with the reason on stderr, when SDL or the context cannot be had.
    bool open(int width, int height);
    // Runs `work` on a new thread with the context current there, and waits for it.
    template <class Work>
    void on_render_thread(Work work);

    // The linked program, 0 on a compile or link error (reported on stderr).
    unsigned int compile_program(const std::string& vertex, const std::string& pixel);
    // Uploads one vertex/index buffer pair in a vertex array that feeds position at location 0
    // and uv0 at location 1 from the engine's interleaved 64-byte vertices.
    unsigned int make_quad(const std::vector<float>& vertices,
                           const std::vector<unsigned short>& indices);
    void swap();
    // The whole window, bottom row first, RGBA.
    std::vector<unsigned char> read_picture() const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool bind();
    void release();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

template <class Work>
void RawTwin::on_render_thread(Work work)
{
    release();
    std::thread render([this, &work] {
        bind();
        work();
        release();
    });
    render.join();
    bind();
}

}  // namespace bench
