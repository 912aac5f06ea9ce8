// The forms a library's table (host/script_docs/<library>.def) names its rows by, the same
// words in every language: each language's binding header expands QOZ_SCRIPT_FORMS over its own
// composing templates, so that a table's row text means that language's function there.
//   fn<F, Kinds...>                 the outputs
//   fn_result<F, Kinds...>          the export's answer, then the outputs
//   fn_creator<F, Kinds...>         the outputs when the export answered non-zero, else zeros
//   on_window, result_on_window, creator_on_window: the same with the current window first
//   fn_any_arguments<F, Kinds...>  the outputs of a row that reads no argument and takes any:
//                                  a language that counts the arguments (Python) counts none
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {

// The shared kinds, named in the tables as they are: the libraries' sources are compiled in
// batches, so the names are declared once here rather than opened in each source.
using binding::AnyAsGuiText;
using binding::AnyAsText;
using binding::AnyAsTextBy;
using binding::AnyAsWideText;
using binding::AnyTextLength;
using binding::ArgAt;
using binding::ArgAtCounted;
using binding::ByLanguage;
using binding::Bytes;
using binding::BytesLength;
using binding::CountedTable;
using binding::CurrentWindow;
using binding::Fixed;
using binding::FixedTenths;
using binding::FlagIfOne;
using binding::FloatIfNumber;
using binding::Floats;
using binding::FloatsEdited;
using binding::FloatsOut;
using binding::FromFloat;
using binding::In;
using binding::IntIfNumber;
using binding::Integer;
using binding::IntegerOut;
using binding::IntegerSignedCount;
using binding::Ints;
using binding::NullPointer;
using binding::NumberRow;
using binding::Optional;
using binding::Out;
using binding::OutAs;
using binding::OutFrom;
using binding::OutRef;
using binding::PointerTo;
using binding::Rgb8;
using binding::ShowRule;
using binding::SignedCount;
using binding::SizeWithin;
using binding::StringLength;
using binding::StringOnly;
using binding::TableArray;
using binding::TextOut;
using binding::UnsignedIndex;

}  // namespace qoz

// Kinds written ByLanguage are resolved here, before the language composes the row: a row
// written with each language's kinds is the very function the language composes from them, so
// that two names of one function stay one function.
#define QOZ_SCRIPT_FORMS(Language, Function, outputs, result, creator, any_arguments)              \
    template <auto F, class... Kinds>                                                              \
    constexpr Function fn = outputs<F, binding::KindIn<Language, Kinds>...>;                       \
    template <auto F, class... Kinds>                                                              \
    constexpr Function fn_result = result<F, binding::KindIn<Language, Kinds>...>;                 \
    template <auto F, class... Kinds>                                                              \
    constexpr Function fn_creator = creator<F, binding::KindIn<Language, Kinds>...>;               \
    template <auto F, class... Kinds>                                                              \
    constexpr Function on_window =                                                                 \
        outputs<F, binding::CurrentWindow, binding::KindIn<Language, Kinds>...>;                   \
    template <auto F, class... Kinds>                                                              \
    constexpr Function result_on_window =                                                          \
        result<F, binding::CurrentWindow, binding::KindIn<Language, Kinds>...>;                    \
    template <auto F, class... Kinds>                                                              \
    constexpr Function creator_on_window =                                                         \
        creator<F, binding::CurrentWindow, binding::KindIn<Language, Kinds>...>;                   \
    template <auto F, class... Kinds>                                                              \
    constexpr Function fn_any_arguments = any_arguments<F, binding::KindIn<Language, Kinds>...>;
