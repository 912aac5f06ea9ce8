// Script-call cost: N calls from Lua of typical library functions against N calls of two twins
// registered in the same Lua state the same way, as a library of the prefix: an empty C
// function, and a fair twin that reads the library function's arguments with the same readers
// and binding layer and does nothing else. The state is one the Lua host makes for scripts,
// with every library, in a headless 800x600 window whose render thread is this one, so every
// call takes the road a FRAME script's does.
//
// Each library call is written as scripts write it (`kq_object.set_position(o, 1, 2, 3)`: the
// global, the field, the call) and its twins are the same text with a twin in its place and
// the same arguments. Against the empty twin the difference is what the library adds to a bare
// call; against the fair twin it is what the library adds above reading its arguments, the
// floor that any C function taking them pays. Runs alternate between a call and its twins, so
// that drift hits all three.
//
// Usage: bench_script_calls [calls per run] (default 1,000,000; a profile wants fewer).
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "core/base/thread.h"
#include "host/capi/capi_gpu_program.h"
#include "host/capi/capi_gpu_program_uniforms.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_renderer.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/lua/kmod_lua.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"

using bench::BenchReport;
using bench::median_of;
using bench::min_of;

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int RUNS = 7;
constexpr long DEFAULT_CALLS = 1000000;

int empty_function(lua_State*) { return 0; }

// The export of a fair twin: the signature of the library's export, and no work. Called as the
// library's exports are, never inlined nor trimmed (noipa): seen through, its unused arguments
// would let the compiler drop the readers' own conversions and range checks, and the twin would
// read less than any export taking those arguments.
template <class Function>
struct Ignoring;
template <class R, class... P>
struct Ignoring<R (*)(P...)> {
    [[gnu::noipa]] static R call(P...) { return R{}; }
};
template <auto F>
constexpr auto ignoring = &Ignoring<decltype(F)>::call;

using qoz::binding::CurrentWindow;
using qoz::binding::Fixed;
using qoz::binding::In;

// Each fair twin is its library row with the export replaced: the same kinds, so the same
// readers in the same order (rows of lua_lib_object.cpp, lua_lib_gpu_program.cpp and
// lua_lib_renderer.cpp).
const luaL_Reg BENCH_ROWS[] = {
    {"empty", empty_function},
    {"fair_set_position", qoz::lua_fn<ignoring<QOZ_C_Object_Set_Position>>},
    {"fair_uniform4f",
     qoz::lua_fn<ignoring<QOZ_C_GpuProgram_Set_Uniform_4f>, CurrentWindow, In<int>,
                 In<const char*>, In<float>, In<float>, In<float>, In<float>, Fixed<0>>},
    {"fair_set_depth_test_state",
     qoz::lua_fn<ignoring<QOZ_C_Renderer_SetDepthTestState>, CurrentWindow>},
    {nullptr, nullptr},
};

// What the calls work on: an object, and a linked program that has the uniform.
const char* const SETUP =
    "o = kq_object.create()\n"
    "prog = kq_gpu_program.create([[#version 330\n"
    "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n"
    "]], [[#version 330\n"
    "uniform vec4 tint;\n"
    "out vec4 colour;\n"
    "void main() { colour = tint; }\n"
    "]])\n"
    "assert(o ~= 0 and prog ~= 0)\n"
    "kq_gpu_program.bind(prog)\n"
    "kq_gpu_program.unbind(prog)\n";

struct Case {
    const char* figure;
    const char* function;
    const char* fair_twin;
    const char* arguments;
};

const Case CASES[] = {
    {"set_position", "kq_object.set_position", "kq_bench.fair_set_position", "o, 1, 2, 3"},
    {"uniform4f", "kq_gpu_program.uniform4f", "kq_bench.fair_uniform4f",
     "prog, 'tint', 1, 0.5, 0.25, 1"},
    {"set_depth_test_state", "kq_renderer.set_depth_test_state",
     "kq_bench.fair_set_depth_test_state", "1"},
};

// A Lua function of n that makes the call n times.
std::string loop_text(const char* function, const char* arguments)
{
    return std::string("return function(n) for i = 1, n do ") + function + "(" + arguments +
           ") end end";
}

bool fail(const char* what, const char* why)
{
    std::fprintf(stderr, "bench_script_calls: %s: %s\n", what, why ? why : "");
    return false;
}

// Leaves the loop function on the stack.
bool push_loop(lua_State* state, const std::string& text)
{
    if (luaL_loadstring(state, text.c_str()) != LUA_OK || lua_pcall(state, 0, 1, 0) != LUA_OK)
        return fail(text.c_str(), lua_tostring(state, -1));
    return true;
}

// Nanoseconds per call of one run of the loop at `index`; negative on a Lua error.
double time_run(lua_State* state, int index, long calls)
{
    lua_pushvalue(state, index);
    lua_pushinteger(state, calls);
    const auto start = std::chrono::steady_clock::now();
    const int status = lua_pcall(state, 1, 0, 0);
    const auto end = std::chrono::steady_clock::now();
    if (status != LUA_OK) {
        fail("run", lua_tostring(state, -1));
        lua_pop(state, 1);
        return -1.0;
    }
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

bool measure(lua_State* state, const Case& c, long calls, BenchReport& report)
{
    const int top = lua_gettop(state);
    if (!push_loop(state, loop_text(c.function, c.arguments)) ||
        !push_loop(state, loop_text("kq_bench.empty", c.arguments)) ||
        !push_loop(state, loop_text(c.fair_twin, c.arguments)))
        return false;
    const int library = top + 1;
    const int empty = top + 2;
    const int fair = top + 3;
    // One round untimed: first calls fill the caches, the library's and the machine's.
    for (int loop = library; loop <= fair; ++loop)
        if (time_run(state, loop, calls / 10 + 1) < 0)
            return false;
    std::vector<double> library_ns, empty_ns, fair_ns, empty_ratios, fair_ratios;
    for (int run = 0; run < RUNS; ++run) {
        const double a = time_run(state, library, calls);
        const double b = time_run(state, empty, calls);
        const double f = time_run(state, fair, calls);
        if (a < 0 || b < 0 || f < 0)
            return false;
        library_ns.push_back(a);
        empty_ns.push_back(b);
        fair_ns.push_back(f);
        empty_ratios.push_back(a / b);
        fair_ratios.push_back(a / f);
    }
    lua_settop(state, top);
    const std::string name = std::string("script_call_") + c.figure;
    report.add_samples(name, library_ns, "ns", "one library call from Lua");
    report.add_samples(name + "_empty", empty_ns, "ns",
                       "one empty C function call, same arguments");
    report.add_samples(name + "_fair", fair_ns, "ns",
                       "one C function call reading the same arguments the same way");
    // The medians of the run sets' ratios: each set ran back to back.
    report.add_value(name + "_ratio", median_of(empty_ratios), "x", "library call / empty call");
    report.add_value(name + "_fair_ratio", median_of(fair_ratios), "x",
                     "library call / fair twin call");
    return true;
}

int run(long calls)
{
    if (!platform::video_init())
        return fail("video", platform::last_error()), 1;
    qoz::Kernel* kernel = qoz::Kernel::get();
    if (!kernel->init() || !kernel->start_core3d())
        return fail("engine", "the host kernel did not start"), 1;
    qoz::Core3D* core = kernel->get_core3d();
    platform::GLView* view = platform::gl_view_create("bench", 0, 0, WIDTH, HEIGHT, false);
    if (!core || !view)
        return fail("window", platform::last_error()), 1;
    qoz::Window3D* window =
        core->create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false, WIDTH, HEIGHT, 32,
                                 24, "Off", nullptr, 3, 2, false, false, false, false, 0, nullptr);
    int status = 1;
    if (window) {
        qoz::Kmod_Lua host;
        lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
        if (state && qoz::QOZ_Lua_Register_lib(state, "kq_", "bench", BENCH_ROWS)) {
            BenchReport report("Script-call cost (" + std::to_string(calls) +
                               " calls a run, " + std::to_string(RUNS) + " runs)");
            bool measured = luaL_dostring(state, SETUP) == LUA_OK ||
                            fail("setup", lua_tostring(state, -1));
            for (const Case& c : CASES)
                measured = measured && measure(state, c, calls, report);
            if (measured) {
                report.print(stdout);
                status = 0;
            }
        } else {
            fail("script state", "the Lua host made no state with the libraries");
        }
        host.kill_script_state(state);
        core->kill_all_window3d();
    } else {
        fail("window", "the engine window was not made");
    }
    kernel->cleanup();
    qoz::Kernel::kill();
    platform::gl_view_destroy(view);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // Headless whatever the machine has: the figures must not depend on a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const long calls = argc > 1 ? std::strtol(argv[1], nullptr, 10) : DEFAULT_CALLS;
    if (calls < 1)
        return fail("usage", "bench_script_calls [calls per run]"), 2;
    return run(calls);
}
