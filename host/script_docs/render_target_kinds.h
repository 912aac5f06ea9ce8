// The kinds and forms that kq_render_target's table (render_target.def) names, for both
// languages. The forms are composed from the language's own (creator_on_window): include this
// after the language's binding header, host/lua/lua_bind.h or plugins/python27/py_bind.h.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/capi/capi_render_target.h"

namespace qoz {
namespace render_target_kinds {

using binding::ArgAt;
using binding::ByLanguage;
using binding::Fixed;
using binding::In;
using binding::Out;

// Every creator makes its target in the current window and gives its id, 0 when it failed.
template <auto F, class... Kinds>
constexpr auto new_target = creator_on_window<F, Out<int>, Kinds...>;

// The fixed values of the creators.
using Rgba8 = Fixed<3>;
using OneColorTarget = Fixed<1>;
using Nearest = Fixed<0>;
using Linear = Fixed<1>;
using Clamped = Fixed<1>;
using NotMultisampled = Fixed<0>;
using NoDepthTexture = Fixed<0>;  // a depth render buffer instead

// A colour-target or layer count: Lua reads it as a 64-bit size, Python as an unsigned int.
using Count = ByLanguage<In<unsigned long>, In<unsigned int>>;
// create_rb_v2's count: Lua reads it as an int widened with its sign.
using SignedOrUnsignedCount = ByLanguage<binding::SignedCount, In<unsigned int>>;
// K from argument Index in Lua, from the next one in Python: Lua's create_ex_v3 and
// create_ex_v4 take the colour-target count before the pixel format, Python's after it.
template <int Index, class K>
using LuaAt = ByLanguage<ArgAt<Index, K>, K>;
using CountLuaAt3 = ByLanguage<ArgAt<3, In<unsigned long>>, In<unsigned int>>;

// The 2D creators' kinds follow the export's parameters: width, height, pixel format, colour
// targets, filtering, addressing, samples, depth texture.
constexpr auto create = new_target<qoz_gpu_render_target_create, In<int>, In<int>, Rgba8,
                                   OneColorTarget, Nearest, Clamped, NotMultisampled,
                                   NoDepthTexture>;
constexpr auto create_v2 = new_target<qoz_gpu_render_target_create, In<int>, In<int>, Rgba8,
                                      Count, Nearest, Clamped, NotMultisampled, NoDepthTexture>;
constexpr auto create_rb = new_target<qoz_gpu_render_target_create_rb_depth_color, In<int>,
                                      In<int>, In<int>, In<int>, OneColorTarget>;
constexpr auto create_rb_v2 = new_target<qoz_gpu_render_target_create_rb_depth_color, In<int>,
                                         In<int>, In<int>, In<int>, SignedOrUnsignedCount>;
constexpr auto create_ex = new_target<qoz_gpu_render_target_create, In<int>, In<int>, In<int>,
                                      OneColorTarget, In<bool>, Clamped, In<int>, NoDepthTexture>;
constexpr auto create_ex_v2 =
    new_target<qoz_gpu_render_target_create, In<int>, In<int>, In<int>, OneColorTarget, In<bool>,
               In<bool>, In<int>, NoDepthTexture>;
constexpr auto create_ex_v3 =
    new_target<qoz_gpu_render_target_create, In<int>, In<int>, LuaAt<4, In<int>>,
               CountLuaAt3, LuaAt<5, In<bool>>, LuaAt<6, In<bool>>, LuaAt<7, In<int>>,
               NoDepthTexture>;
constexpr auto create_ex_v4 =
    new_target<qoz_gpu_render_target_create, In<int>, In<int>, LuaAt<4, In<int>>,
               CountLuaAt3, LuaAt<5, In<bool>>, LuaAt<6, In<bool>>, LuaAt<7, In<int>>,
               LuaAt<8, In<bool>>>;
constexpr auto create_rect = new_target<qoz_gpu_render_target_create_rect, In<int>, In<int>,
                                        Rgba8, Linear, NotMultisampled>;

}  // namespace render_target_kinds
}  // namespace qoz
