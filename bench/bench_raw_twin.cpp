// The raw twin of the engine's benchmark scenes: the same work written directly against SDL2
// and OpenGL (and Lua for the scene-load scripts), run as a process of its own like the engine;
// and the Lua twin of the frame-cost scene (bench/lua_twin.h).
//
//   bench_raw_twin frames <draws> <duration_ms>     frame loop; prints "frames N seconds S"
//   bench_raw_twin picture <draws> <frame> <file>   writes frame <frame> as raw RGBA
//   bench_raw_twin count <draws> <frames>           frames for callgrind to count, then exit
//                                                   (bench/counted_frames.h)
//   bench_raw_twin lua-frames <draws> <duration_ms> the same three for the Lua twin
//   bench_raw_twin lua-picture <draws> <frame> <file>
//   bench_raw_twin lua-count <draws> <frames>
//   bench_raw_twin startup                          start, one finished frame (said on
//                                                   stdout), exit
//   bench_raw_twin load <folder> <count>            scene-load files, one finished frame, exit
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <lua.hpp>
#include <stb/stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "bench/counted_frames.h"
#include "bench/frame_workload.h"
#include "bench/load_workload.h"
#include "bench/lua_twin.h"
#include "bench/raw_twin.h"
#include "bench/start_up_workload.h"

namespace {

using bench::CountedFrames;
using bench::FrameWorkload;
using bench::LoadWorkload;
using bench::LuaTwin;
using bench::RawTwin;
using bench::StartUpWorkload;
using Clock = std::chrono::steady_clock;

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void clear_frame()
{
    const double* c = FrameWorkload::CLEAR;
    glViewport(0, 0, FrameWorkload::WIDTH, FrameWorkload::HEIGHT);
    glClearColor(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                 static_cast<float>(c[3]));
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The window and the workload's program, opened alike by both twins.
class FrameTwinBase {
public:
    explicit FrameTwinBase(int draws) : workload_(draws) {}

    RawTwin& twin() { return twin_; }

protected:
    bool open_window_and_program()
    {
        if (!twin_.open(FrameWorkload::WIDTH, FrameWorkload::HEIGHT))
            return false;
        program_ = twin_.compile_program(FrameWorkload::vertex_shader(),
                                         FrameWorkload::pixel_shader());
        return program_ != 0;
    }

    FrameWorkload workload_;
    RawTwin twin_;
    GLuint program_ = 0;
};

// What the engine scene's FRAME script asks for, in its order.
class FrameTwin : public FrameTwinBase {
public:
    using FrameTwinBase::FrameTwinBase;

    bool open()
    {
        if (!open_window_and_program())
            return false;
        placement_ = glGetUniformLocation(program_, "placement");
        color_ = glGetUniformLocation(program_, "color");
        quad_ = twin_.make_quad(FrameWorkload::quad_vertices(), FrameWorkload::quad_indices());
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        return true;
    }

    // Nothing more to set up on the render thread.
    bool start() { return true; }

    bool frame()
    {
        clear_frame();
        glUseProgram(program_);
        glBindVertexArray(quad_);
        for (const FrameWorkload::Draw& d : workload_.draws()) {
            const double* p = d.placement;
            const double* c = d.color;
            glUniform4f(placement_, static_cast<float>(p[0]), static_cast<float>(p[1]),
                        static_cast<float>(p[2]), static_cast<float>(p[3]));
            glUniform4f(color_, static_cast<float>(c[0]), static_cast<float>(c[1]),
                        static_cast<float>(c[2]), static_cast<float>(c[3]));
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
        twin_.swap();
        return true;
    }

private:
    GLuint quad_ = 0;
    GLint placement_ = -1;
    GLint color_ = -1;
};

// The engine scene's own scripts in a Lua state of the minimal binding: the INIT script once on
// the render thread (it makes the quad there, as the engine's does), then the FRAME script
// every frame.
class LuaFrameTwin : public FrameTwinBase {
public:
    using FrameTwinBase::FrameTwinBase;

    bool open() { return open_window_and_program(); }

    bool start()
    {
        lua_.reset(new LuaTwin(twin_, program_, FrameWorkload::PROGRAM_NAME));
        return lua_->run(workload_.init_script(), "init") &&
               lua_->keep_frame_script(FrameWorkload::frame_script());
    }

    bool frame() { return lua_->frame(); }

private:
    std::unique_ptr<LuaTwin> lua_;
};

// Counted as the engine's render thread counts: the time of a frame's start since the first
// frame's start, and the run ends after the frame that starts at or past the duration.
template <class Twin>
int run_frames(int draws, double duration_ms)
{
    Twin twin(draws);
    if (!twin.open())
        return 1;
    int frames = 0;
    double elapsed = 0.0;
    bool ok = true;
    twin.twin().on_render_thread([&] {
        ok = twin.start();
        const Clock::time_point start = Clock::now();
        while (ok) {
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            ok = twin.frame();
            ++frames;
            if (elapsed * 1000.0 >= duration_ms)
                break;
        }
    });
    if (!ok)
        return 1;
    std::printf("frames %d seconds %.6f\n", frames, elapsed);
    return 0;
}

template <class Twin>
int count_frames(int draws, int counted)
{
    Twin twin(draws);
    if (!twin.open())
        return 1;
    bool ok = true;
    twin.twin().on_render_thread([&] {
        ok = twin.start();
        CountedFrames frames(counted);
        while (ok && (ok = twin.frame()) && frames.frame_ended()) {
        }
    });
    return ok ? 0 : 1;
}

template <class Twin>
int write_picture(int draws, int frame, const char* path)
{
    Twin twin(draws);
    if (!twin.open())
        return 1;
    std::vector<unsigned char> rgba;
    bool ok = true;
    twin.twin().on_render_thread([&] {
        ok = twin.start();
        for (int k = 0; k < frame && ok; ++k)
            ok = twin.frame();
        rgba = twin.twin().read_picture();
    });
    if (!ok)
        return 1;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    return out ? 0 : 1;
}

int start_up()
{
    RawTwin twin;
    if (!twin.open(FrameWorkload::WIDTH, FrameWorkload::HEIGHT))
        return 1;
    twin.on_render_thread([&] {
        clear_frame();
        glFinish();
        std::printf("%s\n", StartUpWorkload::FIRST_FRAME_MARKER);
        std::fflush(stdout);
        twin.swap();
    });
    return 0;
}

GLuint load_texture(const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "raw twin: cannot load %s\n", path.c_str());
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    stbi_image_free(pixels);
    return texture;
}

bool run_script(lua_State* state, const std::string& path)
{
    const std::string text = read(path);
    if (luaL_loadbuffer(state, text.data(), text.size(), path.c_str()) == LUA_OK &&
        lua_pcall(state, 0, 0, 0) == LUA_OK)
        return true;
    std::fprintf(stderr, "raw twin: %s: %s\n", path.c_str(), lua_tostring(state, -1));
    return false;
}

// The scene's script 0 makes the quad; here the quad is made directly and the script that
// would call the engine is not run.
bool load_and_draw(RawTwin& twin, const LoadWorkload& workload)
{
    const int count = workload.count();
    std::vector<GLuint> programs, textures;
    for (int i = 0; i < count; ++i) {
        programs.push_back(twin.compile_program(read(workload.vertex_shader_path(i)),
                                                read(workload.pixel_shader_path(i))));
        textures.push_back(load_texture(workload.texture_path(i)));
        if (!programs.back() || !textures.back())
            return false;
    }
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    bool scripts_ok = true;
    for (int i = 1; i < count; ++i)
        scripts_ok = scripts_ok && run_script(state, workload.script_path(i));
    const GLuint quad =
        twin.make_quad(FrameWorkload::quad_vertices(2.0), FrameWorkload::quad_indices());

    clear_frame();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glUseProgram(programs[0]);
    glUniform1i(glGetUniformLocation(programs[0], "tex0"), 0);
    glBindVertexArray(quad);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glFinish();
    twin.swap();
    lua_close(state);
    return scripts_ok;
}

int load(const char* folder, int count)
{
    const LoadWorkload workload(folder, count);
    RawTwin twin;
    if (!twin.open(FrameWorkload::WIDTH, FrameWorkload::HEIGHT))
        return 1;
    bool ok = true;
    twin.on_render_thread([&] { ok = load_and_draw(twin, workload); });
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "frames" && argc == 4)
        return run_frames<FrameTwin>(std::atoi(argv[2]), std::atof(argv[3]));
    if (mode == "picture" && argc == 5)
        return write_picture<FrameTwin>(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (mode == "lua-frames" && argc == 4)
        return run_frames<LuaFrameTwin>(std::atoi(argv[2]), std::atof(argv[3]));
    if (mode == "lua-picture" && argc == 5)
        return write_picture<LuaFrameTwin>(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (mode == "count" && argc == 4)
        return count_frames<FrameTwin>(std::atoi(argv[2]), std::atoi(argv[3]));
    if (mode == "lua-count" && argc == 4)
        return count_frames<LuaFrameTwin>(std::atoi(argv[2]), std::atoi(argv[3]));
    if (mode == "startup" && argc == 2)
        return start_up();
    if (mode == "load" && argc == 4)
        return load(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr,
                 "usage: bench_raw_twin frames|picture|count|lua-frames|lua-picture|lua-count|startup|"
                 "load ...\n");
    return 2;
}
