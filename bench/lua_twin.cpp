// Runs the workload's Lua scripts on a plain Lua state whose kq_ and gl tables call OpenGL
// directly. The constructor registers the bindings, run() executes a script once, and
// keep_frame_script() compiles the script that frame() then calls before each swap. The set-up
// script has to run before the first frame, which reads its globals, and the bindings need a
// current GL context. The macro stays ahead of the GL headers because glext.h declares functions
// such as glUseProgram only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include "bench/lua_twin.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <utility>

#include "bench/frame_workload.h"
#include "bench/raw_twin.h"

namespace bench {

namespace {

// Has to equal the length of FrameWorkload::quad_indices(), two triangles of three.
constexpr GLsizei QUAD_INDICES = 6;

// Lua yields 0 for an argument that is missing or not a number, so a wrong call draws with zeros
// and raises no error.
float float_at(lua_State* state, int index) { return static_cast<float>(lua_tonumber(state, index)); }

GLuint name_at(lua_State* state, int index) { return static_cast<GLuint>(lua_tointeger(state, index)); }

void set_capability(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void add_library(lua_State* state, const char* name, const luaL_Reg* functions)
{
    lua_newtable(state);
    // Registration stops at the null entry that ends each list. Setting the global then pops the
    // table and leaves the stack as it was.
    luaL_setfuncs(state, functions, 0);
    lua_setglobal(state, name);
}

}  // namespace

LuaTwin::LuaTwin(RawTwin& window, unsigned int program, std::string program_name)
    : window_(window), program_(program), program_name_(std::move(program_name)),
      state_(luaL_newstate())
{
    luaL_openlibs(state_);
    // The binding finds its twin in the state's extra space, one load away.
    *static_cast<LuaTwin**>(lua_getextraspace(state_)) = this;
    // These lists may be locals: Lua keeps its own copy of the names and the function pointers,
    // not the arrays.
    const luaL_Reg mesh[] = {{"create_quad", create_quad}, {nullptr, nullptr}};
    const luaL_Reg node[] = {{"getid", get_id}, {nullptr, nullptr}};
    const luaL_Reg renderer[] = {{"set_scissor_state", set_scissor_state},
                                 {"set_depth_test_state", set_depth_test_state},
                                 {"set_viewport", set_viewport},
                                 {"clear_color_depth_buffers", clear_color_depth_buffers},
                                 {nullptr, nullptr}};
    const luaL_Reg gpu_program[] = {{"bind", bind}, {"uniform4f", uniform4f}, {nullptr, nullptr}};
    const luaL_Reg object[] = {{"render", render}, {nullptr, nullptr}};
    const luaL_Reg gl[] = {{"Finish", finish}, {nullptr, nullptr}};
    add_library(state_, "kq_mesh", mesh);
    add_library(state_, "kq_node", node);
    add_library(state_, "kq_renderer", renderer);
    add_library(state_, "kq_gpu_program", gpu_program);
    add_library(state_, "kq_object", object);
    add_library(state_, "gl", gl);
}

// Closing the state also frees the kept frame script, which lives in its registry.
LuaTwin::~LuaTwin() { lua_close(state_); }

// On failure Lua leaves its message on top of the stack. It is printed before the pop, since the
// text belongs to Lua and may be collected afterwards. On success the stack is untouched, which
// keep_frame_script() relies on to find its compiled chunk.
bool LuaTwin::report(int status, const char* name)
{
    if (status == LUA_OK)
        return true;
    std::fprintf(stderr, "lua twin: %s: %s\n", name, lua_tostring(state_, -1));
    lua_pop(state_, 1);
    return false;
}

bool LuaTwin::run(const std::string& script, const char* name)
{
    // Loading pushes either the compiled chunk or a message, and the call replaces the chunk with
    // nothing or with a message, so report() has at most one value to remove.
    int status = luaL_loadbuffer(state_, script.data(), script.size(), name);
    if (status == LUA_OK)
        status = lua_pcall(state_, 0, 0, 0);
    return report(status, name);
}

bool LuaTwin::keep_frame_script(const std::string& script)
{
    if (!report(luaL_loadbuffer(state_, script.data(), script.size(), "frame"), "frame"))
        return false;
    // Takes the chunk off the stack and stores it under an integer key, so that no frame pays for
    // compiling.
    frame_script_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    return true;
}

bool LuaTwin::frame()
{
    // Needs an earlier keep_frame_script() that succeeded. The call consumes the pushed function,
    // while the registry keeps its own reference.
    lua_rawgeti(state_, LUA_REGISTRYINDEX, frame_script_);
    // A frame whose script fails is not swapped to the window.
    if (!report(lua_pcall(state_, 0, 0, 0), "frame"))
        return false;
    window_.swap();
    return true;
}

// The extra space holds a pointer to the twin, hence the double dereference. The twin must stay at
// one address while its state lives.
LuaTwin& LuaTwin::of(lua_State* state) { return **static_cast<LuaTwin**>(lua_getextraspace(state)); }

// A name past the table's room is asked of the GL at every call.
int LuaTwin::location_of(const char* name)
{
    // GL ignores a uniform sent to location -1, so a missing name has no effect.
    if (!name)
        return -1;
    for (int i = 0; i < location_count_; ++i)
        if (locations_[i].name == name)
            return locations_[i].location;
    // The -1 that GL gives for an unknown uniform is stored like any other answer, which spares
    // asking again.
    const GLint location = glGetUniformLocation(program_, name);
    if (location_count_ < LOCATIONS)
        locations_[location_count_++] = {name, location};
    return location;
}

// ---- The binding ----

// kq_mesh.create_quad(width, height): the quads of the frame-cost scene are square.
int LuaTwin::create_quad(lua_State* state)
{
    // Only the width is read. The number returned to Lua is what render() later binds as a vertex
    // array.
    const GLuint quad = of(state).window_.make_quad(
        FrameWorkload::quad_vertices(lua_tonumber(state, 1)), FrameWorkload::quad_indices());
    lua_pushinteger(state, quad);
    return 1;
}

int LuaTwin::get_id(lua_State* state)
{
    const LuaTwin& twin = of(state);
    const char* name = lua_tostring(state, 1);
    // Any name but the twin's one program gives 0, and binding 0 leaves no program in use.
    lua_pushinteger(state, name && twin.program_name_ == name ? twin.program_ : 0);
    return 1;
}

int LuaTwin::set_scissor_state(lua_State* state)
{
    // Expects a number, as the scripts pass: Lua converts a boolean to 0 here, so even true would
    // switch the test off.
    set_capability(GL_SCISSOR_TEST, lua_tointeger(state, 1) != 0);
    return 0;
}

int LuaTwin::set_depth_test_state(lua_State* state)
{
    set_capability(GL_DEPTH_TEST, lua_tointeger(state, 1) != 0);
    return 0;
}

int LuaTwin::set_viewport(lua_State* state)
{
    glViewport(static_cast<GLint>(lua_tointeger(state, 1)), static_cast<GLint>(lua_tointeger(state, 2)),
               static_cast<GLsizei>(lua_tointeger(state, 3)),
               static_cast<GLsizei>(lua_tointeger(state, 4)));
    return 0;
}

int LuaTwin::clear_color_depth_buffers(lua_State* state)
{
    // The clear values are GL state that glClear reads, so they are set first; the fifth argument
    // is the depth.
    glClearColor(float_at(state, 1), float_at(state, 2), float_at(state, 3), float_at(state, 4));
    glClearDepth(lua_tonumber(state, 5));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return 0;
}

int LuaTwin::bind(lua_State* state)
{
    glUseProgram(name_at(state, 1));
    return 0;
}

// kq_gpu_program.uniform4f(program, name, x, y, z, w), to the program in use.
int LuaTwin::uniform4f(lua_State* state)
{
    // The program argument is not read: the location comes from the twin's own program, so bind()
    // must have put that one in use before.
    const GLint location = of(state).location_of(lua_tostring(state, 2));
    glUniform4f(location, float_at(state, 3), float_at(state, 4), float_at(state, 5),
                float_at(state, 6));
    return 0;
}

int LuaTwin::render(lua_State* state)
{
    // The vertex array carries the index buffer's binding, so the null pointer below means offset
    // 0 in that buffer.
    glBindVertexArray(name_at(state, 1));
    glDrawElements(GL_TRIANGLES, QUAD_INDICES, GL_UNSIGNED_SHORT, nullptr);
    return 0;
}

int LuaTwin::finish(lua_State*)
{
    // Blocks until GL has completed the drawing, so a frame's elapsed time includes it.
    glFinish();
    return 0;
}

}  // namespace bench
