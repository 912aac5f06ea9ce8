/*
 * Lets Lua scripts call OpenGL directly by pairing a set of C wrappers with a table of GL
 * constants. A call enters through the guard, has its arguments checked by the read_* helpers,
 * then fetches its GL function from a process-wide GLEntry and forwards the values. Enable and
 * Disable take one more step, asking the calling thread's renderer about fixed-function
 * capabilities before GL sees them. LuaGL::open assembles functions and constants into one table.
 * The only state kept here is the cached GL addresses, which all Lua states share.
 */
#include "host/lua/lua_gl.h"

#include <GL/gl.h>
#include <lua.hpp>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "core/foundation/renderer.h"
#include "core/renderer_gl/gl_fixed_function_capabilities.h"
#include "host/capi/capi_lookup.h"
#include "host/lua/lua_guard.h"
#include "platform/platform_gl.h"

namespace qoz {

namespace {

// ---- Entry points, looked up once they can be found ----

template <typename Function>
class GLEntry {
public:
    // Being constexpr, this lets the global entries below be constant-initialised, so they are
    // usable before any dynamic initialiser runs. The name is kept as a pointer, not copied, so it
    // must outlive the entry; string literals do.
    explicit constexpr GLEntry(const char* name) : name_(name) {}

    // Null until a GL library is loaded; the lookup is tried again at the next call.
    Function get()
    {
        // The acquire load pairs with the release store below, so threads can share an entry
        // without a lock. Two threads making the first call together may both do the lookup and
        // both store their result. A failed lookup is not stored, which is what makes a later
        // retry possible.
        void* address = address_.load(std::memory_order_acquire);
        if (!address) {
            address = platform::gl_get_proc_address(name_);
            if (address)
                address_.store(address, std::memory_order_release);
        }
        // Nothing checks this cast: the Function type given at the declaration must match the GL
        // prototype exactly, including the APIENTRY calling convention.
        return reinterpret_cast<Function>(address);
    }

private:
    const char* name_;
    std::atomic<void*> address_{nullptr};
};

GLEntry<void(APIENTRY*)(GLenum)> g_enable("glEnable");
GLEntry<void(APIENTRY*)(GLenum)> g_disable("glDisable");
GLEntry<void(APIENTRY*)(GLbitfield)> g_clear("glClear");
GLEntry<void(APIENTRY*)(GLfloat, GLfloat, GLfloat, GLfloat)> g_clear_color("glClearColor");
GLEntry<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei)> g_viewport("glViewport");
GLEntry<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei)> g_scissor("glScissor");
GLEntry<void(APIENTRY*)(GLenum, GLenum)> g_blend_func("glBlendFunc");
GLEntry<void(APIENTRY*)(GLenum)> g_depth_func("glDepthFunc");
GLEntry<void(APIENTRY*)(GLboolean)> g_depth_mask("glDepthMask");
GLEntry<void(APIENTRY*)(GLenum)> g_cull_face("glCullFace");
GLEntry<void(APIENTRY*)(GLfloat)> g_line_width("glLineWidth");
GLEntry<void(APIENTRY*)(GLfloat)> g_point_size("glPointSize");
GLEntry<void(APIENTRY*)(GLboolean, GLboolean, GLboolean, GLboolean)> g_color_mask("glColorMask");
GLEntry<const GLubyte*(APIENTRY*)(GLenum)> g_get_string("glGetString");
GLEntry<GLenum(APIENTRY*)()> g_get_error("glGetError");
GLEntry<void(APIENTRY*)()> g_finish("glFinish");

// ---- Argument readers ----
// A wrong argument raises a Lua error in the calling script, never reaches GL as garbage.

GLenum read_enum(lua_State* state, int index)
{
    // The value is checked at Lua's integer width before it is narrowed. Otherwise -1 would wrap
    // to 0xFFFFFFFF and reach GL looking like a real argument. luaL_argerror does not return, so
    // the cast sees only values that fit.
    lua_Integer value = luaL_checkinteger(state, index);
    if (value < 0 || value > static_cast<lua_Integer>(UINT32_MAX))
        luaL_argerror(state, index, "not a GL enumeration");
    return static_cast<GLenum>(value);
}

GLint read_int(lua_State* state, int index)
{
    lua_Number value = luaL_checknumber(state, index);
    // Written as a negated range test so that NaN, for which every comparison is false, is
    // rejected too. Fractions pass and are cut toward zero by the cast: 2.7 becomes 2 and -2.7
    // becomes -2.
    if (!(value >= INT32_MIN && value <= INT32_MAX))
        luaL_argerror(state, index, "out of range");
    return static_cast<GLint>(value);
}

GLfloat read_float(lua_State* state, int index)
{
    // Narrows to float without a range check of its own; numeric strings are accepted, as
    // luaL_checknumber converts them.
    return static_cast<GLfloat>(luaL_checknumber(state, index));
}

// A boolean, or a number where 0 is false.
GLboolean read_bool(lua_State* state, int index)
{
    // Only a missing argument is an error; an explicit nil passes and reads as false. The type
    // test below looks for a real number, so 0 gives false, while the string "0" follows Lua
    // truthiness and gives true.
    luaL_checkany(state, index);
    if (lua_type(state, index) == LUA_TNUMBER)
        return lua_tonumber(state, index) != 0 ? GL_TRUE : GL_FALSE;
    return lua_toboolean(state, index) ? GL_TRUE : GL_FALSE;
}

// ---- The fixed-function pipeline ----

// True when the calling window's renderer refuses a capability of the fixed-function pipeline
// (its context is a core profile, which would keep an error for the next call to find); the
// renderer logs that once per window and call, as it does for its own fixed-function calls.
// Off a window's render thread the call goes to the GL as any other.
bool fixed_function_refused(const char* function, GLenum capability)
{
    // Tested first so that ordinary capabilities such as gl.BLEND skip the renderer lookup.
    if (!vyk::gl_capability_is_fixed_function(capability))
        return false;
    vyk::Renderer* renderer = qoz::capi::renderer_of_calling_thread();
    if (!renderer)
        return false;
    // The text names both function and value, so Enable and Disable of one capability are distinct
    // calls to the renderer: 0x0B50 gives "gl.Enable(0x0B50)". Even eight hex digits after
    // "Disable" need only 23 bytes with the terminator.
    char call[48];
    snprintf(call, sizeof call, "gl.%s(0x%04X)", function, capability);
    return !renderer->fixed_function_offered(call);
}

// ---- Functions ----

int gl_enable(lua_State* state)
{
    // The argument is read before anything else, so a bad one raises its error even when the
    // capability would be refused or GL is not loaded. The returned 0 is the number of Lua
    // results.
    GLenum capability = read_enum(state, 1);
    if (fixed_function_refused("Enable", capability))
        return 0;
    if (auto function = g_enable.get())
        function(capability);
    return 0;
}

int gl_disable(lua_State* state)
{
    GLenum capability = read_enum(state, 1);
    if (fixed_function_refused("Disable", capability))
        return 0;
    if (auto function = g_disable.get())
        function(capability);
    return 0;
}

int gl_clear(lua_State* state)
{
    // A mask is a bit field, but the enumeration reader's 32-bit range suits it. Scripts combine
    // bits into one number: 0x4000 for colour plus 0x0100 for depth arrives as 0x4100.
    GLbitfield mask = read_enum(state, 1);
    if (auto function = g_clear.get())
        function(mask);
    return 0;
}

int gl_clear_color(lua_State* state)
{
    // All four components are read before GL is called, so an error in the last one leaves the
    // clear colour unchanged.
    GLfloat r = read_float(state, 1), g = read_float(state, 2), b = read_float(state, 3),
            a = read_float(state, 4);
    if (auto function = g_clear_color.get())
        function(r, g, b, a);
    return 0;
}

int gl_viewport(lua_State* state)
{
    // Negative numbers pass the reader, since x and y may be negative. A negative width or height
    // is left for GL to reject, and shows up in GetError as INVALID_VALUE.
    GLint x = read_int(state, 1), y = read_int(state, 2), width = read_int(state, 3),
          height = read_int(state, 4);
    if (auto function = g_viewport.get())
        function(x, y, width, height);
    return 0;
}

int gl_scissor(lua_State* state)
{
    GLint x = read_int(state, 1), y = read_int(state, 2), width = read_int(state, 3),
          height = read_int(state, 4);
    if (auto function = g_scissor.get())
        function(x, y, width, height);
    return 0;
}

int gl_blend_func(lua_State* state)
{
    GLenum source = read_enum(state, 1), destination = read_enum(state, 2);
    if (auto function = g_blend_func.get())
        function(source, destination);
    return 0;
}

int gl_depth_func(lua_State* state)
{
    GLenum comparison = read_enum(state, 1);
    if (auto function = g_depth_func.get())
        function(comparison);
    return 0;
}

int gl_depth_mask(lua_State* state)
{
    // Takes true and false as well as gl.TRUE and gl.FALSE, which are the numbers 1 and 0.
    GLboolean flag = read_bool(state, 1);
    if (auto function = g_depth_mask.get())
        function(flag);
    return 0;
}

int gl_cull_face(lua_State* state)
{
    GLenum face = read_enum(state, 1);
    if (auto function = g_cull_face.get())
        function(face);
    return 0;
}

int gl_line_width(lua_State* state)
{
    GLfloat width = read_float(state, 1);
    if (auto function = g_line_width.get())
        function(width);
    return 0;
}

int gl_point_size(lua_State* state)
{
    GLfloat size = read_float(state, 1);
    if (auto function = g_point_size.get())
        function(size);
    return 0;
}

int gl_color_mask(lua_State* state)
{
    GLboolean r = read_bool(state, 1), g = read_bool(state, 2), b = read_bool(state, 3),
              a = read_bool(state, 4);
    if (auto function = g_color_mask.get())
        function(r, g, b, a);
    return 0;
}

int gl_get_string(lua_State* state)
{
    GLenum name = read_enum(state, 1);
    auto function = g_get_string.get();
    // Null comes either from a missing entry point or from GL itself, for instance for a name it
    // does not accept; both become nil. lua_pushstring copies the text, so the script never holds
    // GL's pointer.
    const GLubyte* text = function ? function(name) : nullptr;
    if (text)
        lua_pushstring(state, reinterpret_cast<const char*>(text));
    else
        lua_pushnil(state);
    return 1;
}

int gl_get_error(lua_State* state)
{
    auto function = g_get_error.get();
    // Reading an error also clears it in GL, so a script that wants to start from a clean state
    // calls this until it answers gl.NO_ERROR.
    lua_pushinteger(state, function ? function() : GL_NO_ERROR);
    return 1;
}

int gl_finish(lua_State*)
{
    // Blocks the calling thread until GL has completed the commands issued so far.
    if (auto function = g_finish.get())
        function();
    return 0;
}

// Must stay an array ended by the null pair: luaL_newlib takes its size to presize the table and
// stops registering at the null name. A new function goes in through lua_guarded, so that a C++
// exception cannot escape into Lua.
const luaL_Reg FUNCTIONS[] = {
    {"Enable", lua_guarded<gl_enable>},
    {"Disable", lua_guarded<gl_disable>},
    {"Clear", lua_guarded<gl_clear>},
    {"ClearColor", lua_guarded<gl_clear_color>},
    {"Viewport", lua_guarded<gl_viewport>},
    {"Scissor", lua_guarded<gl_scissor>},
    {"BlendFunc", lua_guarded<gl_blend_func>},
    {"DepthFunc", lua_guarded<gl_depth_func>},
    {"DepthMask", lua_guarded<gl_depth_mask>},
    {"CullFace", lua_guarded<gl_cull_face>},
    {"LineWidth", lua_guarded<gl_line_width>},
    {"PointSize", lua_guarded<gl_point_size>},
    {"ColorMask", lua_guarded<gl_color_mask>},
    {"GetString", lua_guarded<gl_get_string>},
    {"GetError", lua_guarded<gl_get_error>},
    {"Finish", lua_guarded<gl_finish>},
    {nullptr, nullptr},
};

// ---- Enumerations: what the functions above take and answer ----

struct Constant {
    const char* name;
    lua_Integer value;
};

// Has no end marker, because open walks it by its array size. Names share one table with the
// functions and are set after them, so a constant spelled exactly like a function would replace
// it.
const Constant CONSTANTS[] = {
    {"FALSE", GL_FALSE},
    {"TRUE", GL_TRUE},
    // Clear masks
    {"COLOR_BUFFER_BIT", GL_COLOR_BUFFER_BIT},
    {"DEPTH_BUFFER_BIT", GL_DEPTH_BUFFER_BIT},
    {"STENCIL_BUFFER_BIT", GL_STENCIL_BUFFER_BIT},
    // Capabilities
    {"BLEND", GL_BLEND},
    {"CULL_FACE", GL_CULL_FACE},
    {"DEPTH_TEST", GL_DEPTH_TEST},
    {"DITHER", GL_DITHER},
    {"LINE_SMOOTH", GL_LINE_SMOOTH},
    {"MULTISAMPLE", GL_MULTISAMPLE},
    {"POLYGON_OFFSET_FILL", GL_POLYGON_OFFSET_FILL},
    {"PROGRAM_POINT_SIZE", GL_PROGRAM_POINT_SIZE},
    {"SCISSOR_TEST", GL_SCISSOR_TEST},
    {"STENCIL_TEST", GL_STENCIL_TEST},
    // Blend factors
    {"ZERO", GL_ZERO},
    {"ONE", GL_ONE},
    {"SRC_COLOR", GL_SRC_COLOR},
    {"ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
    {"SRC_ALPHA", GL_SRC_ALPHA},
    {"ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
    {"DST_ALPHA", GL_DST_ALPHA},
    {"ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA},
    {"DST_COLOR", GL_DST_COLOR},
    {"ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
    {"SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
    // Depth comparisons
    {"NEVER", GL_NEVER},
    {"LESS", GL_LESS},
    {"EQUAL", GL_EQUAL},
    {"LEQUAL", GL_LEQUAL},
    {"GREATER", GL_GREATER},
    {"NOTEQUAL", GL_NOTEQUAL},
    {"GEQUAL", GL_GEQUAL},
    {"ALWAYS", GL_ALWAYS},
    // Faces
    {"FRONT", GL_FRONT},
    {"BACK", GL_BACK},
    {"FRONT_AND_BACK", GL_FRONT_AND_BACK},
    // Strings
    {"VENDOR", GL_VENDOR},
    {"RENDERER", GL_RENDERER},
    {"VERSION", GL_VERSION},
    {"EXTENSIONS", GL_EXTENSIONS},
    {"SHADING_LANGUAGE_VERSION", GL_SHADING_LANGUAGE_VERSION},
    // Errors
    {"NO_ERROR", GL_NO_ERROR},
    {"INVALID_ENUM", GL_INVALID_ENUM},
    {"INVALID_VALUE", GL_INVALID_VALUE},
    {"INVALID_OPERATION", GL_INVALID_OPERATION},
    {"STACK_OVERFLOW", GL_STACK_OVERFLOW},
    {"STACK_UNDERFLOW", GL_STACK_UNDERFLOW},
    {"OUT_OF_MEMORY", GL_OUT_OF_MEMORY},
    {"INVALID_FRAMEBUFFER_OPERATION", GL_INVALID_FRAMEBUFFER_OPERATION},
};

}  // namespace

int LuaGL::open(lua_State* state)
{
    luaL_newlib(state, FUNCTIONS);
    for (const Constant& constant : CONSTANTS) {
        // Pushing the value moves the table to index -2, and lua_setfield pops the value again, so
        // the table is back on top for the next round and for the return.
        lua_pushinteger(state, constant.value);
        lua_setfield(state, -2, constant.name);
    }
    return 1;
}

}  // namespace qoz
