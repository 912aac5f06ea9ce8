// The forms a library's table (host/script_docs/<library>.def) names its rows by, the same
// words in every language: each language's binding header expands QOZ_SCRIPT_FORMS over its own
// composing templates, so that a table's row text means that language's function there.
//   fn<F, Kinds...>                 the outputs
//   fn_result<F, Kinds...>          the export's answer, then the outputs
//   fn_creator<F, Kinds...>         the outputs when the export answered non-zero, else zeros
//   on_window, result_on_window, creator_on_window: the same with the current window first
#pragma once

#include "host/binding/binding_kinds.h"

#define QOZ_SCRIPT_FORMS(Function, outputs, result, creator)                                       \
    template <auto F, class... Kinds>                                                              \
    constexpr Function fn = outputs<F, Kinds...>;                                                  \
    template <auto F, class... Kinds>                                                              \
    constexpr Function fn_result = result<F, Kinds...>;                                            \
    template <auto F, class... Kinds>                                                              \
    constexpr Function fn_creator = creator<F, Kinds...>;                                          \
    template <auto F, class... Kinds>                                                              \
    constexpr Function on_window = outputs<F, binding::CurrentWindow, Kinds...>;                   \
    template <auto F, class... Kinds>                                                              \
    constexpr Function result_on_window = result<F, binding::CurrentWindow, Kinds...>;             \
    template <auto F, class... Kinds>                                                              \
    constexpr Function creator_on_window = creator<F, binding::CurrentWindow, Kinds...>;
