// The adapters and kinds that kq_sqlite3's table (sqlite3.def) names, for both languages.
#pragma once

#include <cstddef>

#include "host/binding/binding_kinds.h"

namespace qoz {
namespace sqlite3_kinds {

// F with its answer turned into a last output: for the rows that give their values first and
// the plug-in's code or 1-or-0 after them.
template <auto F, class Signature = decltype(F)>
struct AnswerLast;
template <auto F, class R, class... P>
struct AnswerLast<F, R (*)(P...)> {
    static void call(P... params, R* answer) { *answer = F(params...); }
};

// The column text: a cleared buffer one byte longer than the plug-in may write, so the text
// always ends.
constexpr size_t COLUMN_TEXT_BUFFER = 1024;
using ColumnText = binding::TextOut<COLUMN_TEXT_BUFFER>;
using ColumnTextRoom = binding::Fixed<static_cast<int>(COLUMN_TEXT_BUFFER - 1)>;

}  // namespace sqlite3_kinds
}  // namespace qoz
