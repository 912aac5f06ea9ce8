// The marks of renderer_ops.def against what a back end overrides. A row marked
// VYK_RENDERER_OPENGL_STUB_OP is one the OpenGL renderer leaves to vyk::NullRenderer's answer;
// every other row is one it overrides. renderer_opengl_stub_marks.cpp holds the build to that,
// row by row; the table below lets the tests run the same comparison on other marks and on
// other back ends.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "core/foundation/null_renderer.h"

namespace vyk {

namespace renderer_stub_marks_detail {

// The class that declares the member a pointer names. Deduced from an overload set, it takes
// the one overload whose function type is Fn: &Backend::name names the null renderer's member
// when Backend (and every class between) leaves the operation alone.
template <class Fn>
struct Declarer {
    template <class C>
    static C* of(Fn C::*);
};

}  // namespace renderer_stub_marks_detail

// True when Backend, or a class between it and vyk::NullRenderer, declares the operation.
#define VYK_RENDERER_OP_OVERRIDDEN(Backend, result, name, params)                         \
    (!std::is_same_v<decltype(renderer_stub_marks_detail::Declarer<result params>::of( \
                         &Backend::name)),                                                 \
                     NullRenderer*>)

// One row of the operation table, with its mark and the back end's answer to it.
struct RendererStubMark {
    const char* name;
    bool marked_stub;
    bool overridden;
};

// The rows the table generates operations for (the base class's own rows are not among them).
constexpr size_t RENDERER_GENERATED_OP_COUNT = 0
#define VYK_RENDERER_OP(result, name, params, args, answer) +1
#include "core/foundation/renderer_ops.def"
    ;

// Every generated row in table order, overloads each on their own.
template <class Backend>
constexpr std::array<RendererStubMark, RENDERER_GENERATED_OP_COUNT> renderer_stub_marks()
{
    return {{
#define VYK_RENDERER_OP(result, name, params, args, answer) \
    {#name, false, VYK_RENDERER_OP_OVERRIDDEN(Backend, result, name, params)},
#define VYK_RENDERER_OPENGL_STUB_OP(result, name, params, args, answer) \
    {#name, true, VYK_RENDERER_OP_OVERRIDDEN(Backend, result, name, params)},
#include "core/foundation/renderer_ops.def"
    }};
}

// A row agrees when it is marked exactly when the back end leaves it to the null renderer.
constexpr bool stub_mark_agrees(const RendererStubMark& row)
{
    return row.marked_stub != row.overridden;
}

}  // namespace vyk
